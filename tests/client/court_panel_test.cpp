// The kingdom court on the small world, offscreen: the kingdom, the stance towards other kingdoms, news,
// letters and proclamations by turn, and the development, influence and zone dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "client/windows/court_panel.h"
#include "client/windows/frm_development.h"
#include "client/windows/frm_influence.h"
#include "client/windows/frm_main.h"
#include "client/windows/frm_zone.h"
#include "client/windows/label_button.h"
#include "client/windows/map_menu.h"
#include "core/database/db.h"
#include "core/database/session.h"
#include "core/maintenance/court.h"
#include "core/turnfiles/orders_file.h"
#include "tests/client/client_world.h"

namespace skar::client {
namespace {

using test::ClientWorldTest;

// The letter box's text colours: green while this turn's letter can be written, red for a past
// turn's locked letter.
const QColor kWritable(0, 128, 0);
const QColor kLocked(128, 0, 0);

// Gives Orm 1,000 gold and 15,000 power and sets all three alignments before the main window is
// built, so the court shows them on its first load.
class CourtPanelTest : public ClientWorldTest {
  protected:
    void SetUp() override {
        ClientWorldTest::SetUp();
        db().Exec("UPDATE Kingdom SET Alignment = 0, Gold = 1000, Power = 15000 WHERE KingdomKey = ?",
                  test::kOrm);
        db().Exec("UPDATE Kingdom SET Alignment = 2 WHERE KingdomKey = ?", test::kSkelde);
        db().Exec("UPDATE Kingdom SET Alignment = 1 WHERE KingdomKey = ?", test::kVargmark);
        window = std::make_unique<frmMain>(client);
        window->picWindow()->SetGlidePause(0);
        window->show();
        // The court panel is shown before every test body, so Court() returns a panel already
        // loaded.
        window->ShowSidePanel(SidePanel::Court);
    }
    void TearDown() override {
        // The window is destroyed before the base TearDown closes the game.
        window.reset();
        ClientWorldTest::TearDown();
    }
    // The cast relies on Panel(SidePanel::Court) holding a CourtPanel.
    CourtPanel* Court() { return static_cast<CourtPanel*>(window->Panel(SidePanel::Court)); }
    // Selects the row whose UserRole data equals data: a kingdom key, kNewsEntry, or minus the own
    // key for proclamations; if no row matches, the selection is left alone.
    void Choose(int32_t data) {
        QListWidget* list = Court()->lstKingdom();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == data) list->setCurrentRow(i);
    }
    // Inserts a Message row directly; sender 0 is news, and receiver 0 is news for every kingdom,
    // as the news test shows.
    void Message(int from, int to, int turn, const char* text) {
        game.Insert(
            "Message",
            {{"KingdomFromKey", from}, {"KingdomToKey", to}, {"TurnNumber", turn}, {"Message", text}});
    }
    // Returns nullopt when no row exists for that sender, receiver and turn, which lets tests
    // check that blanking deleted a letter.
    std::optional<std::string> Letter(int from, int to, int turn) {
        auto row = db().QueryRow(
            "SELECT Message FROM Message WHERE KingdomFromKey = ? AND KingdomToKey = ? AND TurnNumber = ?",
            from, to, turn);
        if (!row) return std::nullopt;
        return row->Text("Message");
    }
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    static QColor TextColour(QPlainTextEdit* box) { return box->palette().color(QPalette::Text); }

