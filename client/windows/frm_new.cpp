/*
 * A modal dialog that starts a new game from a name, an administrator password and one of three
 * sources: a copy of another game's map, a blank map of a given size and default terrain, or a
 * world generated from a seed. The constructor builds the boxes and wires every input that changes
 * what is allowed to UpdateChoices. UpdateChoices keeps the enabled groups and the kingdom limit
 * in step with those inputs. Confirm checks the entries in order, refusing at the first problem,
 * then hands them to GenerateGame or CreateGame, and closes the dialog only when the game was
 * created.
 */
#include "client/windows/frm_new.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <random>
#include <vector>

#include "client/app/client_session.h"
#include "client/app/help.h"
#include "client/app/new_game.h"
#include "client/windows/record_editor.h"
#include "core/common/password.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"

namespace skar::client {

namespace {

constexpr const char* kTitle = "New Game";
// The list entry meaning "no copy"; UpdateChoices and Confirm tell a copy from a new map by
// comparing the chosen text with this.
constexpr const char* kNoGame = "(No)";

// Sorts the entries of a list by their text, letter case ignored.
void SortEntries(QComboBox* box) {
    // Each text is kept with its data, so sorting cannot separate a terrain name from its code;
    // the stable sort keeps entries that differ only in case in their old order.
    std::vector<std::pair<QString, QVariant>> entries;
    for (int i = 0; i < box->count(); ++i)
        entries.emplace_back(box->itemText(i), box->itemData(i));
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    box->clear();
    for (const auto& [text, data] : entries)
        box->addItem(text, data);
}

// Only the first character is raised, and an empty word stays empty: "archipelago" would give
// "Archipelago".
QString Capitalised(std::string_view word) {
    QString text = QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// The parsed number is clamped to plus or minus one billion before the cast so the int cannot
// overflow: "5e12" gives 1000000000, which the 20 to 120 and 20 to 130 ranges then refuse.
int BoxValue(const QLineEdit* box) {
    return static_cast<int>(std::clamp(NumericValue(ToStd(box->text())), -1e9, 1e9));
}

}  // namespace

frmNew::frmNew(ClientSession& client, QWidget* parent) : QDialog(parent), client_(client) {
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setModal(true);
    SetHelpTopic(this, QStringLiteral("gamemaster.html#new-game"));

    txtName_ = new QLineEdit(this);
    txtName_->setObjectName(QStringLiteral("txtName"));
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtConfirm_ = new QLineEdit(this);
    txtConfirm_->setObjectName(QStringLiteral("txtConfirm"));
    // Both password boxes hide what is typed.
    for (QLineEdit* box : {txtPassword_, txtConfirm_}) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    }
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(tr("Game Name:"), this), 0, 0);
    top->addWidget(txtName_, 0, 1);
    top->addWidget(new QLabel(tr("Administrator Password:"), this), 1, 0);
    top->addWidget(txtPassword_, 1, 1);
    top->addWidget(new QLabel(tr("Confirm Password:"), this), 2, 0);
    top->addWidget(txtConfirm_, 2, 1);

    // Use Previous Map: the games beside this one.
    auto* fraPrevious = new QGroupBox(tr("Use Previous Map"), this);
    cboGame_ = new QComboBox(fraPrevious);
    cboGame_->setObjectName(QStringLiteral("cboGame"));
    // "(No)" is sorted with the game names, so it need not end up first; it is found again by its
    // text afterwards.
    cboGame_->addItem(QString::fromLatin1(kNoGame));
    for (const std::string& game : GameFolders(client_.ProgramsFolder()))
        cboGame_->addItem(ToQ(game));
    SortEntries(cboGame_);
    cboGame_->setCurrentIndex(cboGame_->findText(QString::fromLatin1(kNoGame)));
    auto* previous = new QGridLayout(fraPrevious);
    previous->addWidget(new QLabel(tr("Copy From Game:"), fraPrevious), 0, 0);
    previous->addWidget(cboGame_, 0, 1);
    previous->setColumnStretch(1, 1);

