// The record editors driven offscreen: what they show, what they store, and what they refuse.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "client/app/client_session.h"
#include "client/windows/frm_character.h"
#include "client/windows/frm_kingdom.h"
#include "client/windows/frm_player.h"
#include "client/windows/frm_race.h"
#include "client/windows/frm_unit.h"
#include "core/common/password.h"
#include "core/database/keys.h"
#include "tests/fixtures/game_fixture.h"

namespace skar::client {
namespace {

using test::RecordingUi;
using test::TempGame;

// A game of three kingdoms on a 10 x 8 map with four cities, three races and players 1, 2 and 4. The keys do
// not run in the order of the tables.
class RecordEditorTest : public testing::Test {
  protected:
    // Builds the world the editors load: three kingdoms, three races and three players inserted
    // out of key order, and four hexes set to terrain 22, which the kingdom editor later lists as
    // its four cities; the thrones of Orm, Vale and Thorn stand on three of them.
    void SetUp() override {
        game.AddGame(10, 8);
        for (auto [x, y] : {std::pair{2, 1}, {7, 2}, {3, 6}, {8, 6}})
            game.SetHex(x, y, {{"Terrain", 22}});
        game.Insert("Kingdom",
                    {{"KingdomKey", 6}, {"Name", "Orm"}, {"ThroneX", 2}, {"ThroneY", 1}, {"Alignment", 2}});
        game.Insert("Kingdom",
                    {{"KingdomKey", 2}, {"Name", "Vale"}, {"ThroneX", 7}, {"ThroneY", 2}, {"Alignment", 0}});
        game.Insert("Kingdom",
                    {{"KingdomKey", 4}, {"Name", "Thorn"}, {"ThroneX", 3}, {"ThroneY", 6}, {"Alignment", 1}});
        // The kingdom counter is set to the highest key inserted, 6.
        game.SetLastKey(keytype::kKingdom, 6);
        // The race alignments (Elves 0, Orcs 2, Men 1) decide which races the unit editor offers
        // for a kingdom of a given alignment.
        game.Insert("Race",
                    {{"RaceKey", 3}, {"Name", "Elves"}, {"Alignment", 0}, {"Attack", 3}, {"Defence", 2}});
        game.Insert("Race",
                    {{"RaceKey", 1}, {"Name", "Orcs"}, {"Alignment", 2}, {"Attack", 4}, {"Defence", 1}});
        game.Insert("Race",
                    {{"RaceKey", 5}, {"Name", "Men"}, {"Alignment", 1}, {"Attack", 2}, {"Defence", 2}});
        // Passwords are stored only as hashes; Cole is given none.
        game.Insert(
            "Player",
            {{"PlayerKey", 4}, {"Name", "Dara"}, {"KingdomKey", 4}, {"Password", HashPassword("Owl")}});
        game.Insert(
            "Player",
            {{"PlayerKey", 1}, {"Name", "Mira"}, {"KingdomKey", 6}, {"Password", HashPassword("Raven")}});
        game.Insert("Player", {{"PlayerKey", 2}, {"Name", "Cole"}, {"KingdomKey", 2}});
        // The player counter stands at 4 while key 3 is free, and the first added player fills
        // that gap.
        game.SetLastKey(keytype::kPlayer, 4);
        // Opens the test game, reads its map size, selects no current player and logs on as
        // administrator, so every editor opens with all its controls; one test drops back to an
        // ordinary player.
        client.OpenGame("Testgame");
        ReadGameSize(client.session());
        SetCurrentPlayer(client.session(), -1);
        client.session().SetAdministrator(true);
    }
    void TearDown() override {
        // The game is closed before the working directory captured when the fixture was built is
        // restored.
        client.CloseGame();
        std::filesystem::current_path(saved);
    }
    Db& db() { return client.session().db(); }
    template <class T>
    T* Field(QWidget& window, const char* name) {
        T* field = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }
    // Returns the texts of the record list in display order; the tests show that this order
    // follows the keys, not the order of insertion.
    static std::vector<std::string> Entries(const QListWidget* list) {
        std::vector<std::string> entries;
        for (int i = 0; i < list->count(); ++i)
            entries.push_back(list->item(i)->text().toStdString());
        return entries;
    }

