/*
 * Side panel for a kingdom's court: its names, gold, power, development and throne, a list of
 * kingdoms with the encounter stance towards each, and the letters of each turn. ShowCourt fills
 * everything from the database and moves the map to the throne. Choosing a list entry saves the
 * previous one and then shows the new one through ShowEntry. SaveCourt writes the names, stance
 * and outgoing letter back. The filling_ flag is set while the panel writes into its own controls,
 * so that the signals this raises neither save nor trim. The turn shown is the main window's
 * report turn for the court, and a letter can be edited only when that equals the game's current
 * turn.
 */
#include "client/windows/court_panel.h"
#include "client/app/help.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "client/app/client_session.h"
#include "client/app/map_info.h"
#include "client/app/troop_panels.h"
#include "client/windows/frm_development.h"
#include "client/windows/frm_main.h"
#include "client/windows/label_button.h"
#include "client/windows/panel_style.h"
#include "core/database/session.h"
#include "core/engine/encounters.h"
#include "core/maintenance/court.h"
#include "core/rules/lookups.h"
#include "core/turnfiles/orders_file.h"

namespace skar::client {

namespace {

// The letter box: dark green while the letter can be written, dark red once it belongs to a past turn.
const QColor kWritable(0, 128, 0);
const QColor kLocked(128, 0, 0);
// The kingdoms the list shows without scrolling.
constexpr int kListedKingdoms = 8;

QString Text(const std::string& text) {
    return QString::fromStdString(ForDisplay(text));
}

void SetBoxTextColour(QPlainTextEdit* box, QColor colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

// The characters a letter box's text takes once stored: every line break becomes CR LF.
qsizetype StoredLength(const QString& text) {
    // Example: "ab\ncd" has 5 characters and one break, so it is stored as 6.
    return text.size() + text.count(QLatin1Char('\n'));
}

}  // namespace

CourtPanel::CourtPanel(frmMain& window, QWidget* parent) : SidePanelWidget(parent), window_(window) {
    setObjectName(QStringLiteral("picCourt"));
    SetHelpTopic(this, QStringLiteral("court.html"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("txtName"));
    alignment_ = ValueBox("txtAlignment", this);
    gold_ = ValueBox("txtGold", this, true);
    power_ = ValueBox("txtPower", this, true);
    throne_ = new QLineEdit(this);
    throne_->setObjectName(QStringLiteral("txtThrone"));
    throneLocation_ = ValueBox("txtThroneLocation", this);
    throneLocation_->setFixedWidth(64);
    development_ = PanelButton(QString(), "lblDevelopment", this);
    development_->setToolTip(QStringLiteral("Choose the areas the kingdom develops this turn"));
    kingdoms_ = new QListWidget(this);
    kingdoms_->setObjectName(QStringLiteral("lstKingdom"));
    // A steady height, so that the list never moves under the pointer when the letter box comes and goes.
    kingdoms_->setFixedHeight(kingdoms_->fontMetrics().height() * kListedKingdoms +
                              2 * kingdoms_->frameWidth() + 4);
    reaction_ = ValueBox("txtReaction", this);
    reactionButton_ = PanelButton(QStringLiteral(">"), "lblReaction", this);
    reactionButton_->setToolTip(QStringLiteral("The next stance towards this kingdom"));
    turnLabel_ = PanelCaption(QString(), this);
    turnLabel_->setObjectName(QStringLiteral("lblTurnMessage"));
    turnLabel_->setAlignment(Qt::AlignCenter);
    earlier_ = PanelButton(QStringLiteral("<"), "lblTurnEarlier", this);
    later_ = PanelButton(QStringLiteral(">"), "lblTurnLater", this);
    for (LabelButton* button : {reactionButton_, earlier_, later_})
        button->setFixedSize(24, 20);
    outLabel_ = PanelCaption(QStringLiteral("Send Message:"), this);
    outLabel_->setObjectName(QStringLiteral("lblMessageOut"));
    messageOut_ = new QPlainTextEdit(this);
    messageOut_->setObjectName(QStringLiteral("txtMessageOut"));
    inLabel_ = PanelCaption(QStringLiteral("Message Recieved:"), this);
    inLabel_->setObjectName(QStringLiteral("lblMessageIn"));
    messageIn_ = new QPlainTextEdit(this);
    messageIn_->setObjectName(QStringLiteral("txtMessageIn"));
    messageIn_->setReadOnly(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    grid->addWidget(PanelCaption(QStringLiteral("Name:"), this), 0, 0);
    grid->addWidget(name_, 0, 1, 1, 3);
    grid->addWidget(PanelCaption(QStringLiteral("Alignment:"), this), 1, 0);
    grid->addWidget(alignment_, 1, 1);
    grid->addWidget(PanelCaption(QStringLiteral("Gold:"), this), 1, 2);
    grid->addWidget(gold_, 1, 3);
    grid->addWidget(PanelCaption(QStringLiteral("Develop:"), this), 2, 0);
    grid->addWidget(development_, 2, 1);
    grid->addWidget(PanelCaption(QStringLiteral("Power:"), this), 2, 2);
    grid->addWidget(power_, 2, 3);
    grid->addWidget(PanelCaption(QStringLiteral("Throne:"), this), 3, 0);
    auto* throneRow = new QHBoxLayout;
    throneRow->addWidget(throne_, 1);
    throneRow->addWidget(throneLocation_);
    grid->addLayout(throneRow, 3, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* stance = new QHBoxLayout;
    stance->addWidget(PanelCaption(QStringLiteral("Encounter Reaction:"), this));
    stance->addWidget(reaction_, 1);
    stance->addWidget(reactionButton_);
    auto* turns = new QHBoxLayout;
    turns->addStretch(1);
    turns->addWidget(earlier_);
    turns->addWidget(turnLabel_);
    turns->addWidget(later_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(4);
    layout->addLayout(grid);
    layout->addWidget(PanelCaption(QStringLiteral("International:"), this));
    layout->addWidget(kingdoms_);
    layout->addLayout(stance);
    layout->addLayout(turns);
    layout->addWidget(outLabel_);
    layout->addWidget(messageOut_, 3);
    layout->addWidget(inLabel_);
    layout->addWidget(messageIn_, 3);

    // These three boxes save the court when they lose focus (see eventFilter), so edits are kept
    // without a save button.
    for (QWidget* box :
         {static_cast<QWidget*>(name_), static_cast<QWidget*>(throne_), static_cast<QWidget*>(messageOut_)})
        box->installEventFilter(this);
    connect(kingdoms_, &QListWidget::currentRowChanged, this, &CourtPanel::EntryChosen);
    connect(reactionButton_, &LabelButton::clicked, this, &CourtPanel::NextStance);
    connect(earlier_, &LabelButton::clicked, this, [this] { ChangeTurn(-1); });
    connect(later_, &LabelButton::clicked, this, [this] { ChangeTurn(1); });
    connect(development_, &LabelButton::clicked, this, &CourtPanel::OpenDevelopment);
    connect(messageOut_, &QPlainTextEdit::textChanged, this, &CourtPanel::KeepLetterWithinLimit);
    // Starts empty and disabled; ShowCourt enables and fills the controls.
    Clear(false);
}

int32_t CourtPanel::Kingdom() const {
    return window_.Client().session().CurrentKingdomKey();
}

int16_t CourtPanel::CurrentTurn() {
    // Stays 0 when the lambda run by Tolerant does not assign it.
    int16_t turn = 0;
    Tolerant([&] { turn = GameTurn(window_.Client().session()); });
    return turn;
}

// May lie before CurrentTurn while the player looks at past turns with the arrow buttons.
int16_t CourtPanel::CourtTurn() const {
    return window_.ReportTurn(SidePanel::Court);
}

void CourtPanel::Clear(bool enabled) {
    // Clearing the list emits currentRowChanged. Setting filling_ makes EntryChosen ignore that
    // signal. Restoring the old value afterwards keeps a caller's own filling_ in force, as
    // ShowCourt needs.
    const bool filling = filling_;
    filling_ = true;
    for (QLineEdit* box : {name_, alignment_, gold_, power_, throne_, throneLocation_, reaction_})
        box->clear();
    development_->clear();
    kingdoms_->clear();
    messageOut_->clear();
    messageIn_->clear();
    turnLabel_->clear();
    // 0 marks no entry: SaveCourt then neither stores a stance nor treats it as the news entry.
    entry_ = 0;
    for (QWidget* control :
         std::initializer_list<QWidget*>{name_, throne_, development_, kingdoms_, reactionButton_, earlier_,
                                         later_, messageOut_, messageIn_})
        control->setEnabled(enabled);
    filling_ = filling;
}

void CourtPanel::ShowCourt() {
    Session& session = window_.Client().session();
    const int32_t k = Kingdom();
    if (k < 0) {
        // The game master rules no kingdom.
        Clear(false);
        return;
    }
    std::optional<CourtKingdom> kingdom;
    Tolerant([&] { kingdom = ReadCourtKingdom(session.db(), k); });
    // The panel keeps whatever it showed before.
    if (!kingdom) {
        session.ui().Message("No kingdom record found", Icon::Critical);
        return;
    }
    // Set before Clear, which restores it to true, and kept through the list's filling so
    // setCurrentRow below does not trigger EntryChosen and a save. ShowEntry is then called
    // directly.
    filling_ = true;
    Clear(true);
    name_->setText(QString::fromStdString(kingdom->name));
    alignment_->setText(QString::fromStdString(AlignmentName(kingdom->alignment)));
    gold_->setText(QString::fromStdString(FormatThousands(kingdom->gold)));
    power_->setText(QString::fromStdString(FormatThousands(kingdom->power)));
    throne_->setText(QString::fromStdString(kingdom->throne));
    development_->setText(QString::fromStdString(DevelopmentLevelsText(*kingdom)));
    throneLocation_->setText(QString::fromStdString(HexText(kingdom->throneX, kingdom->throneY)));
    // Puts long names back to their start after setText.
    for (QLineEdit* box : {name_, throne_})
        box->setCursorPosition(0);

    // The map shows the capital.
    if (kingdom->throneX >= 0 && kingdom->throneY >= 0) {
        window_.SetCurrentHex(kingdom->throneX, kingdom->throneY);
        window_.DoZoom();
        window_.picMap()->ShowSelectionFrame(kingdom->throneX, kingdom->throneY);
        window_.BuildMovementPlot();
        window_.MoveMapTo(kingdom->throneX, kingdom->throneY);
    }

    std::vector<ListItem> entries;
    Tolerant([&] { entries = CourtKingdomList(session.db(), k); });
    for (const ListItem& entry : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.text), kingdoms_);
        // The entry's data tells ShowEntry and SaveCourt what it is: kNewsEntry for the news, any
        // other negative value for the kingdom's own proclamation, and otherwise the other
        // kingdom's key.
        item->setData(Qt::UserRole, entry.data);
    }
    kingdoms_->setCurrentRow(0);
    filling_ = false;
    ShowEntry();
    window_.picMap()->update();
}

void CourtPanel::EntryChosen() {
    if (filling_) return;
    SaveCourt();
    ShowEntry();
}

void CourtPanel::ShowEntry() {
    QListWidgetItem* item = kingdoms_->currentItem();
    if (!item) return;
    Session& session = window_.Client().session();
    Db& db = session.db();
    const int32_t k = Kingdom();
    const int16_t turn = CourtTurn();
    filling_ = true;
    entry_ = item->data(Qt::UserRole).toInt();
    outLabel_->show();
    messageOut_->show();
    std::string in, out;
    // kNewsEntry is tested before the negative case, so the news is never taken for the
    // proclamation. The news has no outgoing letter and no stance.
    if (entry_ == kNewsEntry) {
        reaction_->setText(QStringLiteral("N/A"));
        reactionButton_->setEnabled(false);
        outLabel_->hide();
        messageOut_->hide();
        Tolerant([&] { in = CourtNews(db, k, turn); });
    } else if (entry_ < 0) {
        reaction_->setText(QStringLiteral("N/A"));
        reactionButton_->setEnabled(false);
        // The incoming box holds the proclamations of the turn before the one shown. The outgoing
        // box holds the letter this kingdom addresses to itself.
        Tolerant([&] { in = Proclamations(db, static_cast<int16_t>(turn - 1)); });
        Tolerant([&] { out = ReadLetter(db, k, k, turn); });
    } else {
        // Kept in stance_ so NextStance can step it and SaveCourt can store it.
        stance_ = StoredReaction(session, k, entry_);
        reaction_->setText(QString::fromStdString(ResponseName(stance_)));
        reactionButton_->setEnabled(true);
        // The incoming letter is read with entry_ and k swapped and one turn earlier than the
        // outgoing one.
        Tolerant([&] { in = ReadLetter(db, entry_, k, static_cast<int16_t>(turn - 1)); });
        Tolerant([&] { out = ReadLetter(db, k, entry_, turn); });
    }
    messageIn_->setPlainText(Text(in));
    messageOut_->setPlainText(Text(out));
    // A letter can be written for the current turn only.
    const bool writable = turn == CurrentTurn();
    messageOut_->setReadOnly(!writable);
    SetBoxTextColour(messageOut_, writable ? kWritable : kLocked);
    turnLabel_->setText(QString::fromStdString(TurnCaption(turn)));
    filling_ = false;
}

void CourtPanel::SaveCourt() {
    // Skipped while the panel fills itself, when no kingdom is ruled, or when the list is empty.
    // Called from EntryChosen before ShowEntry, entry_ and the letter box still belong to the
    // entry being left.
    if (filling_ || Kingdom() < 0 || !kingdoms_->currentItem()) return;
    Db& db = window_.Client().session().db();
    const int32_t k = Kingdom();
    Tolerant([&] { StoreKingdomNames(db, k, name_->text().toStdString(), throne_->text().toStdString()); });
    // Only real kingdoms, whose keys are positive, have a stance.
    if (entry_ > 0) Tolerant([&] { StoreStance(db, k, entry_, stance_); });
    const int16_t current = CurrentTurn();
    if (entry_ == kNewsEntry) return;
    // The proclamation entry is stored as a letter from the kingdom to itself.
    const int32_t addressee = entry_ > 0 ? entry_ : k;
    const std::string text = messageOut_->toPlainText().toStdString();
    if (CourtTurn() != current) {
        // The box was open for writing, and the game master has run the turn since (from his own copy of
        // the program, on this database): what was typed after that goes with the next turn, not nowhere.
        if (messageOut_->isReadOnly()) return;
        std::string sent;
        Tolerant([&] { sent = ReadLetter(db, k, addressee, CourtTurn()); });
        // If the text matches what is stored for the shown turn (as LetterText gives it), nothing
        // was typed after the turn was run. Example: the letter was begun on turn 5, the turn is
        // run and becomes 6; changed text moves the view to turn 6 and is stored there.
        if (LetterText(text) == sent) return;
        window_.SetReportTurn(SidePanel::Court, current);
        turnLabel_->setText(QString::fromStdString(TurnCaption(current)));
        window_.Client().ui().Message(
            "The turn has been run since this letter was begun. It will go with the next turn.",
            Icon::Information, "Skarnhold");
    }
    // Stored under the current turn. When CourtTurn differed, the view has just been moved to it
    // above.
    Tolerant([&] { StoreLetter(db, k, addressee, current, text); });
}

void CourtPanel::NextStance() {
    // The news and the proclamation entries have no stance to step.
    if (entry_ <= 0) return;
    stance_ = skar::NextStance(stance_);
    reaction_->setText(QString::fromStdString(ResponseName(stance_)));
    // Saved at once, because no focus change follows a button press.
    SaveCourt();
}

void CourtPanel::ChangeTurn(int step) {
    if (Kingdom() < 0) return;
    // A letter being written is kept before the court looks at another turn.
    SaveCourt();
    // Example: at turn 0 a step of -1 stays at 0, and at the current turn +1 stays there.
    const int turn = std::clamp(CourtTurn() + step, 0, static_cast<int>(CurrentTurn()));
    window_.SetReportTurn(SidePanel::Court, static_cast<int16_t>(turn));
    ShowEntry();
}

void CourtPanel::OpenDevelopment() {
    if (Kingdom() < 0) return;
    SaveCourt();
    frmDevelopment dialog(window_.Client().session(), Kingdom(), &window_);
    dialog.exec();
    // Refills the panel so the development text shows what the dialog changed.
    ShowCourt();
}

void CourtPanel::KeepLetterWithinLimit() {
    if (filling_) return;
    const QString text = messageOut_->toPlainText();
    // kMaxLetterLength is compared with the stored length, in which line breaks count twice.
    if (StoredLength(text) <= static_cast<qsizetype>(kMaxLetterLength)) return;
    // Cut what goes beyond the longest letter a kingdom may send.
    QString kept = text;
    // Each pass chops as many characters as the stored length is over. Example with a limit of 10:
    // "abc\ndefghi" is 10 characters plus one break, 11, so one character is chopped, leaving
    // "abc\ndefgh" at 10.
    while (StoredLength(kept) > static_cast<qsizetype>(kMaxLetterLength))
        kept.chop(StoredLength(kept) - static_cast<qsizetype>(kMaxLetterLength));
    // setPlainText emits textChanged again, and filling_ stops this method from running on its own
    // change.
    filling_ = true;
    messageOut_->setPlainText(kept);
    // setPlainText puts the cursor at the start, so it is moved back to the end where the player
    // was typing.
    messageOut_->moveCursor(QTextCursor::End);
    filling_ = false;
}

bool CourtPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) SaveCourt();
    // The base class still gets the event, so the focus change itself is not swallowed.
    return SidePanelWidget::eventFilter(watched, event);
}

}  // namespace skar::client
