/*
 * A race editor built on RecordEditor. It fills the form with name, alignment, attack, defence,
 * five movement modifiers (one per troop type) and three terrain classes, and supplies the list,
 * show, write, add and delete hooks. With viewing set, the text boxes are read-only, every combo
 * box is disabled, Add and Delete are hidden, and MayStore refuses every key. WriteRecord reads
 * the stored race first and overwrites the fields shown on the form before storing it.
 */
#include "client/windows/frm_race.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/app/client_session.h"
#include "client/windows/frm_kingdom.h"
#include "core/maintenance/records.h"

namespace skar::client {

namespace {

// The range of int16_t; the attack and defence boxes are limited to it because WriteRecord narrows
// both values to int16_t.
constexpr int kInt16Min = -32768;
constexpr int kInt16Max = 32767;

// One entry for each terrain class number from kAnywhere to kCity inclusive, with the class number
// as data.
std::vector<ListItem> TerrainClassChoices() {
    std::vector<ListItem> classes;
    for (int16_t c = terrainclass::kAnywhere; c <= terrainclass::kCity; ++c)
        classes.push_back({TerrainClassName(c), c});
    return classes;
}

// Selects the entry of a value; a value outside the list gets an entry of its own.
void SelectModifier(QComboBox* box, int32_t value) {
    // A stored modifier that is not among the choices gets its own entry appended, so it is shown
    // and selected rather than leaving nothing selected.
    if (box->findData(value) < 0) box->addItem(ToQ(MoveModifierText(value)), value);
    SelectData(box, value);
}

}  // namespace

frmRace::frmRace(ClientSession& client, bool viewing, QWidget* parent)
    : RecordEditor(client, tr("Race"), QStringLiteral("editors.html#race"), parent), viewing_(viewing) {
    setObjectName(QStringLiteral("frmRace"));
    txtName_ = new QLineEdit(this);
    txtName_->setObjectName(QStringLiteral("txtName"));
    cboAlignment_ = new QComboBox(this);
    cboAlignment_->setObjectName(QStringLiteral("cboAlignment"));
    txtAttack_ = NumberBox(this, QStringLiteral("txtAttack"), kInt16Min, kInt16Max);
    txtAttack_->setWhatsThis(
        tr("The race's attack: a unit's attack per man is its troop type's value times "
           "this, in tenths."));
    txtDefence_ = NumberBox(this, QStringLiteral("txtDefence"), kInt16Min, kInt16Max);
    txtDefence_->setWhatsThis(
        tr("The race's defence: a unit's defence per man is its troop type's value "
           "times this, in tenths."));

    AddField(tr("Name:"), txtName_);
    AddField(tr("Alignment:"), cboAlignment_, 1);
    AddField(tr("Attack:"), txtAttack_, 1);
    AddField(tr("Defence:"), txtDefence_, 1);

    int row = Fields()->rowCount();
    Fields()->addWidget(new QLabel(tr("Movement Modifiers:"), this), row, 0, 1, 2);
    Fields()->addWidget(new QLabel(tr("(NA) = Not Allowed"), this), row, 2, 1, 2);
    // Indexed by troop type 0 to 4, the same index as cboMove_ and race->move.
    static const char* const kNames[5] = {"cboMoveMilitia", "cboMoveInfantry", "cboMoveCavalry",
                                          "cboMoveNavy", "cboMoveAir"};
    const QString labels[5] = {tr("Militia:"), tr("Infantry:"), tr("Cavalry:"), tr("Navy:"), tr("Air:")};
    for (int16_t type = 0; type < 5; ++type) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(kNames[type]));
        box->setWhatsThis(
            tr("Added to the base movement of this troop type for units of the race; (NA): the "
               "race cannot field this troop type."));
        FillCombo(box, MoveModifierChoices(type));
        cboMove_[static_cast<size_t>(type)] = box;
        // Two modifiers to a row.
        auto* caption = new QLabel(labels[type], this);
        caption->setBuddy(box);
        // Two boxes to a row: types 0 and 1 on row + 1, types 2 and 3 on row + 2, type 4 on row +
        // 3. Type 3 (Navy) has its caption at column 2 and its box at column 3.
        int r = row + 1 + type / 2;
        int c = (type % 2) * 2;
        Fields()->addWidget(caption, r, c);
        Fields()->addWidget(box, r, c + 1);
    }

    cboTerrain_ = new QComboBox(this);
    cboTerrain_->setObjectName(QStringLiteral("cboTerrain"));
    cboTerrain_->setWhatsThis(
        tr("The race's home terrain: its units fight and move best there. (Anywhere) "
           "lets the race live on any terrain."));
    cboHabitat1_ = new QComboBox(this);
    cboHabitat1_->setObjectName(QStringLiteral("cboHabitat1"));
    cboHabitat2_ = new QComboBox(this);
    cboHabitat2_->setObjectName(QStringLiteral("cboHabitat2"));
    for (QComboBox* box : {cboHabitat1_, cboHabitat2_})
        box->setWhatsThis(
            tr("Further terrain the race lives in: zones of this terrain may have people of "
               "the race."));
    AddField(tr("Habitat:"), cboTerrain_, 1);
    AddField(tr("Also Found In:"), cboHabitat1_, 1);
    // The second habitat box shares the "Also Found In:" row, spanning columns 2 and 3.
    Fields()->addWidget(cboHabitat2_, Fields()->rowCount() - 1, 2, 1, 2);

    FillCombo(cboAlignment_, AlignmentChoices());
    for (QComboBox* box : {cboTerrain_, cboHabitat1_, cboHabitat2_})
        FillCombo(box, TerrainClassChoices());

    if (viewing_) {
        for (QLineEdit* box : {txtName_, txtAttack_, txtDefence_})
            box->setReadOnly(true);
        // Every combo box has been made and filled by this point, so this also reaches the five
        // movement boxes.
        for (QComboBox* box : findChildren<QComboBox*>())
            box->setEnabled(false);
        cmdAdd()->hide();
        cmdDelete()->hide();
    }
    FillList();
    resize(600, 360);
}