    // Captured at construction, before SetUp runs.
    std::filesystem::path saved = std::filesystem::current_path();
    TempGame game;
    RecordingUi ui;
    // A fixed seed, so generated characters come out the same on every run.
    SeededRandom random{7};
    // Declared after game, ui and random, so those are constructed first, because the session is
    // built from them and from the game's parent folder.
    ClientSession client{ui, random, game.Folder().parent_path()};
};

TEST_F(RecordEditorTest, PlayersOneTwoAndFourGiveTheNewPlayerKeyThree) {
    // Opened with 0, as the administrator; the list starts on key 1, Mira.
    frmPlayer editor(client, 0);
    editor.show();
    EXPECT_EQ(editor.windowTitle().toStdString(), "Player");
    EXPECT_EQ(Entries(editor.lstRecords()), (std::vector<std::string>{"Mira", "Cole", "Dara"}));
    EXPECT_EQ(editor.SelectedKey(), 1);

    editor.cmdAdd()->click();
    // Add fills the gap with key 3, placed between Cole and Dara by its key.
    EXPECT_EQ(editor.SelectedKey(), 3);
    EXPECT_EQ(Field<QLabel>(editor, "lblPlayerKey")->text().toStdString(), "3");
    EXPECT_EQ(Field<QLineEdit>(editor, "txtName")->text().toStdString(), "(New Player)");
    EXPECT_EQ(Entries(editor.lstRecords()),
              (std::vector<std::string>{"Mira", "Cole", "(New Player)", "Dara"}));

    // Players 1, 2, 3 and 4: the next one comes from the counter.
    Field<QLineEdit>(editor, "txtName")->setText("Ewan");
    // The second Add first stores the renamed player 3, then takes key 5 from the counter, since
    // keys 1 to 4 are all in use.
    editor.cmdAdd()->click();
    EXPECT_EQ(editor.SelectedKey(), 5);
    EXPECT_EQ(db().Scalar("SELECT Name FROM Player WHERE PlayerKey = 3").AsText(), "Ewan");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(RecordEditorTest, PasswordIsNeverShownAndAnEmptyBoxKeepsIt) {
    frmPlayer editor(client, 0);
    editor.show();
    // The box never shows the stored hash and echoes its input as a password.
    auto* password = Field<QLineEdit>(editor, "txtPassword");
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    Field<QPlainTextEdit>(editor, "txtAddress")->setPlainText(QStringLiteral("Mill Lane 3\nOrmsby  "));
    // Moving to another record stores the current one: an empty password box leaves Mira's hash
    // alone, and the address is stored with CRLF line breaks and trailing blanks cut, so "Mill
    // Lane 3\nOrmsby  " becomes "Mill Lane 3\r\nOrmsby".
    editor.SelectRecord(2);  // stores Mira, password box left empty
    // The hash of "Raven" verifies against "raven", and later "Heron" against "HERON": the check
    // ignores case.
    EXPECT_TRUE(
        VerifyPassword(db().Scalar("SELECT Password FROM Player WHERE PlayerKey = 1").AsText(), "raven"));
    EXPECT_EQ(db().Scalar("SELECT Address FROM Player WHERE PlayerKey = 1").AsText(),
              "Mill Lane 3\r\nOrmsby");

    // A password with blanks around it could not be typed back at logon: refused, the editor stays.
    password->setText(QStringLiteral(" Heron "));
    Field<QComboBox>(editor, "cboKingdom")->setCurrentIndex(-1);  // no kingdom chosen: the kingdom stays
    Field<QCheckBox>(editor, "chkOnLine")->setChecked(true);
    ui.messages.clear();
    // The blank-edged password stops the whole store: the editor stays open, and the checked
    // OnLine box is not written either.
    editor.CloseEditor();
    EXPECT_TRUE(editor.isVisible());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "A password cannot begin or end with a blank. Please re-enter.");
    EXPECT_FALSE(db().Scalar("SELECT OnLine FROM Player WHERE PlayerKey = 2").AsBool());

    password->setText(QStringLiteral("Heron"));
    // Now the store goes through: the password is hashed, the kingdom stays 2 because no list
    // entry is chosen, and OnLine is set.
    editor.CloseEditor();
    EXPECT_FALSE(editor.isVisible());
    auto cole = db().QueryRow("SELECT * FROM Player WHERE PlayerKey = 2");
    EXPECT_TRUE(IsPasswordHash(cole->Text("Password")));
    EXPECT_TRUE(VerifyPassword(cole->Text("Password"), "HERON"));
    EXPECT_EQ(cole->Int("KingdomKey"), 2);
    EXPECT_TRUE(cole->Bool("OnLine"));
}

TEST_F(RecordEditorTest, BlankNameIsRefusedAndTheEditorStaysOnTheRecord) {
    frmPlayer editor(client, 0);
    editor.show();
    Field<QLineEdit>(editor, "txtName")->setText(QStringLiteral("   "));
    // Moving away is refused; the selection stays on player 1 and row 0.
    editor.SelectRecord(4);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Please enter a name");
    EXPECT_EQ(ui.messages[0].title, "Save Details");
    EXPECT_EQ(ui.messages[0].icon, Icon::Warning);
    EXPECT_EQ(editor.SelectedKey(), 1);
    EXPECT_EQ(editor.lstRecords()->currentRow(), 0);

    editor.CloseEditor();  // refused again: the editor stays open
    EXPECT_TRUE(editor.isVisible());
    // Mira's name is unchanged, since neither refused attempt stored anything.
    EXPECT_EQ(db().Scalar("SELECT Name FROM Player WHERE PlayerKey = 1").AsText(), "Mira");
}

TEST_F(RecordEditorTest, DeleteAsksAndNoChangesNothing) {
    frmPlayer editor(client, 0);
    editor.show();
    editor.SelectRecord(2);
    editor.cmdDelete()->click();  // the script answers No
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Delete player Cole. Are you sure?");
    EXPECT_EQ(ui.messages[0].title, "Delete Player");
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Player").AsInt(), 3);

    ui.answers.push_back(Answer::Yes);
    // With Yes, Cole is deleted and the selection falls back to Mira, key 1.
    editor.cmdDelete()->click();
    EXPECT_EQ(Entries(editor.lstRecords()), (std::vector<std::string>{"Mira", "Dara"}));
    EXPECT_EQ(editor.SelectedKey(), 1);
}

TEST_F(RecordEditorTest, PlayerDetailsStoreOnlyTheLoggedOnPlayersOwnRecord) {
    // Logged on as player 2 without administrator rights; the editor is opened with 1.
    SetCurrentPlayer(client.session(), 2);
    client.session().SetAdministrator(false);
    frmPlayer editor(client, 1);
    editor.show();
    EXPECT_TRUE(editor.cmdAdd()->isHidden());
    EXPECT_TRUE(editor.cmdDelete()->isHidden());
    EXPECT_FALSE(Field<QComboBox>(editor, "cboKingdom")->isEnabled());
    EXPECT_FALSE(Field<QCheckBox>(editor, "chkOnLine")->isEnabled());

    // Another player's record can be looked at only.
    EXPECT_TRUE(Field<QLineEdit>(editor, "txtName")->isReadOnly());
    // Player 1's record is read-only, so the edited name is dropped when the selection moves.
    Field<QLineEdit>(editor, "txtName")->setText(QStringLiteral("Mirabel"));
    editor.SelectRecord(2);
    EXPECT_EQ(db().Scalar("SELECT Name FROM Player WHERE PlayerKey = 1").AsText(), "Mira");

    EXPECT_FALSE(Field<QLineEdit>(editor, "txtName")->isReadOnly());
    Field<QLineEdit>(editor, "txtName")->setText(QStringLiteral("Cole Harte"));
    // The e-mail is stored with its surrounding blanks trimmed; kingdom and OnLine keep their
    // values because their controls are disabled.
    Field<QLineEdit>(editor, "txtEmail")->setText(QStringLiteral(" cole@example.org "));
    editor.CloseEditor();
    auto cole = db().QueryRow("SELECT * FROM Player WHERE PlayerKey = 2");
    EXPECT_EQ(cole->Text("Name"), "Cole Harte");
    EXPECT_EQ(cole->Text("eMail"), "cole@example.org");
    EXPECT_EQ(cole->Int("KingdomKey"), 2);
    EXPECT_FALSE(cole->Bool("OnLine"));
}

TEST_F(RecordEditorTest, ThroneTakenFromAnotherKingdomKeepsTheEditorOpenUntilItHasOne) {
    frmKingdom editor(client);
    editor.show();
    auto* location = Field<QComboBox>(editor, "cboLocation");
    // There is one entry per city hex, the first at (2,1); the list is enabled here, and the next
    // test shows it locked at turn 2.
    ASSERT_EQ(location->count(), 4);
    EXPECT_EQ(location->itemText(0).toStdString(), "City at 2 - 1");
    EXPECT_TRUE(location->isEnabled());
    editor.SelectRecord(2);
    EXPECT_EQ(location->currentText().toStdString(), "City at 7 - 2");
    // Vale's throne city shows as selected.
    EXPECT_EQ(Field<QLabel>(editor, "lblTerritory")->text().toStdString(), "Territory: 0");

    // Vale takes Orm's throne.
    location->setCurrentIndex(location->findText(QStringLiteral("City at 2 - 1")));
    // Taking Orm's city stores the change: Orm's throne becomes -1 and the location at (2,1)
    // becomes Vale's, but Orm is then left without a throne, so the editor warns and stays open.
    editor.CloseEditor();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Kingdom Orm does not have a throne.");
    EXPECT_EQ(ui.messages[0].title, "Edit Kingdoms");
    EXPECT_EQ(ui.messages[0].icon, Icon::Warning);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(db().Scalar("SELECT ThroneX FROM Kingdom WHERE KingdomKey = 6").AsInt(), -1);
    EXPECT_EQ(db().Scalar("SELECT KingdomKey FROM Location WHERE X = 2 AND Y = 1").AsInt(), 2);

    // Orm has no throne, so its list shows no selection until a free city is chosen.
    editor.SelectRecord(6);
    EXPECT_EQ(location->currentIndex(), -1);
    location->setCurrentIndex(location->findText(QStringLiteral("City at 8 - 6")));
    editor.CloseEditor();
    EXPECT_FALSE(editor.isVisible());
    // The close succeeds with no further message.
    EXPECT_EQ(ui.messages.size(), 1u);
    // ThroneX * 100 + ThroneY packs both coordinates into one value: (8,6) gives 806.
    EXPECT_EQ(db().Scalar("SELECT ThroneX * 100 + ThroneY FROM Kingdom WHERE KingdomKey = 6").AsInt(), 806);
}

TEST_F(RecordEditorTest, AfterTheFirstTurnTheThroneListIsLockedAndAFallenCapitalDoesNotHoldTheEditor) {
    // From turn 2 the location list is disabled, and kingdom 4 having no throne no longer keeps
    // the editor open.
    db().Exec("UPDATE Game SET Turn = 2");
    db().Exec("UPDATE Kingdom SET ThroneX = -1, ThroneY = -1 WHERE KingdomKey = 4");
    frmKingdom editor(client);
    editor.show();
    EXPECT_FALSE(Field<QComboBox>(editor, "cboLocation")->isEnabled());
    Field<QLineEdit>(editor, "txtGold")->setText(QStringLiteral("1500"));
    editor.CloseEditor();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(ui.messages.empty());
    // The editor opens on Vale, key 2, and its gold is stored on close.
    EXPECT_EQ(db().Scalar("SELECT Gold FROM Kingdom WHERE KingdomKey = 2").AsInt(), 1500);
}

TEST_F(RecordEditorTest, CharacterSetIsAddedAtTheThroneAfterTheQuestion) {
    frmKingdom editor(client);
    editor.show();
    editor.SelectRecord(2);
    // One scripted Yes answers the question below; later questions get No.
    ui.answers.push_back(Answer::Yes);
    editor.CreateCharacters();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Create a set of characters for this kingdom. Are you sure?");
    EXPECT_EQ(ui.messages[0].title, "Add Character Set");
    // Four characters are placed on Vale's throne hex (7,2).
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Character WHERE KingdomKey = 2 AND X = 7 AND Y = 2").AsInt(),
              4);
    // Vale is good: no evil race.
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Character WHERE RaceKey = 1").AsInt(), 0);
    // The count label is refreshed after the set is added.
    EXPECT_EQ(Field<QLabel>(editor, "lblCharacters")->text().toStdString(), "Characters: 4");

