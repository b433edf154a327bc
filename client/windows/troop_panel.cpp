/*
 * Side panels that list the player's units or characters. Each shows the selected troop's
 * particulars, its posture or mana and wounds, the state of its default orders, and a report for a
 * chosen turn. TroopPanel runs the shared flow. FillList loads the list and selects its first row.
 * Choosing another row saves the shown troop, then Show reads the new one and passes its position
 * to the main window: selection, current hex, zoom, map position and movement plot. Save writes
 * only a changed name and whatever the subclass's SaveOwnFields stores. The filling_ and saving_
 * flags stop the selection signals raised by clearing, filling and re-sorting the list from
 * re-entering. Subclasses add their rows with AddRow, in order, then call FinishLayout.
 */
#include "client/windows/troop_panel.h"
#include "client/app/help.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "client/app/client_session.h"
#include "client/app/map_info.h"
#include "client/app/order_sets.h"
#include "client/map/geometry.h"
#include "client/map/panel_artwork.h"
#include "client/windows/frm_main.h"
#include "client/windows/label_button.h"
#include "client/windows/panel_style.h"
#include "core/database/session.h"
#include "core/rules/lookups.h"

namespace skar::client {

namespace {

// Used for the Orders Active label and for the Default Orders button when default orders are
// given.
const QColor kRed(255, 0, 0);
// The rows below the name that the troop picture stands beside.
constexpr int kPictureRows = 4;
// Used for the Default Orders button when none are given.
const QColor kBlack(0, 0, 0);

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A name box selects its whole text when it gets the focus, so that typing replaces the name.
class SelectAllOnFocus : public QObject {
  public:
    using QObject::QObject;
    // The selection is deferred to the event loop so that it runs after the focus event has been
    // handled. Returning false lets the box take focus as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        return false;
    }
};

// Object names are built from a prefix such as "lst" and the panel's name part, for example
// "lstUnit".
std::string Name(const char* prefix, const char* rest) {
    return std::string(prefix) + rest;
}

}  // namespace

TroopPanel::TroopPanel(frmMain& window, bool character, const char* prefix, QWidget* parent)
    : SidePanelWidget(parent), window_(window), character_(character) {
    setObjectName(QString::fromLatin1(character ? "picCharacter" : "picUnit"));
    SetHelpTopic(this,
                 character ? QStringLiteral("troops.html#characters") : QStringLiteral("troops.html#units"));
    list_ = new QListWidget(this);
    list_->setObjectName(QString::fromStdString(Name("lst", prefix)));
    list_->setSortingEnabled(true);
    list_->setMinimumHeight(120);
    name_ = new QLineEdit(this);
    name_->setObjectName(QString::fromStdString(Name("txt", prefix) + "Name"));
    // The filter is parented to the name box, so it goes when the box goes.
    name_->installEventFilter(new SelectAllOnFocus(name_));
    keyLabel_ = PanelCaption(QStringLiteral("# 0"), this);
    keyLabel_->setObjectName(QString::fromStdString(Name("lbl", prefix) + "Key"));
    keyLabel_->setMinimumWidth(48);
    location_ = ReadOnlyBox((Name("txt", prefix) + "Location").c_str());
    race_ = ReadOnlyBox((Name("txt", prefix) + "Race").c_str());
    type_ = ReadOnlyBox((Name("txt", prefix) + "Type").c_str());
    move_ = ReadOnlyBox((Name("txt", prefix) + "Move").c_str());
    move_->setAlignment(Qt::AlignRight);
    attached_ = ReadOnlyBox((Name("txt", prefix) + "Attached").c_str());
    defaultOrders_ =
        PanelButton(QStringLiteral("Default Orders..."), Name("lbl", prefix).append("Orders").c_str(), this);
    active_ = new QLabel(QStringLiteral("Orders Active"), this);
    active_->setObjectName(QString::fromStdString(Name("lbl", prefix) + "Active"));
    SetTextColour(active_, kRed);
    QFont bold = active_->font();
    bold.setBold(true);
    active_->setFont(bold);
    active_->hide();
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QString::fromStdString(Name("txt", prefix) + "Report"));
    report_->setReadOnly(true);
    turnLabel_ = PanelCaption(QString(), this);
    turnLabel_->setObjectName(QString::fromStdString(Name("lblTurn", prefix)));
    turnLabel_->setAlignment(Qt::AlignCenter);
    earlier_ = PanelButton(QStringLiteral("<"), Name("lbl", prefix).append("TurnEarlier").c_str(), this);
    later_ = PanelButton(QStringLiteral(">"), Name("lbl", prefix).append("TurnLater").c_str(), this);
    for (LabelButton* button : {earlier_, later_})
        button->setFixedSize(24, 20);
    picture_ = new QLabel(this);
    picture_->setObjectName(QString::fromLatin1(character ? "imgCharacter" : "imgUnit"));
    picture_->setFixedSize(map::kTileWidth * map::PanelArtwork::kTroopPictureScale,
                           map::kTileHeight * map::PanelArtwork::kTroopPictureScale);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(4);
    // The list takes stretch 2 and the report, added in FinishLayout, takes stretch 3, which
    // shares the panel's spare height between them.
    layout->addWidget(list_, 2);
    rows_ = new QGridLayout;
    rows_->setHorizontalSpacing(6);
    rows_->setVerticalSpacing(3);
    rows_->setColumnStretch(1, 1);
    layout->addLayout(rows_);
    // Name is the first row, so it is row 0, which AddRow lays out differently from the rest.
    AddRow("Name:", name_, keyLabel_);

    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) { Selected(item); });
    // The troop is read again on a double-click, so the map moves to its current position. The
    // first click has already set key_ through the change of current item.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (auto troop = ReadTroopParticulars(window_.Client().session().db(), character_, key_))
            window_.MoveMapTo(troop->x, troop->y);
    });
    // Leaving the name box, or pressing Enter in it, saves the name.
    connect(name_, &QLineEdit::editingFinished, this, [this] { Save(); });
    connect(defaultOrders_, &LabelButton::clicked, this, &TroopPanel::OpenDefaultOrders);
    connect(earlier_, &LabelButton::clicked, this, [this] { ChangeReportTurn(-1); });
    connect(later_, &LabelButton::clicked, this, [this] { ChangeReportTurn(1); });
}

