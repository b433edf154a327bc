/*
 * The kingdom editor, built on RecordEditor, which it supplies with the hooks to list, show,
 * write, add and delete kingdoms and to decide whether it may close. A kingdom's throne city is
 * picked from a combo whose entries pack the city's hex into one int32. Until the game's first
 * turn the throne may be moved, and the editor will not close while any kingdom has no throne. The
 * two extra buttons, producing units and creating characters, each store the selected record
 * first, then act on it and redisplay it.
 */
#include "client/windows/frm_kingdom.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

#include "client/app/client_session.h"
#include "core/database/session.h"
#include "core/maintenance/maintenance.h"
#include "core/maintenance/records.h"
#include "core/rules/lookups.h"

namespace skar::client {

namespace {

constexpr int kInt32Max = std::numeric_limits<int32_t>::max();

// The throne list keeps a city's hex in its entry.
int32_t CityData(Hex city) {
    // x goes in the high 16 bits and y in the low 16. y is cast to uint16_t so that a negative y
    // does not spread its sign over x. Hex (3, 5) packs to 0x00030005, which is 196613.
    return (static_cast<int32_t>(city.x) << 16) | static_cast<uint16_t>(city.y);
}

Hex CityOf(int32_t data) {
    // The reverse of CityData: the high half is taken as x and the low half as y, each as int16_t.
    // 196613 gives back (3, 5).
    return {static_cast<int16_t>(data >> 16), static_cast<int16_t>(data & 0xFFFF)};
}

}  // namespace

// The choices are listed as good, neutral, evil, each carrying its alignment code as its data.
std::vector<ListItem> AlignmentChoices() {
    return {{AlignmentName(alignment::kGood), alignment::kGood},
            {AlignmentName(alignment::kNeutral), alignment::kNeutral},
            {AlignmentName(alignment::kEvil), alignment::kEvil}};
}

frmKingdom::frmKingdom(ClientSession& client, QWidget* parent)
    : RecordEditor(client, tr("Kingdom"), QStringLiteral("editors.html#kingdom"), parent) {
    setObjectName(QStringLiteral("frmKingdom"));
    txtName_ = new QLineEdit(this);
    txtName_->setObjectName(QStringLiteral("txtName"));
    txtThrone_ = new QLineEdit(this);
    txtThrone_->setObjectName(QStringLiteral("txtThrone"));
    txtThrone_->setWhatsThis(tr("The name of the kingdom's capital."));
    cboLocation_ = new QComboBox(this);
    cboLocation_->setObjectName(QStringLiteral("cboLocation"));
    cboLocation_->setWhatsThis(
        tr("The city that is the kingdom's throne. A city another kingdom holds as its throne is taken from "
           "that kingdom, which must then be given another. The throne can be moved here only before the "
           "first turn."));
    // Gold and power accept any int32, negative values included.
    txtGold_ = NumberBox(this, QStringLiteral("txtGold"), std::numeric_limits<int32_t>::min(), kInt32Max);
    cboAlignment_ = new QComboBox(this);
    cboAlignment_->setObjectName(QStringLiteral("cboAlignment"));
    txtPower_ = NumberBox(this, QStringLiteral("txtPower"), std::numeric_limits<int32_t>::min(), kInt32Max);
    lblZones_ = new QLabel(this);
    lblZones_->setObjectName(QStringLiteral("lblZones"));
    lblTerritory_ = new QLabel(this);
    lblTerritory_->setObjectName(QStringLiteral("lblTerritory"));
    lblUnits_ = new QLabel(this);
    lblUnits_->setObjectName(QStringLiteral("lblUnits"));
    lblCharacters_ = new QLabel(this);
    lblCharacters_->setObjectName(QStringLiteral("lblCharacters"));

    AddField(tr("Name:"), txtName_);
    AddField(tr("Throne:"), txtThrone_);
    AddField(tr("Location:"), cboLocation_);
    AddField(tr("Gold:"), txtGold_, 1);
    AddField(tr("Alignment:"), cboAlignment_, 1);
    AddField(tr("Power:"), txtPower_, 1);
    int row = Fields()->rowCount();
    Fields()->addWidget(lblZones_, row, 0, 1, 2);
    Fields()->addWidget(lblTerritory_, row, 2, 1, 2);
    Fields()->addWidget(lblUnits_, row + 1, 0, 1, 2);
    Fields()->addWidget(lblCharacters_, row + 1, 2, 1, 2);

    cmdProduceUnits_ = new QPushButton(tr("&Produce Units"), this);
    cmdProduceUnits_->setObjectName(QStringLiteral("cmdProduceUnits"));
    cmdProduceUnits_->setAutoDefault(false);
    cmdProduceUnits_->setWhatsThis(tr("Runs one turn's raising of units in the kingdom's zones."));
    cmdCharacters_ = new QPushButton(tr("&Characters"), this);
    cmdCharacters_->setObjectName(QStringLiteral("cmdCharacters"));
    cmdCharacters_->setAutoDefault(false);
    cmdCharacters_->setWhatsThis(
        tr("Adds a warrior, a ranger, a mage and a leader to the kingdom, at its throne."));
    ExtraButtons()->addWidget(cmdProduceUnits_);
    ExtraButtons()->addWidget(cmdCharacters_);
    ExtraButtons()->addStretch(1);
    connect(cmdProduceUnits_, &QPushButton::clicked, this, &frmKingdom::ProduceUnits);
    connect(cmdCharacters_, &QPushButton::clicked, this, &frmKingdom::CreateCharacters);

    FillCombo(cboAlignment_, AlignmentChoices());
    Try([&] {
        std::vector<ListItem> cities;
        // Each entry is labelled "City at x - y" and carries its packed hex.
        for (Hex city : CityHexes(db()))
            cities.push_back(
                {"City at " + std::to_string(city.x) + " - " + std::to_string(city.y), CityData(city)});
        FillCombo(cboLocation_, cities);
    });
    // After the first turn a throne falls or holds by the rules of the game, not by the editor.
    cboLocation_->setEnabled(!GameStarted());
    FillList();
    resize(560, 340);
}

// The game counts as started only if GameTurn, run inside Try, returns non-zero.
bool frmKingdom::GameStarted() {
    bool started = false;
    Try([&] { started = GameTurn(session()) != 0; });
    return started;
}

std::vector<ListItem> frmKingdom::ListRecords() {
    return RecordList(db(), "Kingdom");
}

void frmKingdom::ShowRecord(int32_t key) {
    auto kingdom = ReadKingdom(db(), key);
    // When there is no record for the key, the fields keep what they showed before.
    if (!kingdom) return;
    txtName_->setText(ToQ(kingdom->name));
    txtThrone_->setText(ToQ(kingdom->throne));
    // -1 is passed when the kingdom has no throne city.
    SelectData(cboLocation_, kingdom->throneCity ? CityData(*kingdom->throneCity) : -1);
    SetBoxNumber(txtGold_, kingdom->gold);
    SelectData(cboAlignment_, kingdom->alignment);
    SetBoxNumber(txtPower_, kingdom->power);
    KingdomHoldings counts = CountHoldings(db(), key);
    lblZones_->setText(tr("Zones: %1").arg(counts.zones));
    lblTerritory_->setText(tr("Territory: %1").arg(counts.territory));
    lblUnits_->setText(tr("Units: %1").arg(counts.units));
    lblCharacters_->setText(tr("Characters: %1").arg(counts.characters));
}

void frmKingdom::WriteRecord(int32_t key) {
    KingdomDetails details;
    details.name = ToStd(txtName_->text());
    details.throne = ToStd(txtThrone_->text());
    // With no city selected, throneCity is left unset.
    if (cboLocation_->currentIndex() >= 0) details.throneCity = CityOf(cboLocation_->currentData().toInt());
    // With no alignment selected, neutral is stored.
    details.alignment = static_cast<int16_t>(SelectedData(cboAlignment_, alignment::kNeutral));
    details.gold = BoxNumber(txtGold_);
    details.power = BoxNumber(txtPower_);
    StoreKingdom(session(), key, details);
}

int32_t frmKingdom::NewRecord() {
    return AddKingdom(db());
}

std::string frmKingdom::DeleteQuestion(const std::string& name) {
    return "Delete kingdom " + name + ". Are you sure?";
}

void frmKingdom::RemoveRecord(int32_t key) {
    DeleteKingdom(db(), key);
}

// Returns false, after naming the kingdom, while a kingdom found by KingdomWithoutThrone still has
// no throne and the game has not started.
bool frmKingdom::MayClose() {
    // Only before the first turn can the editor give a kingdom its throne; later a kingdom whose capital
    // fell is part of the game.
    if (GameStarted()) return true;
    std::optional<std::string> homeless;
    Try([&] { homeless = KingdomWithoutThrone(db()); });
    if (!homeless) return true;
    Client().ui().Message("Kingdom " + *homeless + " does not have a throne.", Icon::Warning,
                          "Edit Kingdoms");
    return false;
}

void frmKingdom::CreateCharacters() {
    // The current edits are stored first; nothing happens if storing fails or no record is
    // selected (key 0).
    if (!StoreSelected() || SelectedKey() == 0) return;
    const int32_t key = SelectedKey();
    bool throne = false;
    // Characters are placed at the throne, so a kingdom whose throne is not on the map is refused.
    Try([&] { throne = ThroneOnMap(db(), key); });
    if (!throne) {
        Client().ui().Message("This kingdom has no throne on the map. Choose the city of its throne first.",
                              Icon::Information, "Add Character Set");
        return;
    }
    int64_t characters = 0;
    Try([&] { characters = CountHoldings(db(), key).characters; });
    // Only the wording changes when the kingdom already has characters; answering yes adds another
    // full set either way.
    const char* question = characters == 0 ? "Create a set of characters for this kingdom. Are you sure?"
                                           : "This kingdom already has some characters. Are you sure?";
    if (!Client().ui().AskYesNo(question, "Add Character Set")) return;
    Try([&] { CreateCharacterSet(db(), session().random(), key); });
    // Redisplaying the record refreshes the holding counts.
    Try([&] { ShowRecord(key); });
}

void frmKingdom::ProduceUnits() {
    if (!StoreSelected() || SelectedKey() == 0) return;
    const int32_t key = SelectedKey();
    if (!Client().ui().AskYesNo("Run a turns production of units for this kingdom. Are you sure?",
                                "Unit Production"))
        return;
    Ui& ui = Client().ui();
    // The busy state is turned off after the production's Try call returns, before any failures
    // are shown.
    ui.SetBusy(true);
    std::string failures;
    Try([&] { failures = ProduceKingdomUnits(session(), key); });
    ui.SetBusy(false);
    // A non-empty failures text is shown as one critical message.
    if (!failures.empty()) ui.Message(failures, Icon::Critical, "Unit Production");
    // Redisplaying the record shows the new unit count.
    Try([&] { ShowRecord(key); });
}

}  // namespace skar::client