std::vector<ListItem> frmRace::ListRecords() {
    return RecordList(db(), "Race");
}

bool frmRace::MayStore(int32_t) const {
    return !viewing_;
}

void frmRace::ShowRecord(int32_t key) {
    auto race = ReadRace(db(), key);
    if (!race) return;
    txtName_->setText(ToQ(race->name));
    SelectData(cboAlignment_, race->alignment);
    SetBoxNumber(txtAttack_, race->attack);
    SetBoxNumber(txtDefence_, race->defence);
    for (size_t type = 0; type < cboMove_.size(); ++type)
        SelectModifier(cboMove_[type], race->move[type]);
    SelectData(cboTerrain_, race->terrain);
    SelectData(cboHabitat1_, race->habitat1);
    SelectData(cboHabitat2_, race->habitat2);
}

void frmRace::WriteRecord(int32_t key) {
    // The stored record is read first; when the race is missing, nothing is written.
    auto race = ReadRace(db(), key);
    if (!race) return;
    race->name = ToStd(txtName_->text());
    race->alignment = static_cast<int16_t>(SelectedData(cboAlignment_, race->alignment));
    // Narrowed to int16_t; NumberBox was given the same range in the constructor.
    race->attack = static_cast<int16_t>(BoxNumber(txtAttack_));
    race->defence = static_cast<int16_t>(BoxNumber(txtDefence_));
    for (size_t type = 0; type < cboMove_.size(); ++type)
        race->move[type] = static_cast<int16_t>(SelectedData(cboMove_[type], race->move[type]));
    race->terrain = static_cast<int16_t>(SelectedData(cboTerrain_, race->terrain));
    race->habitat1 = static_cast<int16_t>(SelectedData(cboHabitat1_, race->habitat1));
    race->habitat2 = static_cast<int16_t>(SelectedData(cboHabitat2_, race->habitat2));
    StoreRace(db(), key, *race);
}

int32_t frmRace::NewRecord() {
    return AddRace(db());
}

std::string frmRace::DeleteQuestion(const std::string& name) {
    // Counts members of the selected race (SelectedKey) to choose one of four questions: 3 units
    // and 0 characters gives the "all units" wording.
    const RaceMembers members = CountRaceMembers(db(), SelectedKey());
    const bool units = members.units > 0;
    const bool characters = members.characters > 0;
    if (units && characters)
        return "Delete Race " + name + " and all units and characters of that race. Are you sure?";
    if (units) return "Delete Race " + name + " and all units of that race. Are you sure?";
    if (characters) return "Delete Race " + name + " and all characters of that race. Are you sure?";
    return "Delete Race " + name + ". Are you sure?";
}

void frmRace::RemoveRecord(int32_t key) {
    DeleteRace(db(), key);
}

}  // namespace skar::client