    editor.CreateCharacters();  // No
    // A kingdom that already has characters is asked a different question; with No, nothing is
    // added.
    EXPECT_EQ(ui.messages[1].text, "This kingdom already has some characters. Are you sure?");
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Character").AsInt(), 4);
}

TEST_F(RecordEditorTest, ACharacterSetNeedsAThroneOnTheMap) {
    db().Exec("UPDATE Kingdom SET ThroneX = -1, ThroneY = -1 WHERE KingdomKey = 4");
    frmKingdom editor(client);
    editor.show();
    editor.SelectRecord(4);
    // Without a throne the editor explains the problem instead of asking, and creates nothing.
    editor.CreateCharacters();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "This kingdom has no throne on the map. Choose the city of its throne first.");
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Character").AsInt(), 0);
}

TEST_F(RecordEditorTest, RaceDataOnlyShowsTheRaces) {
    // Opened with true, the race editor only shows records: Add and Delete are hidden, the texts
    // read-only, the lists disabled, and the records listed in key order.
    frmRace viewer(client, true);
    viewer.show();
    EXPECT_TRUE(viewer.cmdAdd()->isHidden());
    EXPECT_TRUE(viewer.cmdDelete()->isHidden());
    EXPECT_TRUE(Field<QLineEdit>(viewer, "txtName")->isReadOnly());
    EXPECT_TRUE(Field<QLineEdit>(viewer, "txtAttack")->isReadOnly());
    EXPECT_FALSE(Field<QComboBox>(viewer, "cboMoveAir")->isEnabled());
    EXPECT_EQ(Entries(viewer.lstRecords()), (std::vector<std::string>{"Orcs", "Elves", "Men"}));
    Field<QLineEdit>(viewer, "txtName")->setText(QStringLiteral("Goblins"));
    // Closing stores nothing, so the typed name is lost.
    viewer.CloseEditor();
    EXPECT_EQ(db().Scalar("SELECT Name FROM Race WHERE RaceKey = 1").AsText(), "Orcs");
}