QLineEdit* TroopPanel::ReadOnlyBox(const char* name) {
    return ValueBox(name, this);
}

void TroopPanel::AddRow(const char* caption, QWidget* box, QWidget* beside) {
    // Columns: caption, box, a button or label beside it, and the picture right of the rows below the name.
    const int row = nextRow_++;
    rows_->addWidget(PanelCaption(QString::fromLatin1(caption), this), row, 0);
    if (row == 0) {
        rows_->addWidget(box, row, 1, 1, 2);
        if (beside) rows_->addWidget(beside, row, 3, Qt::AlignRight);
        return;
    }
    if (beside) {
        rows_->addWidget(box, row, 1);
        rows_->addWidget(beside, row, 2);
        return;
    }
    rows_->addWidget(box, row, 1, 1, row <= kPictureRows ? 2 : 3);
}

void TroopPanel::FinishLayout() {
    // This must follow every AddRow: the orders line, the turn line and the report are appended to
    // the outer layout below the grid.
    rows_->addWidget(picture_, 1, 3, kPictureRows, 1, Qt::AlignRight | Qt::AlignTop);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    auto* orders = new QHBoxLayout;
    orders->addWidget(defaultOrders_);
    orders->addSpacing(8);
    orders->addWidget(active_);
    orders->addStretch(1);
    layout->addLayout(orders);
    auto* turns = new QHBoxLayout;
    turns->addWidget(PanelCaption(QStringLiteral("Report:"), this));
    turns->addStretch(1);
    turns->addWidget(earlier_);
    turns->addWidget(turnLabel_);
    turns->addWidget(later_);
    layout->addLayout(turns);
    layout->addWidget(report_, 3);
}

SidePanel TroopPanel::Which() const {
    return character_ ? SidePanel::Character : SidePanel::Unit;
}

// Each item keeps its troop key under Qt::UserRole. The scan is linear and returns -1 when the key
// is not listed.
int TroopPanel::ListIndexOfKey(int32_t key) const {
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->data(Qt::UserRole).toInt() == key) return i;
    return -1;
}

void TroopPanel::FillList() {
    // While filling_ is set, clearing and selecting the first row do not run Selected. Otherwise
    // the old troop would be saved and shown again midway through the reload. key_ is set here
    // directly and Show runs once. With an empty list, key_ stays 0 and Show clears the fields.
    filling_ = true;
    list_->clear();
    std::vector<ListItem> troops;
    Tolerant([&] { troops = TroopList(window_.Client().session(), character_); });
    for (const ListItem& troop : troops) {
        auto* item = new QListWidgetItem(Text(troop.text));
        item->setData(Qt::UserRole, troop.data);
        list_->addItem(item);
    }
    key_ = 0;
    if (list_->count() > 0) {
        list_->setCurrentRow(0);
        key_ = list_->item(0)->data(Qt::UserRole).toInt();
    }
    filling_ = false;
    Show();
    // Focus goes to the list only when the main window is visible.
    if (list_->count() > 0 && window_.isVisible()) list_->setFocus();
}

void TroopPanel::FocusList() {
    list_->setFocus();
}

bool TroopPanel::SelectTroop(int32_t key) {
    const int index = ListIndexOfKey(key);
    if (index < 0) return false;
    // Changing the current row runs Selected, which saves the old troop and shows this one. The
    // result is false when the key is not listed.
    list_->setCurrentRow(index);
    return true;
}