    std::unique_ptr<frmMain> window;
};

TEST_F(CourtPanelTest, ShowsTheKingdomAndItsCapitalOnTheMap) {
    CourtPanel* court = Court();
    EXPECT_EQ(court->txtName()->text(), "Orm");
    EXPECT_EQ(court->txtAlignment()->text(), "Good");
    EXPECT_EQ(court->txtGold()->text(), "1,000");
    EXPECT_EQ(court->txtPower()->text(), "15,000");
    EXPECT_EQ(court->txtThrone()->text(), "Hallowmere");
    EXPECT_EQ(court->txtThroneLocation()->text(), "2 - 2");
    // The letters and digits are Orm's Government 3, Military 2, Economy 1 and Religion 4 from
    // BuildWorld.
    EXPECT_EQ(court->lblDevelopment()->text(), "G3:M2:E1:R4");
    QStringList entries;
    for (int i = 0; i < court->lstKingdom()->count(); ++i)
        entries << court->lstKingdom()->item(i)->text();
    // Orm itself is not listed; Vargmark (Response 1) is marked N and Skelde (Response 4) E.
    EXPECT_EQ(entries, (QStringList{"(News)", "(Global)", "(N) Vargmark", "(E) Skelde"}));
    EXPECT_EQ(court->lblTurnMessage()->text(), "Turn: 10");
    // Showing the court moves the map to the capital's hex.
    EXPECT_EQ(std::pair(window->MapX(), window->MapY()), std::pair(2, 2));
    EXPECT_FALSE(window->Selected().Exists());
    EXPECT_TRUE(ui.messages.empty());

    // Renaming the kingdom and its capital is stored on leaving the box; a blank name stores nothing.
    court->txtName()->setText(QStringLiteral(" Ormland "));
    court->txtThrone()->setText(QStringLiteral("Hallow Keep"));
    // The name is stored trimmed: " Ormland " becomes "Ormland".
    court->SaveCourt();
    EXPECT_EQ(
        db().Scalar("SELECT Name || '/' || Throne FROM Kingdom WHERE KingdomKey = ?", test::kOrm).AsText(),
        "Ormland/Hallow Keep");
    court->txtName()->setText(QStringLiteral("  "));
    // Leaving for another panel saves the court, and the blank name leaves the stored one in
    // place.
    window->ShowSidePanel(SidePanel::Unit);
    EXPECT_EQ(db().Scalar("SELECT Name FROM Kingdom WHERE KingdomKey = ?", test::kOrm).AsText(), "Ormland");
}

TEST_F(CourtPanelTest, TheStanceButtonCyclesThroughAllSixStoringEachStep) {
    CourtPanel* court = Court();
    Choose(test::kVargmark);
    EXPECT_EQ(court->txtReaction()->text(), "Friendly");
    ASSERT_TRUE(court->lblReaction()->isEnabled());
    const char* names[] = {"Neutral", "Enemies", "Great Enemies", "Most hated Enemy", "Allies", "Friendly"};
    // Each click moves Response one on and wraps after 5: from 1 (Friendly) the stored values run
    // 2, 3, 4, 5, 0, 1, so six clicks end where they began.
    for (int step = 0; step < 6; ++step) {
        Click(court->lblReaction());
        EXPECT_EQ(court->txtReaction()->text(), names[step]);
        EXPECT_EQ(
            db().Scalar("SELECT Response FROM KingdomEncounter WHERE KingdomKey = ? AND EncounteredKey = ?",
                        test::kOrm, test::kVargmark)
                .AsInt(),
            (step + 2) % 6);
    }
    // News and proclamations have no stance.
    for (int32_t entry : {kNewsEntry, -test::kOrm}) {
        Choose(entry);
        EXPECT_EQ(court->txtReaction()->text(), "N/A");
        EXPECT_FALSE(court->lblReaction()->isEnabled());
    }
}

TEST_F(CourtPanelTest, TheNewsTakesThePlaceOfTheLetterBox) {
    Message(0, test::kOrm, 10, "The harvest was good in Orm.");
    Message(0, 0, 10, "A comet was seen.");
    // Only Orm's turn-10 news and the turn-10 news for all kingdoms show; Skelde's and turn 9's
    // are left out.
    Message(0, test::kSkelde, 10, "Skelde's own news.");
    Message(0, test::kOrm, 9, "Last week's news.");
    // Shown again so that the panel reloads with the messages inserted after SetUp.
    window->ShowSidePanel(SidePanel::Court);
    CourtPanel* court = Court();
    ASSERT_EQ(court->lstKingdom()->currentRow(), 0);  // the news shows first
    EXPECT_EQ(court->txtMessageIn()->toPlainText(), "The harvest was good in Orm.\nA comet was seen.");
    // While the news is chosen, the letter box and its label are hidden.
    EXPECT_FALSE(court->txtMessageOut()->isVisible());
    EXPECT_FALSE(court->lblMessageOut()->isVisible());
    Choose(test::kSkelde);
    EXPECT_TRUE(court->txtMessageOut()->isVisible());
    // Last turn's news, a turn back.
    Choose(kNewsEntry);
    // One click back shows turn 9's news to Orm; unlike the turn-10 text, this one ends with a
    // line break.
    Click(court->EarlierTurnButton());
    EXPECT_EQ(court->txtMessageIn()->toPlainText(), "Last week's news.\n");
}

TEST_F(CourtPanelTest, LettersOfThisTurnAreWrittenAndBlankingTakesThemBack) {
    Message(test::kSkelde, test::kOrm, 9, "Surrender, Orm.");
    Message(test::kOrm, test::kSkelde, 9, "Never.");
    Message(test::kOrm, test::kSkelde, 10, "Still never.");
    CourtPanel* court = Court();
    Choose(test::kSkelde);
    // The letter received is Skelde's from turn 9; the letter sent is Orm's own from turn 10.
    EXPECT_EQ(court->txtMessageIn()->toPlainText(), "Surrender, Orm.");
    EXPECT_EQ(court->txtMessageOut()->toPlainText(), "Still never.");
    EXPECT_FALSE(court->txtMessageOut()->isReadOnly());
    EXPECT_EQ(TextColour(court->txtMessageOut()), kWritable);

    // Blanks take this turn's letter back when the player leaves the box.
    court->txtMessageOut()->setPlainText(QStringLiteral("   \n  "));
    // A focus-out event is sent directly, as leaving the box would send it, to start the store.
    QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(court->txtMessageOut(), &leaving);
    // Only turn 10's letter is deleted; the turn-9 letter stays.
    EXPECT_FALSE(Letter(test::kOrm, test::kSkelde, 10));
    EXPECT_EQ(Letter(test::kOrm, test::kSkelde, 9), "Never.");

    // A letter to another kingdom is stored when another entry is chosen; a proclamation is a letter to
    // the kingdom itself.
    Choose(test::kVargmark);
    court->txtMessageOut()->setPlainText(QStringLiteral("Friends,\nstand with us."));
    Choose(-test::kOrm);
    // The box's line breaks are stored as CR LF.
    EXPECT_EQ(Letter(test::kOrm, test::kVargmark, 10), "Friends,\r\nstand with us.");
    court->txtMessageOut()->setPlainText(QStringLiteral("Orm stands."));
    // Switching to another panel also stores the proclamation.
    window->ShowSidePanel(SidePanel::Character);
    EXPECT_EQ(Letter(test::kOrm, test::kOrm, 10), "Orm stands.");
}

TEST_F(CourtPanelTest, EarlierTurnsShowWhatWasSentThenLockedInRed) {
    Message(test::kOrm, test::kSkelde, 9, "Never.");
    Message(test::kSkelde, test::kSkelde, 8, "Skelde rises.");
    Message(test::kVargmark, test::kVargmark, 8, "Vargmark waits.");
    CourtPanel* court = Court();
    Choose(test::kSkelde);
    // What is typed at the current turn is kept when the court looks back.
    court->txtMessageOut()->setPlainText(QStringLiteral("A new letter."));
    // Going back a turn keeps the typed draft for when the court returns to turn 10.
    Click(court->EarlierTurnButton());
    EXPECT_EQ(court->lblTurnMessage()->text(), "Turn: 9");
    EXPECT_EQ(court->txtMessageOut()->toPlainText(), "Never.");
    EXPECT_TRUE(court->txtMessageOut()->isReadOnly());
    EXPECT_EQ(TextColour(court->txtMessageOut()), kLocked);
    // Nothing is stored for a past turn, whatever the box holds.
    court->txtMessageOut()->setPlainText(QStringLiteral("Rewritten history"));
    Choose(kNewsEntry);
    Choose(test::kSkelde);
    // The rewritten turn-9 text was not stored.
    EXPECT_EQ(Letter(test::kOrm, test::kSkelde, 9), "Never.");
    // The proclamations read at turn 9 are those written at turn 8.
    Choose(-test::kOrm);
    // Turn 9 shows the proclamations written at turn 8, each headed by its kingdom's name in
    // brackets, with Vargmark's before Skelde's.
    EXPECT_EQ(court->txtMessageIn()->toPlainText(), "[Vargmark]\nVargmark waits.\n[Skelde]\nSkelde rises.\n");

    // Three clicks forward from turn 9 end at turn 10, so the court stops at the current turn.
    for (int i = 0; i < 3; ++i)
        Click(court->LaterTurnButton());
    EXPECT_EQ(court->lblTurnMessage()->text(), "Turn: 10");
    Choose(test::kSkelde);
    EXPECT_EQ(court->txtMessageOut()->toPlainText(), "A new letter.");
    EXPECT_FALSE(court->txtMessageOut()->isReadOnly());
    EXPECT_EQ(TextColour(court->txtMessageOut()), kWritable);
    // Twelve clicks back from turn 10 stop at turn 0.
    for (int i = 0; i < 12; ++i)
        Click(court->EarlierTurnButton());
    EXPECT_EQ(court->lblTurnMessage()->text(), "Turn: 0");
}

TEST_F(CourtPanelTest, AnOnLinePlayersLoadTurnTakesTheCourtToTheTurnTheGameMasterRan) {
    // Mira plays on-line, in the master database: the game master's Run Turn, from his own copy of the
    // program, moves the game on to turn 11 while her court shows turn 10.
    db().Exec("UPDATE Player SET OnLine = TRUE WHERE PlayerKey = ?", test::kPlayer);
    Message(test::kSkelde, test::kOrm, 10, "Your last chance.");
    CourtPanel* court = Court();
    Choose(test::kSkelde);
    db().Exec("UPDATE Game SET Turn = 11");
    // Loading the turn rereads the game's turn, 11, into the report turn of all three panels.
    window->mnu().mnuFileLoadTurn->trigger();
    EXPECT_EQ(court->lblTurnMessage()->text(), "Turn: 11");
    for (SidePanel panel : {SidePanel::Unit, SidePanel::Character, SidePanel::Court})
        EXPECT_EQ(window->ReportTurn(panel), 11);
    // The letter she now writes is this turn's, and it is kept.
    Choose(test::kSkelde);
    // At turn 11 the letter received is Skelde's from turn 10.
    EXPECT_EQ(court->txtMessageIn()->toPlainText(), "Your last chance.");
    court->txtMessageOut()->setPlainText(QStringLiteral("We accept."));
    Choose(test::kVargmark);
    // Choosing another entry stores the new letter under turn 11.
    EXPECT_EQ(Letter(test::kOrm, test::kSkelde, 11), "We accept.");
}

TEST_F(CourtPanelTest, ALetterBegunBeforeTheGameMasterRanTheTurnGoesWithTheNextOne) {
    db().Exec("UPDATE Player SET OnLine = TRUE WHERE PlayerKey = ?", test::kPlayer);
    CourtPanel* court = Court();
    Choose(test::kSkelde);
    court->txtMessageOut()->setPlainText(QStringLiteral("Hold the ford."));
    Choose(test::kVargmark);  // stored at turn 10, and sent with it
    Choose(test::kSkelde);
    db().Exec("UPDATE Game SET Turn = 11");  // the game master's Run Turn, from another program
    court->txtMessageOut()->setPlainText(QStringLiteral("Hold the ford. The bridge too."));
    ui.messages.clear();
    // Storing the changed letter finds that the turn has moved on: the turn-10 letter is left as
    // it was, the new text goes to turn 11, and exactly one message is shown.
    Choose(test::kVargmark);
    EXPECT_EQ(Letter(test::kOrm, test::kSkelde, 10), "Hold the ford.");
    EXPECT_EQ(Letter(test::kOrm, test::kSkelde, 11), "Hold the ford. The bridge too.");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "The turn has been run since this letter was begun. It will go with the next turn.");
    EXPECT_EQ(court->lblTurnMessage()->text(), "Turn: 11");

