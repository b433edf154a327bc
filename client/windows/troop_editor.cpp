/*
 * Holds what the unit and character record editors share. It builds the name, kingdom, X/Y and
 * race widgets and the Unlock button. A subclass calls AddCommonFields, adds its own fields, then
 * calls AddRaceField, and shows a record through ShowTroop. The race list is refilled from the
 * chosen kingdom's alignment whenever the kingdom selection changes. ChosenKingdom and ChosenRace
 * read their combos through SelectedData, passing the keys that ShowTroop last stored. Unlock asks
 * the player first, then hands the selected key to the subclass's UnlockRecord.
 */
#include "client/windows/troop_editor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/app/client_session.h"
#include "core/database/session.h"
#include "core/maintenance/records.h"
#include "core/rules/lookups.h"

namespace skar::client {

TroopEditor::TroopEditor(ClientSession& client, const char* kind, const QString& helpTopic, QWidget* parent)
    : RecordEditor(client, tr(kind), helpTopic, parent), kind_(kind) {
    Session& s = session();
    txtName_ = new QLineEdit(this);
    txtName_->setObjectName(QStringLiteral("txtName"));
    cboKingdom_ = new QComboBox(this);
    cboKingdom_->setObjectName(QStringLiteral("cboKingdom"));
    cboKingdom_->setWhatsThis(
        tr("The kingdom the troop serves. Choosing another offers the races that "
           "kingdom may field: a good kingdom no evil race, an evil kingdom no good one."));
    // When the session gives no positive map maximum, X and Y may go up to 32767, the largest
    // int16_t that ShowTroop takes.
    txtX_ = NumberBox(this, QStringLiteral("txtX"), 0, s.MapMaxX() > 0 ? s.MapMaxX() : 32767);
    txtY_ = NumberBox(this, QStringLiteral("txtY"), 0, s.MapMaxY() > 0 ? s.MapMaxY() : 32767);
    cboRace_ = new QComboBox(this);
    cboRace_->setObjectName(QStringLiteral("cboRace"));

    cmdUnlock_ = new QPushButton(tr("&Unlock"), this);
    cmdUnlock_->setObjectName(QStringLiteral("cmdUnlock"));
    cmdUnlock_->setAutoDefault(false);
    cmdUnlock_->setWhatsThis(
        tr("Clears the troop's orders and detaches it from the unit carrying it, so that "
           "it can be moved and given orders afresh."));
    ExtraButtons()->addWidget(cmdUnlock_);
    ExtraButtons()->addStretch(1);
    connect(cmdUnlock_, &QPushButton::clicked, this, &TroopEditor::Unlock);

    // The kingdom list is filled before its change signal is connected, so filling it does not run
    // FillRaces.
    Try([&] { FillCombo(cboKingdom_, RecordList(db(), "Kingdom")); });
    connect(cboKingdom_, &QComboBox::currentIndexChanged, this,
            [this](int) { FillRaces(ChosenKingdom(), ChosenRace(), false); });
}

void TroopEditor::AddCommonFields() {
    AddField(tr("Name:"), txtName_);
    AddField(tr("Kingdom:"), cboKingdom_);
    auto* location = new QHBoxLayout;
    auto* x = new QLabel(tr("X"), this);
    x->setBuddy(txtX_);
    auto* y = new QLabel(tr("Y"), this);
    y->setBuddy(txtY_);
    location->addWidget(x);
    location->addWidget(txtX_);
    location->addWidget(y);
    location->addWidget(txtY_);
    // The location row goes below every row added so far, and its X/Y layout spans columns 1 to 3.
    int row = Fields()->rowCount();
    Fields()->addWidget(new QLabel(tr("Location:"), this), row, 0);
    Fields()->addLayout(location, row, 1, 1, 3);
}

void TroopEditor::AddRaceField() {
    AddField(tr("Race:"), cboRace_);
}

void TroopEditor::FillRaces(int32_t kingdomKey, int32_t raceKey, bool showTroopsRace) {
    Try([&] {
        auto kingdom = ReadKingdom(db(), kingdomKey);
        // When no kingdom is read for the key, for example key 0, the races for neutral alignment
        // are offered.
        FillCombo(cboRace_, RacesForAlignment(db(), kingdom ? kingdom->alignment : alignment::kNeutral));
        // The race the troop has is shown even when its kingdom could not field it now.
        if (showTroopsRace && raceKey != 0 && cboRace_->findData(raceKey) < 0)
            cboRace_->addItem(ToQ(RaceName(db(), raceKey)), raceKey);
        // With showTroopsRace false, raceKey may be missing from the list.
        SelectData(cboRace_, raceKey);
    });
}

void TroopEditor::ShowTroop(const std::string& name, int32_t kingdomKey, int16_t x, int16_t y,
                            int32_t raceKey) {
    // The shown keys are stored first, so ChosenKingdom and ChosenRace pass them to SelectedData
    // from here on.
    shownKingdom_ = kingdomKey;
    shownRace_ = raceKey;
    txtName_->setText(ToQ(name));
    {
        // Blocking signals keeps the kingdom change from running FillRaces with the race still
        // selected from the previous troop. The race list is filled once, below, for this troop.
        QSignalBlocker quiet(cboKingdom_);
        SelectData(cboKingdom_, kingdomKey);
    }
    SetBoxNumber(txtX_, x);
    SetBoxNumber(txtY_, y);
    FillRaces(kingdomKey, raceKey, true);
}

int32_t TroopEditor::ChosenKingdom() const {
    return SelectedData(cboKingdom_, shownKingdom_);
}

int32_t TroopEditor::ChosenRace() const {
    return SelectedData(cboRace_, shownRace_);
}

std::string TroopEditor::DeleteQuestion(const std::string& name) {
    return "Delete " + std::string(kind_) + " " + name + ". Are you sure?";
}

std::string TroopEditor::DeleteTitle() const {
    return "Delete " + std::string(kind_);
}

void TroopEditor::Unlock() {
    // Nothing happens unless StoreSelected returns true and a record is selected; key 0 means none
    // is.
    if (!StoreSelected() || SelectedKey() == 0) return;
    const std::string name = ToStd(txtName_->text().trimmed());
    const std::string title = "Unlock " + std::string(kind_);
    if (!Client().ui().AskYesNo("Unlock " + std::string(kind_) + " " + name +
                                    ", this will clear orders and detach. Are you sure?",
                                title))
        return;
    // The confirmation is shown only when Try reports success.
    if (Try([&] { UnlockRecord(SelectedKey()); }))
        Client().ui().Message(std::string(kind_) + " " + name + " unlocked", Icon::Information, title);
}

}  // namespace skar::client
