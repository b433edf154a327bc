/*
 * Fills the character editor, a TroopEditor, with movement, type and wounds boxes beside the
 * shared troop fields, and maps the editor's record hooks onto the character functions of the
 * records module. Showing reads a character by key and fills every box. Writing rereads the stored
 * character, overwrites the edited fields and stores it back, so any stored field without a box
 * keeps its value.
 */
#include "client/windows/frm_character.h"

#include <QComboBox>
#include <QLineEdit>

#include "client/app/client_session.h"
#include "core/maintenance/records.h"

namespace skar::client {

frmCharacter::frmCharacter(ClientSession& client, QWidget* parent)
    : TroopEditor(client, "Character", QStringLiteral("editors.html#character"), parent) {
    setObjectName(QStringLiteral("frmCharacter"));
    txtMovement_ = NumberBox(this, QStringLiteral("txtMovement"), 0, 32767);
    txtMovement_->setWhatsThis(
        tr("The character's movement rate: how often in the week he moves one hex on "
           "open ground."));
    cboType_ = new QComboBox(this);
    cboType_->setObjectName(QStringLiteral("cboType"));
    std::vector<ListItem> types;
    // The type list holds every value from kWarrior through kLeader in order, each with its name
    // as text and the type itself as item data.
    for (int16_t type = charactertype::kWarrior; type <= charactertype::kLeader; ++type)
        types.push_back({CharacterTypeName(type), type});
    FillCombo(cboType_, types);
    txtHealth_ = NumberBox(this, QStringLiteral("txtHealth"), 0, 32767);
    txtHealth_->setWhatsThis(
        tr("The wounds the character has taken. A character with more wounds than the "
           "game's maximum is dead."));

    AddCommonFields();
    AddField(tr("Movement:"), txtMovement_, 1);
    AddRaceField();
    AddField(tr("Type:"), cboType_, 1);
    AddField(tr("Wounds:"), txtHealth_, 1);
    FillList();
    resize(560, 320);
}

std::vector<ListItem> frmCharacter::ListRecords() {
    return RecordList(db(), "Character");
}

void frmCharacter::ShowRecord(int32_t key) {
    auto character = ReadCharacter(db(), key);
    // A key that reads no character leaves the boxes as they were.
    if (!character) return;
    ShowTroop(character->name, character->kingdomKey, character->x, character->y, character->raceKey);
    SetBoxNumber(txtMovement_, character->movement);
    SelectData(cboType_, character->type);
    SetBoxNumber(txtHealth_, character->health);
}

void frmCharacter::WriteRecord(int32_t key) {
    // Reading first keeps the stored fields the editor has no box for; a key that no longer reads
    // stores nothing.
    auto character = ReadCharacter(db(), key);
    if (!character) return;
    character->name = ToStd(txtName_->text());
    character->kingdomKey = ChosenKingdom();
    character->x = static_cast<int16_t>(BoxNumber(txtX_));
    character->y = static_cast<int16_t>(BoxNumber(txtY_));
    // The movement and wounds boxes allow only 0 to 32767, so their numbers fit the 16-bit fields
    // unchanged.
    character->movement = static_cast<int16_t>(BoxNumber(txtMovement_));
    character->raceKey = ChosenRace();
    // The stored type is passed as SelectedData's fallback, so it is kept when the list yields no
    // selection.
    character->type = static_cast<int16_t>(SelectedData(cboType_, character->type));
    character->health = static_cast<int16_t>(BoxNumber(txtHealth_));
    StoreCharacter(db(), key, *character);
}

int32_t frmCharacter::NewRecord() {
    return AddCharacter(db());
}

void frmCharacter::RemoveRecord(int32_t key) {
    DeleteCharacter(db(), key);
}

void frmCharacter::UnlockRecord(int32_t key) {
    UnlockCharacter(db(), key);
}

}  // namespace skar::client