    // Looking again at a letter sent with the turn that was run stores nothing anew.
    window->SetReportTurn(SidePanel::Court, 10);
    Choose(test::kSkelde);
    ui.messages.clear();
    Choose(test::kVargmark);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CourtPanelTest, TheLetterBoxHoldsNoMoreThanALetterMayCarry) {
    CourtPanel* court = Court();
    Choose(test::kSkelde);
    // Every line break is stored as two characters.
    court->txtMessageOut()->setPlainText(QString(kMaxLetterLength - 10, QLatin1Char('a')) +
                                         QStringLiteral("\n\nbcdefghijk"));
    // In the box the text is L − 10 letters, two breaks and "bcdefg", which is L − 2 characters.
    // Stored with CR LF it is L − 10 + 4 + 6 = L, so "hijk" is cut.
    EXPECT_EQ(court->txtMessageOut()->toPlainText().size(), static_cast<qsizetype>(kMaxLetterLength) - 2);
    court->SaveCourt();
    const std::string stored = Letter(test::kOrm, test::kSkelde, 10).value_or("");
    EXPECT_EQ(stored.size(), kMaxLetterLength);
    EXPECT_EQ(stored.substr(stored.size() - 10), "\r\n\r\nbcdefg");
}

TEST_F(CourtPanelTest, DevelopmentIsRefusedBeyondTheKingdomsPower) {
    // Religion 10 is taken as the top level, so that area's box is disabled.
    db().Exec("UPDATE Kingdom SET Religion = 10 WHERE KingdomKey = ?", test::kOrm);
    frmDevelopment dialog(session(), test::kOrm, window.get());
    EXPECT_FALSE(dialog.chkArea(3)->isEnabled());  // Religion is at its highest level
    EXPECT_EQ(dialog.txtLevel(0)->text(), "3");
    // Military and Economy together need more power than Orm's 15,000, so accepting warns, stores
    // nothing and leaves the dialog open.
    dialog.chkArea(1)->setChecked(true);
    dialog.chkArea(2)->setChecked(true);
    dialog.accept();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "You do not have sufficient power to upgrade these options.");
    EXPECT_EQ(ui.messages[0].title, "Develop Kingdom");
    EXPECT_EQ(ui.messages[0].icon, Icon::Warning);
    EXPECT_EQ(db().Scalar("SELECT Development FROM Kingdom WHERE KingdomKey = ?", test::kOrm).AsInt(), 0);
    EXPECT_EQ(dialog.result(), 0);
    // Economy alone is accepted, and Development becomes 4.
    dialog.chkArea(1)->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(db().Scalar("SELECT Development FROM Kingdom WHERE KingdomKey = ?", test::kOrm).AsInt(), 4);
    // A chosen area shows ticked the next time.
    frmDevelopment again(session(), test::kOrm, window.get());
    EXPECT_TRUE(again.chkArea(2)->isChecked());
    EXPECT_FALSE(again.chkArea(0)->isChecked());
}