TEST_F(RecordEditorTest, RaceEditorShowsNotAllowedAndStoresTheModifiers) {
    // These stored values lie outside the list's plain modifiers, and each must still come up with
    // a matching entry.
    db().Exec("UPDATE Race SET MoveCavalry = -99, MoveNavy = -6, Habitat1 = -1 WHERE RaceKey = 3");
    frmRace editor(client, false);
    editor.show();
    editor.SelectRecord(3);
    auto* cavalry = Field<QComboBox>(editor, "cboMoveCavalry");
    // -99 shows as "(NA)", -6 as " -06", and a Habitat1 of -1 as "(Anywhere)".
    EXPECT_EQ(cavalry->currentText().toStdString(), "(NA)");
    EXPECT_EQ(Field<QComboBox>(editor, "cboMoveNavy")->currentText().toStdString(), " -06");
    EXPECT_EQ(Field<QComboBox>(editor, "cboHabitat1")->currentText().toStdString(), "(Anywhere)");
    // Chooses the cavalry entry whose data is 2 and the Forest terrain class; both are stored on
    // close.
    cavalry->setCurrentIndex(cavalry->findData(2));
    Field<QComboBox>(editor, "cboTerrain")
        ->setCurrentIndex(Field<QComboBox>(editor, "cboTerrain")->findText(QStringLiteral("Forest")));
    editor.CloseEditor();
    auto elves = db().QueryRow("SELECT * FROM Race WHERE RaceKey = 3");
    EXPECT_EQ(elves->Int("MoveCavalry"), 2);
    EXPECT_EQ(elves->Int("MoveNavy"), -6);
    EXPECT_EQ(elves->Int("Terrain"), terrainclass::kForest);

    game.Insert("Unit", {{"UnitKey", 8}, {"RaceKey", 1}, {"Name", "Grunts"}});
    game.Insert("Character", {{"CharacterKey", 9}, {"RaceKey", 1}, {"Name", "Skarg"}});
    frmRace again(client, false);
    again.show();
    again.SelectRecord(1);
    // Orcs are used by a unit and a character, so the delete question mentions units and
    // characters; no Yes is scripted, so the answer is No.
    again.cmdDelete()->click();
    EXPECT_EQ(ui.messages.back().text,
              "Delete Race Orcs and all units and characters of that race. Are you sure?");
    EXPECT_EQ(ui.messages.back().title, "Delete Race");
}