    // New Map: its size and the terrain of every hex.
    fraNewMap_ = new QGroupBox(tr("New Map"), this);
    // The 40 by 40 default lies inside the ranges Confirm accepts.
    txtX_ = new QLineEdit(QStringLiteral("40"), fraNewMap_);
    txtX_->setObjectName(QStringLiteral("txtX"));
    txtY_ = new QLineEdit(QStringLiteral("40"), fraNewMap_);
    txtY_->setObjectName(QStringLiteral("txtY"));
    cboTerrain_ = new QComboBox(fraNewMap_);
    cboTerrain_->setObjectName(QStringLiteral("cboTerrain"));
    // The data -1 marks "no terrain"; after sorting, the entry is selected by this data, not by
    // its position.
    cboTerrain_->addItem(tr("(None)"), -1);
    for (int16_t code = 0; code <= 28; ++code) {
        if (code == 20 || code == 21) continue;  // the river and road pictures, no land
        cboTerrain_->addItem(ToQ(TerrainName(code)), code);
    }
    SortEntries(cboTerrain_);
    cboTerrain_->setCurrentIndex(cboTerrain_->findData(-1));
    auto* newMap = new QGridLayout(fraNewMap_);
    newMap->addWidget(new QLabel(tr("Map Width:"), fraNewMap_), 0, 0);
    newMap->addWidget(txtX_, 0, 1);
    newMap->addWidget(new QLabel(tr("Map Height:"), fraNewMap_), 1, 0);
    newMap->addWidget(txtY_, 1, 1);
    newMap->addWidget(new QLabel(tr("Default Terrain:"), fraNewMap_), 2, 0);
    newMap->addWidget(cboTerrain_, 2, 1);
    newMap->setColumnStretch(1, 1);

    // Generated World: the new map's land, rivers, zones, kingdoms and first troops, from a seed.
    fraWorld_ = new QGroupBox(tr("Generated World"), this);
    fraWorld_->setObjectName(QStringLiteral("fraWorld"));
    // While this checkable group is unchecked, Qt disables the boxes inside it, so the world
    // options take no input until it is ticked.
    fraWorld_->setCheckable(true);
    fraWorld_->setChecked(false);
    fraWorld_->setToolTip(
        tr("Make the whole world of the new map: land and seas, rivers, zones, one "
           "kingdom with its player for each, and their first troops"));
    spnKingdoms_ = new QSpinBox(fraWorld_);
    spnKingdoms_->setObjectName(QStringLiteral("spnKingdoms"));
    // The upper bound of 16 matches the cap UpdateChoices puts on the shown limit.
    spnKingdoms_->setRange(1, 16);
    spnKingdoms_->setValue(4);
    lblMostKingdoms_ = new QLabel(fraWorld_);
    lblMostKingdoms_->setObjectName(QStringLiteral("lblMostKingdoms"));
    cboShape_ = new QComboBox(fraWorld_);
    cboShape_->setObjectName(QStringLiteral("cboShape"));
    for (WorldShape shape : {WorldShape::Continents, WorldShape::Archipelago, WorldShape::OneLand})
        cboShape_->addItem(Capitalised(WorldShapeName(shape)), static_cast<int>(shape));
    txtSeed_ = DigitsBox(fraWorld_, QStringLiteral("txtSeed"), 18);
    txtSeed_->setToolTip(tr("The same seed and options make the same world"));
    auto* cmdSeed = new QPushButton(tr("Ne&w Seed"), fraWorld_);
    // Fills the seed box before first display, so a generated world always starts with a seed.
    DrawSeed();
    auto* world = new QGridLayout(fraWorld_);
    world->addWidget(new QLabel(tr("Kingdoms:"), fraWorld_), 0, 0);
    world->addWidget(spnKingdoms_, 0, 1);
    world->addWidget(lblMostKingdoms_, 0, 2);
    world->addWidget(new QLabel(tr("Shape:"), fraWorld_), 1, 0);
    world->addWidget(cboShape_, 1, 1, 1, 2);
    world->addWidget(new QLabel(tr("Seed:"), fraWorld_), 2, 0);
    world->addWidget(txtSeed_, 2, 1);
    world->addWidget(cmdSeed, 2, 2);
    world->setColumnStretch(1, 1);