TEST_F(CourtPanelTest, InfluenceIsCutToTheGoldRemainingAndZeroTakesItBack) {
    // Orm already spends 300 on zone 6, so 700 of its 1,000 gold remain for other zones.
    game.Insert("Influence",
                {{"InfluenceKey", 3}, {"ZoneKey", 6}, {"KingdomKey", test::kOrm}, {"Influence", 300}});
    frmInfluence dialog(session(), window.get());
    dialog.SetZoneKey(14);
    dialog.Load();
    EXPECT_EQ(dialog.lblRemaining()->text(), "(700)");
    EXPECT_EQ(dialog.txtZoneName()->text(), "1,1");
    EXPECT_TRUE(dialog.txtZoneName()->isEnabled());  // Orm's own zone
    EXPECT_EQ(dialog.lblGood()->text(), "12,500 Dwarf");
    EXPECT_EQ(dialog.lblOwner()->text(), "Orm");
    EXPECT_EQ(dialog.lblOwnerInfluence()->text(), "60 %");
    EXPECT_EQ(dialog.lblForeignInfluence()->text(), "25 %");
    EXPECT_EQ(dialog.txtInfluence()->text(), "");

    dialog.txtInfluence()->setText(QStringLiteral("900"));
    dialog.txtZoneName()->setText(QStringLiteral("Ormvale"));
    // 900 is over the 700 left, so the first accept lowers the box to 700, warns, and stores
    // neither the influence nor the name; the second accept stores both.
    dialog.accept();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "You only have 700 influence remaining this turn. Influence value amended.");
    EXPECT_EQ(ui.messages[0].icon, Icon::Warning);
    EXPECT_EQ(dialog.txtInfluence()->text(), "700");
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Influence WHERE ZoneKey = 14").AsInt(), 0);
    EXPECT_EQ(db().Scalar("SELECT Name FROM Zone WHERE ZoneKey = 14").AsText(), "1,1");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(db().Scalar("SELECT Influence FROM Influence WHERE ZoneKey = 14").AsInt(), 700);
    EXPECT_EQ(db().Scalar("SELECT Name FROM Zone WHERE ZoneKey = 14").AsText(), "Ormvale");

    // Another kingdom's zone cannot be renamed; 0 removes the spending on it.
    frmInfluence other(session(), window.get());
    other.SetZoneKey(6);
    other.Load();
    // Zone 6 has no ruler (KingdomKey -1), shown as Neutral, so its name box is disabled.
    EXPECT_FALSE(other.txtZoneName()->isEnabled());
    EXPECT_EQ(other.txtInfluence()->text(), "300");
    EXPECT_EQ(other.lblOwner()->text(), "Neutral");
    // Influence 0 deletes the row, and the disabled name is not stored.
    other.txtInfluence()->setText(QStringLiteral("0"));
    other.txtZoneName()->setText(QStringLiteral("Taken"));
    other.accept();
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Influence WHERE ZoneKey = 6").AsInt(), 0);
    EXPECT_EQ(db().Scalar("SELECT Name FROM Zone WHERE ZoneKey = 6").AsText(), "4,0");
}

