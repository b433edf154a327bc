// The unit and character panels on the small world, offscreen: the lists, the selected troop on the map,
// names and postures stored as a player edits them, the report of a chosen turn and the orders state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "client/windows/frm_main.h"
#include "client/windows/label_button.h"
#include "client/windows/map_menu.h"
#include "client/windows/order_dialog.h"
#include "client/windows/troop_panel.h"
#include "core/database/db.h"
#include "core/database/session.h"
#include "tests/client/client_world.h"

namespace skar::client {
namespace {

using test::ClientWorldTest;

// Fixture over the client world that adds troop reports, a posture, standing and current orders
// and attachments, then shows the main window so the tests drive its unit and character panels.
class TroopPanelTest : public ClientWorldTest {
  protected:
    void SetUp() override {
        ClientWorldTest::SetUp();
        // The CRLF in this report is expected back as a single newline in the report box.
        game.Insert("Report", {{"TroopKey", test::kIronGuard},
                               {"TroopType", 0},
                               {"TurnNumber", 10},
                               {"Report", "We marched north.\r\nWe saw smoke."}});
        // Iron Guard has unit reports for turns 10 and 8 only; stepping to turn 9 must show
        // nothing, because the turn-9 report below belongs to a character.
        game.Insert(
            "Report",
            {{"TroopKey", test::kIronGuard}, {"TroopType", 0}, {"TurnNumber", 8}, {"Report", "We rested."}});
        // A character's report under the same key as a unit's is the character's.
        game.Insert("Report", {{"TroopKey", test::kIronGuard},
                               {"TroopType", 1},
                               {"TurnNumber", 9},
                               {"Report", "Not the unit's."}});
        // Ysolde's own report, shown when she is selected at turn 10.
        game.Insert("Report", {{"TroopKey", test::kYsolde},
                               {"TroopType", 1},
                               {"TurnNumber", 10},
                               {"Report", "I studied the stars."}});
        // Movement 12 appears in the move box and Order 1 as "Invade"; a standing order turns
        // "Default Orders..." red.
        db().Exec("UPDATE Unit SET Movement = 12, [Order] = 1, StandingOrder2 = 4 WHERE UnitKey = ?",
                  test::kIronGuard);
        // Swift Riders are attached to Iron Guard, shown as "Iron Guard - #31"; its Order1 is a
        // current order, so "Orders Active" shows.
        db().Exec("UPDATE Unit SET AttachedTo = ?, Order1 = 7 WHERE UnitKey = ?", test::kIronGuard,
                  test::kSwiftRiders);
        // Ysolde is attached to Iron Guard too, so her attach box reads the same.
        db().Exec("UPDATE Character SET AttachedTo = ? WHERE CharacterKey = ?", test::kIronGuard,
                  test::kYsolde);
        window = std::make_unique<frmMain>(client);
        // No glide pause, so moving the map to a selected troop finishes without waiting.
        window->picWindow()->SetGlidePause(0);
        window->show();
    }
    void TearDown() override {
        window.reset();
        ClientWorldTest::TearDown();
    }
    // Panel returns the base type; the cast relies on the Unit slot holding a UnitPanel.
    UnitPanel* Units() { return static_cast<UnitPanel*>(window->Panel(SidePanel::Unit)); }
    CharacterPanel* Characters() { return static_cast<CharacterPanel*>(window->Panel(SidePanel::Character)); }
    static QStringList Entries(QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Selection goes through the list row found by key; for a troop not in the list the index is
    // -1.
    void Select(TroopPanel* panel, int32_t key) { panel->List()->setCurrentRow(panel->ListIndexOfKey(key)); }
    // Reads the first column of the result as text.
    std::string Stored(const char* sql, int32_t key) { return db().Scalar(sql, key).AsText(); }

    std::unique_ptr<frmMain> window;
};

TEST_F(TroopPanelTest, TheListHoldsThePlayersUnitsByNameAndShowsTheFirst) {
    UnitPanel* panel = Units();
    // Only the player's units, sorted by name, with the first selected; the game master's list
    // below shows the other two.
    EXPECT_EQ(Entries(panel->List()), (QStringList{"Iron Guard", "Swift Riders", "Town Watch"}));
    EXPECT_EQ(panel->SelectedKey(), test::kIronGuard);
    EXPECT_EQ(panel->KeyLabel()->text(), "# 31");
    EXPECT_EQ(panel->NameBox()->text(), "Iron Guard");
    EXPECT_EQ(panel->txtUnitOrder()->text(), "Invade");
    EXPECT_EQ(panel->LocationBox()->text(), "3 - 3");
    EXPECT_EQ(panel->RaceBox()->text(), "Dwarf");
    EXPECT_EQ(panel->TypeBox()->text(), "Foot troop");
    // Strength is shown with a thousands separator.
    EXPECT_EQ(panel->txtUnitStrength()->text(), "1,500");
    EXPECT_EQ(panel->MoveBox()->text(), "12");
    EXPECT_EQ(panel->AttachBox()->text(), "");
    EXPECT_EQ(panel->ReportBox()->toPlainText(), "We marched north.\nWe saw smoke.");
    // The report turn starts at the current turn, 10.
    EXPECT_EQ(panel->TurnLabel()->text(), "Turn: 10");
    EXPECT_FALSE(panel->Picture()->pixmap().isNull());
    // Standing orders turn "Default Orders..." red; no current orders, so "Orders Active" is hidden.
    EXPECT_EQ(panel->DefaultOrdersButton()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(panel->ActiveLabel()->isVisible());
    // The map: the selected troop, the current hex and the selection frame on it.
    EXPECT_EQ(window->Selected(), (SelectedTroop{false, test::kIronGuard, 3, 3, 1, 0}));
    // The map's current hex follows the selected troop: 3,3 here and 5,4 after Swift Riders are
    // selected.
    EXPECT_EQ(std::pair(window->MapX(), window->MapY()), std::pair(3, 3));
    EXPECT_TRUE(window->picMap()->SelectionFrame()->isVisible());

    Select(panel, test::kSwiftRiders);
    EXPECT_EQ(panel->AttachBox()->text(), "Iron Guard - #31");
    EXPECT_TRUE(panel->ActiveLabel()->isVisible());
    EXPECT_EQ(panel->DefaultOrdersButton()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(panel->ReportBox()->toPlainText(), "(Nothing to report.)");
    EXPECT_EQ(window->Selected().key, test::kSwiftRiders);
    EXPECT_EQ(std::pair(window->MapX(), window->MapY()), std::pair(5, 4));
}

TEST_F(TroopPanelTest, TheCharacterPanelShowsManaWoundsAndTheCharactersOwnReport) {
    window->ShowSidePanel(SidePanel::Character);
    CharacterPanel* panel = Characters();
    // The player's two characters, by name.
    EXPECT_EQ(Entries(panel->List()), (QStringList{"Brannoc", "Ysolde"}));
    Select(panel, test::kYsolde);
    EXPECT_EQ(panel->txtMana()->text(), "12");
    EXPECT_EQ(panel->txtWound()->text(), "0");
    EXPECT_EQ(panel->TypeBox()->text(), "Mage");
    EXPECT_EQ(panel->AttachBox()->text(), "Iron Guard - #31");
    EXPECT_EQ(panel->ReportBox()->toPlainText(), "I studied the stars.");
    EXPECT_EQ(window->Selected(), (SelectedTroop{true, test::kYsolde, 3, 3, 2, 12}));
    Select(panel, test::kBrannoc);
    // Brannoc shows one wound, and he has no report for turn 10.
    EXPECT_EQ(panel->txtWound()->text(), "1");
    EXPECT_EQ(panel->ReportBox()->toPlainText(), "(Nothing to report.)");
}

TEST_F(TroopPanelTest, TheGameMastersListsHoldEveryTroopOfTheGame) {
    // With no current player and administrator rights, the lists hold every troop of the game, the
    // other kingdoms' included.
    SetCurrentPlayer(session(), -1);
    session().SetAdministrator(true);
    window->ShowSidePanel(SidePanel::Unit);
    EXPECT_EQ(Entries(Units()->List()),
              (QStringList{"Iron Guard", "Skelde Raiders", "Swift Riders", "Town Watch", "Vargmark Spears"}));
    window->ShowSidePanel(SidePanel::Character);
    EXPECT_EQ(Entries(Characters()->List()), (QStringList{"Brannoc", "Grimwald", "Ysolde"}));
}

TEST_F(TroopPanelTest, ABlankNameIsNeverStoredAndATrimmedOneIsWhereverThePanelIsLeft) {
    // Leaving the troop by selecting another, by leaving the name box, and by switching panels.
    struct Case {
        bool character;
        int32_t key;
        const char* typed;
        const char* stored;
    };
    // A name that is empty or only spaces leaves the stored name unchanged; any other is stored
    // trimmed.
    const Case cases[] = {{false, test::kIronGuard, "   ", "Iron Guard"},
                          {false, test::kIronGuard, "  Iron Wall ", "Iron Wall"},
                          {true, test::kYsolde, "", "Ysolde"},
                          {true, test::kYsolde, " Ysolde the Wise", "Ysolde the Wise"}};
    for (const Case& c : cases) {
        window->ShowSidePanel(c.character ? SidePanel::Character : SidePanel::Unit);
        TroopPanel* panel = c.character ? static_cast<TroopPanel*>(Characters()) : Units();
        Select(panel, c.key);
        panel->NameBox()->setText(QString::fromLatin1(c.typed));
        // Switching to the court panel leaves the troop panel, which stores its edits.
        window->ShowSidePanel(SidePanel::Court);
        const char* sql = c.character ? "SELECT Name FROM Character WHERE CharacterKey = ?"
                                      : "SELECT Name FROM Unit WHERE UnitKey = ?";
        EXPECT_EQ(Stored(sql, c.key), c.stored) << c.typed;
    }
    // The renamed entry keeps its place in the sorted list and stays selected.
    window->ShowSidePanel(SidePanel::Unit);
    UnitPanel* units = Units();
    Select(units, test::kTownWatch);
    units->NameBox()->setText(QStringLiteral("Alder Watch"));
    // Emitted directly, as leaving the name box would emit it.
    emit units->NameBox()->editingFinished();
    // "Iron Wall" is the rename stored by the cases above; "Alder Watch" is re-sorted to the top
    // and stays the current item.
    EXPECT_EQ(Entries(units->List()), (QStringList{"Alder Watch", "Iron Wall", "Swift Riders"}));
    EXPECT_EQ(units->List()->currentItem()->text(), "Alder Watch");
    EXPECT_EQ(units->SelectedKey(), test::kTownWatch);
    // A typed name is stored when another troop is selected, without editingFinished.
    units->NameBox()->setText(QStringLiteral("Bridge Watch"));
    Select(units, test::kSwiftRiders);
    EXPECT_EQ(Stored("SELECT Name FROM Unit WHERE UnitKey = ?", test::kTownWatch), "Bridge Watch");
    EXPECT_EQ(units->SelectedKey(), test::kSwiftRiders);
}

// Town Watch starts at stored 0, shown as "Hold"; each click adds one modulo five: 1 Invade, 2
// Raid, 3 Attack, 4 Retreat, then back to 0 Hold.
TEST_F(TroopPanelTest, ThePostureCyclesThroughAllFiveAndIsStoredAtEachStep) {
    UnitPanel* panel = Units();
    Select(panel, test::kTownWatch);
    const char* expected[] = {"Invade", "Raid", "Attack", "Retreat", "Hold"};
    for (int i = 0; i < 5; ++i) {
        Click(panel->lblUnitOrder());
        EXPECT_EQ(panel->txtUnitOrder()->text(), expected[i]);
        EXPECT_EQ(db().Scalar("SELECT [Order] FROM Unit WHERE UnitKey = ?", test::kTownWatch).AsInt(),
                  (i + 1) % 5);
    }
    // Only the selected unit's posture is written; Iron Guard keeps its 1.
    EXPECT_EQ(db().Scalar("SELECT [Order] FROM Unit WHERE UnitKey = ?", test::kIronGuard).AsInt(), 1);
}

TEST_F(TroopPanelTest, LeavingATroopWritesBackOnlyWhatThePanelChanged) {
    // The game master's panels show a unit and a character; then the unit editor, or the orders file that
    // Run Turn imports, renames them and gives the unit another posture. Moving on in the panels must not
    // put back what they showed before.
    SetCurrentPlayer(session(), -1);
    session().SetAdministrator(true);
    window->ShowSidePanel(SidePanel::Character);
    Select(Characters(), test::kYsolde);
    window->ShowSidePanel(SidePanel::Unit);
    UnitPanel* units = Units();
    Select(units, test::kIronGuard);
    // These rows change outside the panels while the unit panel shows Iron Guard and the hidden
    // character panel still shows Ysolde.
    db().Exec("UPDATE Unit SET Name = 'Iron Wall', [Order] = 3 WHERE UnitKey = ?", test::kIronGuard);
    db().Exec("UPDATE Character SET Name = 'Ysolde the Wise' WHERE CharacterKey = ?", test::kYsolde);
    Select(units, test::kSwiftRiders);
    window->ShowSidePanel(SidePanel::Character);
    EXPECT_EQ(Stored("SELECT Name FROM Unit WHERE UnitKey = ?", test::kIronGuard), "Iron Wall");
    EXPECT_EQ(db().Scalar("SELECT [Order] FROM Unit WHERE UnitKey = ?", test::kIronGuard).AsInt(), 3);
    EXPECT_EQ(Stored("SELECT Name FROM Unit WHERE UnitKey = ?", test::kSwiftRiders), "Swift Riders");
    // The character panel was left showing Ysolde (switching panels stores the edits of the one left).
    Select(Characters(), test::kYsolde);
    db().Exec("UPDATE Character SET Name = 'Ysolde the Grey' WHERE CharacterKey = ?", test::kYsolde);
    window->ShowSidePanel(SidePanel::Unit);
    EXPECT_EQ(Stored("SELECT Name FROM Character WHERE CharacterKey = ?", test::kYsolde), "Ysolde the Grey");
    // What the panel itself changes is still stored.
    units = Units();
    Select(units, test::kIronGuard);
    // One click from the outside value 3 (Attack) gives 4 (Retreat), which is stored together with
    // the typed name.
    Click(units->lblUnitOrder());
    units->NameBox()->setText(QStringLiteral("Iron Shield"));
    Select(units, test::kTownWatch);
    EXPECT_EQ(Stored("SELECT Name FROM Unit WHERE UnitKey = ?", test::kIronGuard), "Iron Shield");
    EXPECT_EQ(db().Scalar("SELECT [Order] FROM Unit WHERE UnitKey = ?", test::kIronGuard).AsInt(), 4);
}

TEST_F(TroopPanelTest, TheReportTurnStaysBetweenTurnZeroAndTheCurrentTurn) {
    UnitPanel* panel = Units();
    // At the current turn the later-turn button does nothing.
    Click(panel->LaterTurnButton());
    EXPECT_EQ(panel->TurnLabel()->text(), "Turn: 10");
    Click(panel->EarlierTurnButton());
    EXPECT_EQ(panel->TurnLabel()->text(), "Turn: 9");
    EXPECT_EQ(panel->ReportBox()->toPlainText(), "(Nothing to report.)");
    Click(panel->EarlierTurnButton());
    EXPECT_EQ(panel->ReportBox()->toPlainText(), "We rested.");
    // The turn is the panel's own.
    EXPECT_EQ(window->ReportTurn(SidePanel::Unit), 8);
    EXPECT_EQ(window->ReportTurn(SidePanel::Character), 10);
    // Twelve steps back from turn 8 would reach -4; the turn stops at 0.
    for (int i = 0; i < 12; ++i)
        Click(panel->EarlierTurnButton());
    EXPECT_EQ(panel->TurnLabel()->text(), "Turn: 0");
    // The troop is read again with its report: a move since is shown.
    db().Exec("UPDATE Unit SET X = 4, Y = 4 WHERE UnitKey = ?", test::kIronGuard);
    Click(panel->LaterTurnButton());
    EXPECT_EQ(panel->LocationBox()->text(), "4 - 4");
    EXPECT_EQ(window->Selected().x, 4);
    // A name being typed is kept (the turn buttons take no focus, so the name box is never left).
    panel->NameBox()->setText(QStringLiteral("Iron Wall"));
    Click(panel->LaterTurnButton());
    EXPECT_EQ(panel->NameBox()->text(), "Iron Wall");
    EXPECT_EQ(Stored("SELECT Name FROM Unit WHERE UnitKey = ?", test::kIronGuard), "Iron Wall");
}

TEST_F(TroopPanelTest, DefaultOrdersTurnTheButtonRedAndCurrentOrdersShowOrdersActive) {
    UnitPanel* panel = Units();
    Select(panel, test::kSwiftRiders);
    ASSERT_EQ(panel->DefaultOrdersButton()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // The dialog of the default orders: a Wait order given.
    QString caption;
    // The order dialog is modal; this queued call runs inside it, records its caption, picks the
    // order with data 1 and confirms.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<OrderDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        caption = dialog->windowTitle();
        dialog->cboOrder1()->setCurrentIndex(dialog->cboOrder1()->findData(1));
        dialog->cmdOK()->click();
    });
    Click(panel->DefaultOrdersButton());
    EXPECT_EQ(caption, "Unit Default Orders");
    EXPECT_EQ(db().Scalar("SELECT StandingOrder1 FROM Unit WHERE UnitKey = ?", test::kSwiftRiders).AsInt(),
              1);
    EXPECT_EQ(panel->DefaultOrdersButton()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Current orders cleared from the map menu hide "Orders Active".
    ASSERT_TRUE(panel->ActiveLabel()->isVisible());
    // Called with false, as the map menu does when current orders are cleared.
    panel->CurrentOrdersChanged(false);
    EXPECT_FALSE(panel->ActiveLabel()->isVisible());
}

TEST_F(TroopPanelTest, TheMapMenuSelectsATroopInItsPanelsList) {
    // Skelde Raiders belong to another kingdom: the player's list has no row for them, and
    // SelectTroop refuses.
    EXPECT_EQ(Units()->ListIndexOfKey(test::kSkeldeRaiders), -1);
    EXPECT_FALSE(Units()->SelectTroop(test::kSkeldeRaiders));
    // A negative key names a character: it switches to the character panel and selects Ysolde
    // there; a positive key selects a unit.
    emit window->mnuMap()->TroopChosen(-test::kYsolde);
    EXPECT_EQ(window->VisiblePanel(), SidePanel::Character);
    EXPECT_EQ(Characters()->List()->currentItem()->text(), "Ysolde");
    EXPECT_EQ(Characters()->txtMana()->text(), "12");
    emit window->mnuMap()->TroopChosen(test::kTownWatch);
    EXPECT_EQ(window->VisiblePanel(), SidePanel::Unit);
    EXPECT_EQ(Units()->NameBox()->text(), "Town Watch");
    EXPECT_EQ(window->Selected().key, test::kTownWatch);
}

TEST_F(TroopPanelTest, APlayerWithoutTroopsSeesAnEmptyPanel) {
    // The panels are switched away and back so that the unit list is read again without Orm's
    // units.
    db().Exec("DELETE FROM Unit WHERE KingdomKey = ?", test::kOrm);
    window->ShowSidePanel(SidePanel::Character);
    window->ShowSidePanel(SidePanel::Unit);
    UnitPanel* panel = Units();
    EXPECT_EQ(panel->List()->count(), 0);
    // With nothing selected the panel shows key 0, an empty name and "Hold", and the map has no
    // selection; clicking the posture changes nothing.
    EXPECT_EQ(panel->KeyLabel()->text(), "# 0");
    EXPECT_EQ(panel->NameBox()->text(), "");
    EXPECT_EQ(panel->txtUnitOrder()->text(), "Hold");
    EXPECT_EQ(panel->ReportBox()->toPlainText(), "(Nothing to report.)");
    EXPECT_FALSE(window->Selected().Exists());
    EXPECT_FALSE(window->picMap()->SelectionFrame()->isVisible());
    Click(panel->lblUnitOrder());
    EXPECT_EQ(panel->txtUnitOrder()->text(), "Hold");
}

}  // namespace
}  // namespace skar::client