TEST_F(RecordEditorTest, UnitRacesFollowTheKingdomAndANewTypeGetsNewValues) {
    // Unit 12 belongs to Vale, with Elves, type 1, and its own Movement, Attack and Defence, which
    // the new type replaces.
    game.Insert("Unit", {{"UnitKey", 12},
                         {"Name", "Wardens"},
                         {"KingdomKey", 2},
                         {"RaceKey", 3},
                         {"TroopType", 1},
                         {"Number", 200},
                         {"X", 4},
                         {"Y", 4},
                         {"Movement", 4},
                         {"Attack", 7},
                         {"Defence", 5}});
    frmUnit editor(client);
    editor.show();
    auto* race = Field<QComboBox>(editor, "cboRace");
    auto races = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < race->count(); ++i)
            names.push_back(race->itemText(i).toStdString());
        return names;
    };
    // Vale (alignment 0) is offered Elves (0) and Men (1), not Orcs (2); Orm (2) below gets Orcs
    // and Men, not Elves.
    EXPECT_EQ(races(), (std::vector<std::string>{"Elves", "Men"}));  // Vale is good
    EXPECT_EQ(race->currentText().toStdString(), "Elves");
    auto* kingdom = Field<QComboBox>(editor, "cboKingdom");
    kingdom->setCurrentIndex(kingdom->findData(6));  // Orm is evil
    EXPECT_EQ(races(), (std::vector<std::string>{"Orcs", "Men"}));

    race->setCurrentIndex(race->findText(QStringLiteral("Orcs")));
    auto* type = Field<QComboBox>(editor, "cboTroopType");
    type->setCurrentIndex(type->findText(QStringLiteral("Mounted")));
    Field<QLineEdit>(editor, "txtX")->setText(QStringLiteral("40"));  // beyond the map: its last column
    // Changing to Mounted, type 2, recomputes Movement, Attack and Defence from the new type and
    // the Orcs race instead of keeping 4, 7 and 5.
    editor.CloseEditor();
    auto unit = db().QueryRow("SELECT * FROM Unit WHERE UnitKey = 12");
    EXPECT_EQ(unit->Int("KingdomKey"), 6);
    EXPECT_EQ(unit->Int("RaceKey"), 1);
    EXPECT_EQ(unit->Int("TroopType"), 2);
    EXPECT_EQ(unit->Int("X"), 9);
    EXPECT_EQ(unit->Int("Movement"), 8);
    EXPECT_EQ(unit->Int("Attack"), 8);   // 20 x 4 / 10
    EXPECT_EQ(unit->Int("Defence"), 2);  // 15 x 1 / 10 = 1.5
}