TEST_F(CourtPanelTest, TheMapMenuOpensTheInfluenceDialogForTheZoneOfTheHex) {
    ASSERT_TRUE(window->mnuMap()->mnuInfluenceZone()->isEnabled());
    // (5,2) lies in column 5, which is zone 6.
    window->SetCurrentHex(5, 2);
    int32_t shown = 0;
    // The dialog is modal, so the check runs from a zero timer inside its event loop and closes it
    // with reject.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<frmInfluence*>(QApplication::activeModalWidget())) {
            shown = dialog->ZoneKey();
            dialog->reject();
        }
    });
    window->mnuMap()->mnuInfluenceZone()->trigger();
    EXPECT_EQ(shown, 6);
}

TEST_F(CourtPanelTest, AnotherLogonClosesTheZoneList) {
    // Mira's list of the zones she spends on this turn is hers: the next user at the machine does not
    // find it still open.
    game.Insert("Influence",
                {{"InfluenceKey", 4}, {"ZoneKey", 6}, {"KingdomKey", test::kOrm}, {"Influence", 50}});
    window->mnu().mnuViewGoToZone->trigger();
    QPointer<frmZone> zones = window->findChild<frmZone*>();
    ASSERT_TRUE(zones);
    zones->chkInfluenced()->setChecked(true);
    ASSERT_EQ(zones->lstZone()->count(), 1);
    // Logging Mira off and the administrator on, then taking up the logon, should close her zone
    // list.
    SetCurrentPlayer(session(), -1);
    session().SetAdministrator(true);
    window->TakeUpLogon();
    // The list may already have been deleted, so the QPointer is checked before isVisible.
    EXPECT_TRUE(!zones || !zones->isVisible());
    // Go To Zone opens a fresh list for the new user.
    window->mnu().mnuViewGoToZone->trigger();
    // Running posted deferred deletes removes the old list before findChild looks for one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* fresh = window->findChild<frmZone*>();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_FALSE(fresh->chkInfluenced()->isChecked());
}

