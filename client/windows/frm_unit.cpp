/*
 * Edits units on top of TroopEditor, which supplies the shared troop fields: the unit adds its
 * number of men and a troop type, and each unit record is moved between the database and the form.
 * Every record operation passes straight to the unit record functions on the editor's database.
 */
#include "client/windows/frm_unit.h"

#include <QComboBox>
#include <QLineEdit>

#include <limits>

#include "client/app/client_session.h"
#include "core/maintenance/records.h"

namespace skar::client {

frmUnit::frmUnit(ClientSession& client, QWidget* parent)
    : TroopEditor(client, "Unit", QStringLiteral("editors.html#unit"), parent) {
    setObjectName(QStringLiteral("frmUnit"));
    // The box takes 0 up to the largest int32 value, so a unit of no men can be entered.
    txtNumber_ = NumberBox(this, QStringLiteral("txtNumber"), 0, std::numeric_limits<int32_t>::max());
    txtNumber_->setWhatsThis(
        tr("How many men the unit has. A unit of no men is destroyed and leaves the game "
           "at the start of the next turn."));
    cboTroopType_ = new QComboBox(this);
    cboTroopType_->setObjectName(QStringLiteral("cboTroopType"));
    std::vector<ListItem> types;
    // Every type from kMilitia through kAirborn is listed, with the type value as the item's data.
    for (int16_t type = trooptype::kMilitia; type <= trooptype::kAirborn; ++type)
        types.push_back({TroopTypeName(type), type});
    FillCombo(cboTroopType_, types);

    // The form's field order is the common fields, then Number, Race and Troop Type.
    AddCommonFields();
    AddField(tr("Number:"), txtNumber_, 1);
    AddRaceField();
    AddField(tr("Troop Type:"), cboTroopType_, 1);
    FillList();
    resize(560, 300);
}

std::vector<ListItem> frmUnit::ListRecords() {
    return RecordList(db(), "Unit");
}

void frmUnit::ShowRecord(int32_t key) {
    auto unit = ReadUnit(db(), key);
    // A key with no unit behind it leaves the form as it was.
    if (!unit) return;
    ShowTroop(unit->name, unit->kingdomKey, unit->x, unit->y, unit->raceKey);
    SetBoxNumber(txtNumber_, unit->number);
    SelectData(cboTroopType_, unit->troopType);
}

void frmUnit::WriteRecord(int32_t key) {
    // The stored unit is read first, so its fields that have no box on the form keep their stored
    // values. A missing unit stores nothing.
    auto unit = ReadUnit(db(), key);
    if (!unit) return;
    unit->name = ToStd(txtName_->text());
    unit->kingdomKey = ChosenKingdom();
    unit->x = static_cast<int16_t>(BoxNumber(txtX_));
    unit->y = static_cast<int16_t>(BoxNumber(txtY_));
    unit->number = BoxNumber(txtNumber_);
    unit->raceKey = ChosenRace();
    // With no type selected, the unit keeps its stored troop type.
    unit->troopType = static_cast<int16_t>(SelectedData(cboTroopType_, unit->troopType));
    StoreUnit(session(), key, *unit);
}

int32_t frmUnit::NewRecord() {
    return AddUnit(db());
}

void frmUnit::RemoveRecord(int32_t key) {
    DeleteUnit(db(), key);
}

void frmUnit::UnlockRecord(int32_t key) {
    UnlockUnit(db(), key);
}

}  // namespace skar::client