TEST_F(RecordEditorTest, UnlockAsksThenClearsOrdersAndSaysSo) {
    // Ilsa is the only character, so the editor opens on her, with an order, an attachment to unit
    // 12 and MoveMode 5.
    game.Insert("Character", {{"CharacterKey", 5},
                              {"Name", "Ilsa"},
                              {"KingdomKey", 4},
                              {"RaceKey", 5},
                              {"Order1", 4},
                              {"AttachedTo", 12},
                              {"MoveMode", 5}});
    frmCharacter editor(client);
    editor.show();
    ui.answers.push_back(Answer::Yes);
    // The scripted Yes answers the YesNo question; the unlock then reports itself in a second,
    // information message.
    editor.cmdUnlock()->click();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Unlock Character Ilsa, this will clear orders and detach. Are you sure?");
    EXPECT_EQ(ui.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(ui.messages[1].text, "Character Ilsa unlocked");
    EXPECT_EQ(ui.messages[1].title, "Unlock Character");
    EXPECT_EQ(ui.messages[1].icon, Icon::Information);
    // The three columns were 4, 12 and 5; a sum of 0 checks that all of them were cleared.
    EXPECT_EQ(db().Scalar("SELECT Order1 + AttachedTo + MoveMode FROM Character").AsInt(), 0);
}

}  // namespace
}  // namespace skar::client