void TroopPanel::Selected(QListWidgetItem* item) {
    // saving_ covers the re-sort in RenameEntry, which can change the current item while Save is
    // running.
    if (filling_ || saving_ || !item) return;
    const int32_t key = item->data(Qt::UserRole).toInt();
    // A renamed entry moves in the sorted list: still the same troop.
    if (key == key_) return;
    Save();
    key_ = key;
    Show();
}

void TroopPanel::Show() {
    Session& session = window_.Client().session();
    std::optional<TroopParticulars> troop;
    Tolerant([&] { troop = ReadTroopParticulars(session.db(), character_, key_); });
    // Subclasses get the empty result too, so they can clear their own fields.
    ShowOwnFields(troop);
    if (!troop) {
        for (QLineEdit* box : {name_, location_, race_, type_, move_, attached_})
            box->clear();
        shownName_.clear();
        keyLabel_->setText(QStringLiteral("# 0"));
        SetDefaultOrdersShown(false);
        active_->hide();
        picture_->clear();
        SelectedTroop none;
        none.character = character_;
        window_.SetSelectedTroop(none);
        // With no troop, the map frame is hidden and the movement plot is rebuilt for the empty
        // selection.
        window_.picMap()->HideSelectionFrame();
        window_.BuildMovementPlot();
    } else {
        keyLabel_->setText(QStringLiteral("# ") + QString::number(troop->key));
        SetDefaultOrdersShown(troop->defaultOrders);
        active_->setVisible(troop->ordersActive);
        shownName_ = Text(troop->name);
        name_->setText(shownName_);
        // The cursor goes to 0 so that the start of a long name stays in view.
        name_->setCursorPosition(0);
        type_->setText(Text(troop->typeName));
        race_->setText(Text(troop->race));
        location_->setText(Text(HexText(troop->x, troop->y)));
        move_->setText(QString::number(troop->movement));
        attached_->setText(Text(troop->attached));
        attached_->setCursorPosition(0);
        picture_->setPixmap(QPixmap::fromImage(map::PanelArtwork::TroopPicture(character_, troop->type)));
        ShowTroopOnMap(*troop);
    }
    // The main window keeps one report turn for each kind of panel. The report is read even when
    // no troop is shown.
    const int16_t turn = window_.ReportTurn(Which());
    std::string text;
    Tolerant([&] { text = TroopReport(session.db(), character_, key_, turn); });
    report_->setPlainText(Text(ForDisplay(text)));
    turnLabel_->setText(Text(TurnCaption(turn)));
    window_.picMap()->update();
}

void TroopPanel::ShowTroopOnMap(const TroopParticulars& troop) {
    SelectedTroop selected;
    selected.character = character_;
    selected.key = troop.key;
    selected.x = troop.x;
    selected.y = troop.y;
    selected.type = troop.type;
    // The mana is narrowed to the int32_t that SelectedTroop holds.
    selected.mana = static_cast<int32_t>(troop.mana);
    window_.SetSelectedTroop(selected);
    window_.picMap()->ShowSelectionFrame(troop.x, troop.y);
    window_.SetCurrentHex(troop.x, troop.y);
    window_.DoZoom();
    window_.MoveMapTo(troop.x, troop.y);
    window_.BuildMovementPlot();
}

void TroopPanel::Save() {
    // With key 0, nothing is shown, so there is nothing to save.
    if (filling_ || saving_ || key_ == 0) return;
    saving_ = true;
    Db& db = window_.Client().session().db();
    Tolerant([&] {
        // A troop that is gone since it was shown gets nothing written.
        if (!ReadTroopParticulars(db, character_, key_)) return;
        // Only what the player changed is written: the troop may have been changed since it was shown (by
        // the editors, or by the orders a turn imported), and those changes stay.
        const QString typed = name_->text();
        // The typed text is compared untrimmed with the name last shown. shownName_ is updated
        // only when RenameTroop returns true, so a second Save does not rename the troop again.
        if (typed != shownName_ && RenameTroop(db, character_, key_, typed.toStdString())) {
            shownName_ = typed;
            // A new name shows in the list and in the zoom panel.
            if (RenameEntry(key_, typed.trimmed())) window_.DoZoom();
        }
        SaveOwnFields(key_);
    });
    saving_ = false;
}

bool TroopPanel::RenameEntry(int32_t key, const QString& name) {
    const int index = ListIndexOfKey(key);
    if (index < 0 || list_->item(index)->text() == name) return false;
    list_->item(index)->setText(name);
    // Sorting can move the entry. Scrolling afterwards keeps the current entry in view.
    list_->sortItems();
    list_->scrollToItem(list_->currentItem());
    return true;
}