    // OK runs Confirm, and the dialog closes with acceptance only through the accept call there.
    QHBoxLayout* buttons = OkCancelRow(this, [this] { Confirm(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fraPrevious);
    layout->addWidget(fraNewMap_);
    layout->addWidget(fraWorld_);
    layout->addLayout(buttons);

    connect(cmdSeed, &QPushButton::clicked, this, &frmNew::DrawSeed);
    // Every input that changes what is allowed reruns UpdateChoices; the call after these sets the
    // first state.
    connect(cboGame_, &QComboBox::currentIndexChanged, this, &frmNew::UpdateChoices);
    connect(fraWorld_, &QGroupBox::toggled, this, &frmNew::UpdateChoices);
    connect(txtX_, &QLineEdit::textChanged, this, &frmNew::UpdateChoices);
    connect(txtY_, &QLineEdit::textChanged, this, &frmNew::UpdateChoices);
    connect(cboShape_, &QComboBox::currentIndexChanged, this, &frmNew::UpdateChoices);
    UpdateChoices();
    SelectAllOnFocus(this);
    adjustSize();
    CentreOnScreen(this);
}

void frmNew::DrawSeed() {
    std::random_device entropy;
    // The modulo and the added 1 keep the seed between 1 and 999999999, so a fresh seed is never
    // 0.
    txtSeed_->setText(QString::number(1 + entropy() % 999999999u));
}

// A copied game brings its own map, so the boxes of a new map have no say; a generated world brings its own
// terrain. The most kingdoms the generator can place follow the map's size and shape.
void frmNew::UpdateChoices() {
    const bool copy = cboGame_->currentText() != QString::fromLatin1(kNoGame);
    fraNewMap_->setEnabled(!copy);
    fraWorld_->setEnabled(!copy);
    // Terrain is chosen only for a plain new map, since a generated world makes its own.
    cboTerrain_->setEnabled(!fraWorld_->isChecked());
    const int width = BoxValue(txtX_);
    const int height = BoxValue(txtY_);
    const auto shape = static_cast<WorldShape>(cboShape_->currentData().toInt());
    // The same ranges Confirm enforces; outside them the label is cleared rather than asking
    // MaxKingdoms about a size that would be refused. For example, a 40 by 40 map shows "at most
    // N", where N is the smaller of 16 and the generator's limit for that shape.
    if (width >= 20 && width <= 120 && height >= 20 && height <= 130) {
        const int most = std::min(16, MaxKingdoms(width, height, shape));
        lblMostKingdoms_->setText(tr("at most %1").arg(most));
    } else {
        lblMostKingdoms_->clear();
    }
}

// Shows the warning and moves focus to the box at fault; the false result lets a caller return it,
// though Confirm ignores it.
bool frmNew::Refuse(const char* message, QWidget* focus) {
    client_.ui().Message(message, Icon::Warning, kTitle);
    focus->setFocus();
    return false;
}

void frmNew::Confirm() {
    const QString name = txtName_->text().trimmed();
    if (name.isEmpty()) {
        Refuse("Please enter a unique name for this game.", txtName_);
        return;
    }
    // The trimmed name is written back, so the box shows exactly the name that is used.
    txtName_->setText(name);
    if (txtPassword_->text().isEmpty()) {
        Refuse("Please enter a password for this game.", txtPassword_);
        return;
    }
    // The checks run in this order: empty, then mismatch, then outer blanks. A mismatch is
    // therefore reported before the blanks, and the user re-enters both boxes.
    if (txtPassword_->text() != txtConfirm_->text()) {
        Refuse("The password was not correctly verified. Please re-enter both.", txtPassword_);
        return;
    }
    if (HasOuterBlanks(ToStd(txtPassword_->text()))) {
        Refuse(kPasswordBlanksMessage, txtPassword_);
        return;
    }
    const bool copy = cboGame_->currentText() != QString::fromLatin1(kNoGame);
    const int width = BoxValue(txtX_);
    const int height = BoxValue(txtY_);
    // The size is checked only for a new map, because a copied game brings its own map.
    if (!copy) {
        if (width < 20 || width > 120) {
            Refuse("The width must be between 20 and 120. Please re-enter.", txtX_);
            return;
        }
        if (height < 20 || height > 130) {
            Refuse("The height must be between 20 and 130. Please re-enter.", txtY_);
            return;
        }
    }

    NewGameResult result;
    if (!copy && fraWorld_->isChecked()) {
        WorldOptions world;
        world.name = ToStd(name);
        world.width = width;
        world.height = height;
        world.kingdoms = spnKingdoms_->value();
        world.shape = static_cast<WorldShape>(cboShape_->currentData().toInt());
        // Qt gives 0 for text that is not a number or that overflows; the result is then kept
        // below 2 to the 62nd power.
        world.seed = txtSeed_->text().toULongLong() % (1ULL << 62);
        world.password = ToStd(txtPassword_->text());
        // A non-empty message from CheckWorldOptions refuses the options; focus goes to the
        // kingdom count, the entry most likely at fault.
        if (std::string problem = CheckWorldOptions(world); !problem.empty()) {
            client_.ui().Message(problem, Icon::Warning, kTitle);
            spnKingdoms_->setFocus();
            return;
        }
        result = GenerateGame(client_, world);
    } else {
        NewGameOptions options;
        options.name = ToStd(name);
        options.password = ToStd(txtPassword_->text());
        // copyFrom is set only when copying; width and height are passed either way, though they
        // were checked only for a new map.
        if (copy) options.copyFrom = ToStd(cboGame_->currentText());
        options.width = width;
        options.height = height;
        options.defaultTerrain = static_cast<int16_t>(cboTerrain_->currentData().toInt());
        result = CreateGame(client_, options);
    }
    // Only a refused name moves focus back; any other failure leaves the dialog open as it was.
    if (result == NewGameResult::NameRefused) txtName_->setFocus();
    if (result != NewGameResult::Created) return;
    // created_ is set before accept, so it already reads true once the dialog has returned.
    created_ = true;
    accept();
}

}  // namespace skar::client