TEST_F(CourtPanelTest, GoToZoneMovesTheMapAndDeletesAZoneWithoutLand) {
    game.Insert("Zone", {{"ZoneKey", 40}, {"Name", "Drowned Vale"}, {"KingdomKey", -1}});
    game.Insert("Influence",
                {{"InfluenceKey", 4}, {"ZoneKey", 40}, {"KingdomKey", test::kOrm}, {"Influence", 50}});
    window->mnu().mnuViewGoToZone->trigger();
    auto* zones = window->findChild<frmZone*>();
    ASSERT_TRUE(zones);
    EXPECT_TRUE(zones->isVisible());
    auto entries = [&] {
        QStringList texts;
        for (int i = 0; i < zones->lstZone()->count(); ++i)
            texts << zones->lstZone()->item(i)->text();
        return texts;
    };
    // Ticking Influenced lists only the zones Orm spends on, shown as amount - name.
    EXPECT_EQ(entries(), (QStringList{"1,1", "4,0", "Drowned Vale"}));
    zones->chkInfluenced()->setChecked(true);
    EXPECT_EQ(entries(), QStringList{"50 - Drowned Vale"});

    zones->lstZone()->setCurrentRow(0);
    // Zone 40 has no Location rows, so going to it deletes the zone and its influence and empties
    // the filtered list.
    zones->GoToZone();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "This zone does not contain any territory");
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Zone WHERE ZoneKey = 40").AsInt(), 0);
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Influence WHERE ZoneKey = 40").AsInt(), 0);
    EXPECT_EQ(zones->lstZone()->count(), 0);

    // A zone with land: the map goes to its first hex, written first on the map, and outlines it.
    zones->chkInfluenced()->setChecked(false);
    // With zone 40 gone, row 1 of the full list is "4,0", whose first hex in column order is
    // (4,0).
    zones->lstZone()->setCurrentRow(1);
    zones->GoToZone();
    EXPECT_EQ(std::pair(window->MapX(), window->MapY()), std::pair(4, 0));
    EXPECT_EQ(window->HighlightedZone(), 6);
    // Asking again brings the same list to the front.
    window->mnu().mnuViewGoToZone->trigger();
    EXPECT_EQ(window->findChildren<frmZone*>().size(), 1);
    // Asking again reuses the same window and clears the zone outline.
    EXPECT_EQ(window->HighlightedZone(), 0);
    zones->cmdClose()->click();
}

TEST_F(CourtPanelTest, TheGameMasterSeesAnEmptyCourt) {
    // With player -1 and administrator rights set, showing another panel first makes the court
    // reload as the game master sees it.
    SetCurrentPlayer(session(), -1);
    session().SetAdministrator(true);
    window->ShowSidePanel(SidePanel::Unit);
    window->ShowSidePanel(SidePanel::Court);
    CourtPanel* court = Court();
    EXPECT_EQ(court->txtName()->text(), "");
    EXPECT_EQ(court->lstKingdom()->count(), 0);
    EXPECT_FALSE(court->txtMessageOut()->isEnabled());
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace skar::client