void TroopPanel::ChangeReportTurn(int step) {
    // The troop is read again below: a name being typed is stored first (a label button takes no focus,
    // so the name box is not left).
    Save();
    int16_t current = 0;
    Tolerant([&] { current = GameTurn(window_.Client().session()); });
    // The new turn is clamped between 0 and the current game turn. With the game at turn 12,
    // pressing ">" at turn 12 stays at 12, and pressing "<" at turn 0 stays at 0.
    const int turn = std::clamp(window_.ReportTurn(Which()) + step, 0, static_cast<int>(current));
    window_.SetReportTurn(Which(), static_cast<int16_t>(turn));
    Show();
}

void TroopPanel::OpenDefaultOrders() {
    if (key_ == 0) return;
    // Once OpenOrderDialog returns, the troop is read again, so the button colour shows whether
    // default orders are now given.
    window_.OpenOrderDialog(ordertype::kDefault, key_, 1);
    bool given = false;
    Tolerant([&] { given = DefaultOrdersGiven(window_.Client().session().db(), character_, key_); });
    SetDefaultOrdersShown(given);
}

void TroopPanel::SetDefaultOrdersShown(bool given) {
    SetTextColour(defaultOrders_, given ? kRed : kBlack);
}

void TroopPanel::CurrentOrdersChanged(bool active) {
    active_->setVisible(active);
}

// --- The unit panel ---

UnitPanel::UnitPanel(frmMain& window, QWidget* parent) : TroopPanel(window, false, "Unit", parent) {
    posture_ = ReadOnlyBox("txtUnitOrder");
    postureButton_ = PanelButton(QStringLiteral(">"), "lblUnitOrder", this);
    postureButton_->setFixedSize(24, 20);
    postureButton_->setWhatsThis(QStringLiteral(
        "The unit's next posture: Hold, Invade, Raid, Attack, Retreat. <a href=\"orders.html#postures\">"
        "Postures</a>"));
    strength_ = ReadOnlyBox("txtUnitStrength");
    strength_->setAlignment(Qt::AlignRight);
    // Order is row 1, just below Name, with its ">" button in column 2.
    AddRow("Order:", posture_, postureButton_);
    AddRow("Location:", LocationBox());
    AddRow("Race:", RaceBox());
    AddRow("Type:", TypeBox());
    AddRow("Size:", strength_);
    AddRow("Move:", MoveBox());
    AddRow("Attach:", AttachBox());
    FinishLayout();
    connect(postureButton_, &LabelButton::clicked, this, &UnitPanel::NextPosture);
}

void UnitPanel::ShowOwnFields(const std::optional<TroopParticulars>& troop) {
    // With no troop, Hold is shown. shownPosture_ then equals postureValue_, so the next save
    // writes no posture.
    postureValue_ = troop ? troop->posture : posture::kHold;
    shownPosture_ = postureValue_;
    posture_->setText(Text(PostureName(postureValue_)));
    strength_->setText(troop ? Text(FormatThousands(troop->number)) : QString());
}

void UnitPanel::NextPosture() {
    if (SelectedKey() == 0) return;
    postureValue_ = skar::client::NextPosture(postureValue_);
    posture_->setText(Text(PostureName(postureValue_)));
    // Stored at once, so that a turn saved now carries it.
    SaveUnit();
}

void UnitPanel::SaveOwnFields(int32_t key) {
    // The posture is written only when it has changed since it was shown. shownPosture_ is then
    // moved on, so it is not written twice.
    if (postureValue_ == shownPosture_) return;
    StorePosture(window().Client().session().db(), key, postureValue_);
    shownPosture_ = postureValue_;
}

// --- The character panel ---

CharacterPanel::CharacterPanel(frmMain& window, QWidget* parent)
    : TroopPanel(window, true, "Character", parent) {
    mana_ = ReadOnlyBox("txtMana");
    mana_->setAlignment(Qt::AlignRight);
    wound_ = ReadOnlyBox("txtWound");
    wound_->setAlignment(Qt::AlignRight);
    // Mana is row 1, and the rows run down to Attach at row 7. Wound, at row 6, is below the
    // picture, so its box spans three columns.
    AddRow("Mana:", mana_);
    AddRow("Location:", LocationBox());
    AddRow("Race:", RaceBox());
    AddRow("Type:", TypeBox());
    AddRow("Move:", MoveBox());
    AddRow("Wound:", wound_);
    AddRow("Attach:", AttachBox());
    FinishLayout();
}

void CharacterPanel::ShowOwnFields(const std::optional<TroopParticulars>& troop) {
    // Both boxes are left empty when no troop is shown.
    mana_->setText(troop ? Text(FormatThousands(troop->mana)) : QString());
    wound_->setText(troop ? QString::number(troop->wounds) : QString());
}

}  // namespace skar::client
