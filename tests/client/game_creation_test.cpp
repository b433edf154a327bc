// The game master's dialogs for a game as a whole, driven offscreen: the new-game dialog with its three
// kinds of world, Game Options and the view options.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "client/app/client_session.h"
#include "client/app/game_commands.h"
#include "client/windows/frm_game.h"
#include "client/windows/frm_main.h"
#include "client/windows/frm_new.h"
#include "client/windows/frm_options.h"
#include "client/windows/frm_password.h"
#include "core/common/password.h"
#include "core/database/preferences.h"
#include "core/database/schema.h"
#include "core/turnfiles/turn_file.h"
#include "tests/fixtures/game_fixture.h"

namespace skar::client {
namespace {

namespace fs = std::filesystem;
using test::RecordingUi;
using test::TempGame;

// A programs folder with skar0.dat and the game "Old" (turn 3, a 24 x 22 map of forest, one zone).
class NewGameDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        old.AddGame(24, 22, 2, 3);
        old.Insert("Zone", {{"ZoneKey", 5}});
        old.Insert("Race", {{"RaceKey", 1}, {"Alignment", 0}, {"Terrain", -1}});
        old.db().Exec("UPDATE Location SET ZoneKey = 5 WHERE X < 4");
        EnsureEmptyDatabase(programs);
        MostRecentlyUsed{}.Write();
    }
    // Closes the game before restoring the working directory, because creating a game moves the
    // current path into the new game's folder.
    void TearDown() override {
        client.CloseGame();
        fs::current_path(saved);
    }
    // Each box is set as text, so blank, too-small and too-large sizes all reach the dialog's own
    // checks. The game is chosen by its visible text, and a name that is not listed gives index
    // -1, which leaves no game selected.
    void Fill(frmNew& dialog, const char* name, const char* password, const char* confirm, const char* game,
              const char* width, const char* height) {
        dialog.txtName()->setText(QString::fromLatin1(name));
        dialog.txtPassword()->setText(QString::fromLatin1(password));
        dialog.txtConfirm()->setText(QString::fromLatin1(confirm));
        dialog.cboGame()->setCurrentIndex(dialog.cboGame()->findText(QString::fromLatin1(game)));
        dialog.txtX()->setText(QString::fromLatin1(width));
        dialog.txtY()->setText(QString::fromLatin1(height));
    }

    // The members are built in the order they are declared, and that order matters. The directory
    // is saved before any test moves it, programs needs old to exist, and client takes ui, random
    // and programs, so it comes last.
    fs::path saved = fs::current_path();
    TempGame old{"Old"};
    // Games live as sibling folders under the parent of Old's folder, and the dialog lists and
    // creates games there.
    fs::path programs = old.Folder().parent_path();
    RecordingUi ui;
    SeededRandom random{5};
    ClientSession client{ui, random, programs};
};

// The games list offers only folders that hold a database, after a "(No)" entry that stands for a
// blank map.
TEST_F(NewGameDialogTest, OffersTheGamesAndTheLandTerrainsSorted) {
    // A folder without a database, which must not appear among the games.
    fs::create_directory(programs / "notes");
    frmNew dialog(client);
    ASSERT_EQ(dialog.cboGame()->count(), 2);
    EXPECT_EQ(dialog.cboGame()->itemText(0), "(No)");
    EXPECT_EQ(dialog.cboGame()->currentText(), "(No)");
    EXPECT_EQ(dialog.cboGame()->itemText(1), "Old");
    QComboBox* terrain = dialog.cboTerrain();
    EXPECT_EQ(terrain->count(), 28);  // "(None)" and the codes 0 to 19 and 22 to 28
    EXPECT_EQ(terrain->currentText(), "(None)");
    EXPECT_EQ(terrain->currentData().toInt(), -1);
    // Starts at 2 so that the first pair compared is items 1 and 2. "(None)" stays at index 0,
    // outside the alphabetical order.
    for (int i = 2; i < terrain->count(); ++i)
        EXPECT_LT(QString::compare(terrain->itemText(i - 1), terrain->itemText(i), Qt::CaseInsensitive), 0);
    EXPECT_EQ(terrain->findData(20), -1);
    EXPECT_EQ(terrain->findData(21), -1);
}

// Each case gets a fresh dialog and must produce exactly one "New Game" message, with nobody
// logged on afterwards. The cases cover a name of blanks (trimmed to nothing), a password with a
// trailing blank, widths 19 and 121 against 20 to 120, height 131 against 20 to 130, an existing
// game name and a name with a path separator.
TEST_F(NewGameDialogTest, RefusesWhatCannotMakeAGame) {
    struct Case {
        const char *name, *password, *confirm, *game, *width, *height, *message;
    };
    const Case cases[] = {
        {"   ", "a", "a", "(No)", "40", "40", "Please enter a unique name for this game."},
        {"Ash", "", "", "(No)", "40", "40", "Please enter a password for this game."},
        {"Ash", "a", "b", "(No)", "40", "40",
         "The password was not correctly verified. Please re-enter both."},
        {"Ash", "ash ", "ash ", "(No)", "40", "40",
         "A password cannot begin or end with a blank. Please re-enter."},
        {"Ash", "a", "a", "(No)", "19", "40", "The width must be between 20 and 120. Please re-enter."},
        {"Ash", "a", "a", "(No)", "121", "40", "The width must be between 20 and 120. Please re-enter."},
        {"Ash", "a", "a", "(No)", "20", "131", "The height must be between 20 and 130. Please re-enter."},
        {"Old", "a", "a", "(No)", "20", "20", "Could not create game. Please select another name"},
        {"a/b", "a", "a", "(No)", "20", "20", "Could not create game. Please select another name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        frmNew dialog(client);
        Fill(dialog, c.name, c.password, c.confirm, c.game, c.width, c.height);
        // Cleared after Fill, so that only the messages raised by Confirm are counted.
        ui.messages.clear();
        dialog.Confirm();
        EXPECT_FALSE(dialog.Created());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].title, "New Game");
        // Stays 0, the key seen before anyone logs on; a successful creation would make it -1.
        EXPECT_EQ(client.session().CurrentPlayerKey(), 0);
    }
    // A refusal leaves nothing on disk, and Old is still the only game.
    EXPECT_FALSE(fs::exists(programs / "Ash"));
    EXPECT_EQ(GameFolders(programs), (std::vector<std::string>{"Old"}));
}

// The dialog shows the trimmed name, the session logs on as administrator (key -1) and the working
// directory becomes the new game's folder.
TEST_F(NewGameDialogTest, ANewMapIsMadeUnderTheTrimmedNameAndTheAdministratorLoggedOn) {
    frmNew dialog(client);
    Fill(dialog, "  Iron Crown  ", "Stag", "Stag", "(No)", "20", "20");
    dialog.cboTerrain()->setCurrentIndex(dialog.cboTerrain()->findText("Plain"));
    dialog.Confirm();
    ASSERT_TRUE(dialog.Created());
    EXPECT_EQ(dialog.txtName()->text(), "Iron Crown");
    Session& session = client.session();
    EXPECT_EQ(client.OpenGameName(), "Iron Crown");
    EXPECT_EQ(session.GameName(), "Iron Crown");
    EXPECT_EQ(session.CurrentPlayerKey(), -1);
    EXPECT_TRUE(session.IsAdministrator());
    EXPECT_EQ(fs::current_path(), programs / "Iron Crown");
    // A 20 x 20 map gives 400 locations, and every one of them has the chosen terrain, Plain,
    // which the query counts as Terrain = 0.
    EXPECT_EQ(session.db().Scalar("SELECT COUNT(*) FROM Location WHERE Terrain = 0").AsInt(), 400);
    // Game.X holds the largest column index: width 20 minus 1 gives 19.
    EXPECT_EQ(session.db().Scalar("SELECT X FROM Game").AsInt(), 19);
    // The most recently used record now names the new game and "(Administrator)", so the logon
    // dialog can select them next time.
    EXPECT_EQ(MostRecentlyUsed::Read().game, "Iron Crown");
    EXPECT_EQ(MostRecentlyUsed::Read().player, "(Administrator)");
}

// Both bounds, 120 and 130, are accepted, and the largest row index is 130 - 1 = 129.
TEST_F(NewGameDialogTest, TheLargestBlankMapAndACopyThatIgnoresTheSizeBoxes) {
    frmNew largest(client);
    Fill(largest, "Vast", "a", "a", "(No)", "120", "130");
    largest.Confirm();
    ASSERT_TRUE(largest.Created());
    EXPECT_EQ(client.session().db().Scalar("SELECT COUNT(*) FROM Location").AsInt(), 0);  // painted later
    EXPECT_EQ(client.session().MapMaxY(), 129);

    frmNew copy(client);
    // Width 5 and a blank height would be refused for a blank map. They pass here because choosing
    // Old disables the size boxes and the copy takes its size from Old.
    Fill(copy, "Second Age", "a", "a", "Old", "5", "");
    EXPECT_FALSE(copy.txtX()->isEnabled());
    copy.Confirm();
    ASSERT_TRUE(copy.Created());
    Db& db = client.session().db();
    // The copy starts again at turn 0, although Old is at turn 3.
    EXPECT_EQ(db.Scalar("SELECT Turn FROM Game").AsInt(), 0);
    // Old is 24 columns wide, so the largest X is 23.
    EXPECT_EQ(client.session().MapMaxX(), 23);
    // The copy keeps Old's zone 5 and gives it a population, the sum of its good and evil counts.
    EXPECT_GT(db.Scalar("SELECT PopulationGood + PopulationEvil FROM Zone WHERE ZoneKey = 5").AsInt(), 0);
}

// Checking the world frame turns off the terrain choice. After a refusal the same dialog stays
// usable, and a second Confirm with fewer kingdoms succeeds.
TEST_F(NewGameDialogTest, AGeneratedWorldComesWithItsStartFilesAndASummary) {
    frmNew dialog(client);
    Fill(dialog, "Wild", "a", "a", "(No)", "32", "26");
    dialog.fraWorld()->setChecked(true);
    EXPECT_FALSE(dialog.cboTerrain()->isEnabled());
    dialog.spnKingdoms()->setValue(16);
    dialog.txtSeed()->setText("11");
    dialog.Confirm();  // too many kingdoms for the map
    EXPECT_FALSE(dialog.Created());
    // The refusal message names the kingdom count that did not fit the 32 x 26 map.
    EXPECT_NE(ui.messages.back().text.find("too small for 16 kingdoms"), std::string::npos);

    dialog.spnKingdoms()->setValue(2);
    dialog.Confirm();
    ASSERT_TRUE(dialog.Created());
    EXPECT_TRUE(client.session().IsAdministrator());
    EXPECT_EQ(client.session().db().Scalar("SELECT COUNT(*) FROM Kingdom").AsInt(), 2);
    EXPECT_TRUE(fs::exists(programs / "Wild" / "Start.dat"));
    // One results file for each generated player, keys 1 and 2 here, named by TurnFileName for
    // turn 0.
    for (int32_t player : {1, 2})
        EXPECT_TRUE(fs::exists(programs / "Wild" / TurnFileName("Wild", 0, player, kResultsEnding)));
    EXPECT_EQ(ui.reportTitle, "New Game - Wild");
    ASSERT_GE(ui.report.size(), 5u);
    // The summary's first line repeats the size, the kind of world and the seed typed above.
    EXPECT_EQ(ui.report[0], "World: 32 x 26, continents, seed 11.");
    EXPECT_EQ(ui.report.back(),
              "Send each player who plays by files Start.dat and his results file of turn 0.");
}

TEST_F(NewGameDialogTest, NewGameFromTheLogonDialogThatMakesNoGameEndsLikeCancel) {
    frmPassword logon(client);
    bool asked = false;
    // The handler's false return tells the logon dialog that no game was made, and the dialog then
    // closes as if cancelled.
    logon.SetNewGameHandler([&] {
        asked = true;
        return false;
    });
    logon.cmdNewGame()->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(logon.result(), QDialog::Rejected);
    EXPECT_EQ(client.session().CurrentPlayerKey(), 0);
}

// Game Options on a game at turn 3 whose casualty rate was set to 200.
class GameOptionsTest : public testing::Test {
  protected:
    // A 4 x 4 game at turn 3 with the hashed password "Oak". It is opened as the administrator,
    // user -1, so game options are saved under User = -1.
    void SetUp() override {
        game.AddGame(4, 4, 0, 3);
        game.db().Exec("UPDATE Game SET Password = ?", HashPassword("Oak"));
        client.OpenGame("Testgame");
        SetCurrentPlayer(client.session(), -1);
        client.session().SetAdministrator(true);
        // A non-default casualty rate, so the tests can tell stored values from defaults.
        SaveGameOption(client.session(), pref::kCasualtyRate, 200.0);
    }
    void TearDown() override {
        client.CloseGame();
        fs::current_path(saved);
    }
    // Reads the administrator's stored option back as text, which is the form the tests compare.
    std::string Stored(int16_t preference) {
        return client.session()
            .db()
            .Scalar("SELECT Value FROM Preference WHERE User = -1 AND Preference = ?", preference)
            .AsText();
    }

    fs::path saved = fs::current_path();
    TempGame game;
    RecordingUi ui;
    SeededRandom random{1};
    ClientSession client{ui, random, game.Folder().parent_path()};
};

// The rate comes from the stored option and the other boxes show defaults. The password boxes stay
// empty even though the game has a password.
TEST_F(GameOptionsTest, ShowsTheOptionsButNeverThePassword) {
    frmGame dialog(client);
    EXPECT_EQ(dialog.txtCasualties()->text(), "200");
    EXPECT_EQ(dialog.txtWounds()->text(), "3");
    EXPECT_EQ(dialog.txtStorm()->text(), "50");
    EXPECT_FALSE(dialog.chkAlign()->isChecked());
    EXPECT_TRUE(dialog.txtPassword()->text().isEmpty());
    EXPECT_TRUE(dialog.txtConfirm()->text().isEmpty());
    // Four characters fit the top casualty rate of 500; recruit attempts take a single digit.
    EXPECT_EQ(dialog.txtCasualties()->maxLength(), 4);
    EXPECT_EQ(dialog.txtRecruit()->maxLength(), 1);
}

// Rates just outside each range, 5 and 501 against 10 to 500 and 0 and 11 against 1 to 10, are
// refused, as are passwords that differ or that begin with a blank.
TEST_F(GameOptionsTest, RefusesRatesOutsideTheirRangesAndUnverifiedPasswords) {
    struct Case {
        const char *casualties, *wounds, *password, *confirm, *message;
    };
    const Case cases[] = {
        {"5", "3", "", "", "The combat casualty rate is outside the range of 10% to 500%."},
        {"501", "3", "", "", "The combat casualty rate is outside the range of 10% to 500%."},
        {"100", "0", "", "", "The character wounds is outside the range of 1 to 10%."},
        {"100", "11", "", "", "The character wounds is outside the range of 1 to 10%."},
        {"100", "3", "Elm", "elm ", "The password was not correctly verified. Please re-enter both."},
        {"100", "3", " Elm", " Elm", "A password cannot begin or end with a blank. Please re-enter."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        frmGame dialog(client);
        dialog.txtCasualties()->setText(QString::fromLatin1(c.casualties));
        dialog.txtWounds()->setText(QString::fromLatin1(c.wounds));
        dialog.txtPassword()->setText(QString::fromLatin1(c.password));
        dialog.txtConfirm()->setText(QString::fromLatin1(c.confirm));
        ui.messages.clear();
        dialog.Confirm();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].title, "Game Options");
    }
    // No refused dialog wrote anything: the rate is still the 200 from SetUp.
    EXPECT_EQ(Stored(pref::kCasualtyRate), "200");
}

// The upper bounds 500 and 10 are accepted. Empty password boxes leave the stored hash exactly as
// it was.
TEST_F(GameOptionsTest, StoresTheOptionsForTheAdministratorAndKeepsAnUntypedPassword) {
    const std::string password = client.session().db().Scalar("SELECT Password FROM Game").AsText();
    {
        frmGame dialog(client);
        dialog.txtCasualties()->setText("500");
        dialog.txtWounds()->setText("10");
        dialog.txtRecruit()->setText("4");
        // A blank box is stored as 0 rather than refused.
        dialog.txtPlague()->setText("");
        dialog.chkAlign()->setChecked(true);
        dialog.Confirm();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Stored(pref::kCasualtyRate), "500");
    EXPECT_EQ(Stored(pref::kMaximumWounds), "10");
    EXPECT_EQ(Stored(pref::kRecruitAttempts), "4");
    EXPECT_EQ(Stored(pref::kPlagueChance), "0");
    // A checked box is stored as "-1".
    EXPECT_EQ(Stored(pref::kAlignInfluence), "-1");
    EXPECT_EQ(client.session().db().Scalar("SELECT Password FROM Game").AsText(), password);

    frmGame again(client);
    again.txtPassword()->setText("Birch");
    again.txtConfirm()->setText("Birch");
    again.Confirm();
    const std::string stored = client.session().db().Scalar("SELECT Password FROM Game").AsText();
    // The test expects the lower-case "birch" to verify against the stored hash of "Birch", and
    // the old password "Oak" to stop working.
    EXPECT_TRUE(VerifyPassword(stored, "birch"));
    EXPECT_FALSE(VerifyPassword(stored, "Oak"));
}

// The view options of a player.
class ViewOptionsTest : public testing::Test {
  protected:
    // Player 2 of kingdom 1, so the view options are stored under User 2. ReadGameSize loads the
    // map size for the session.
    void SetUp() override {
        game.AddGame(6, 5, 0, 2);
        game.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Orm"}});
        game.Insert("Player", {{"PlayerKey", 2}, {"Name", "Mira"}, {"KingdomKey", 1}, {"OnLine", true}});
        client.OpenGame("Testgame");
        client.session().SetGameName("Testgame");
        SetCurrentPlayer(client.session(), 2);
        ReadGameSize(client.session());
    }
    void TearDown() override {
        client.CloseGame();
        fs::current_path(saved);
    }
    // Reads the current user's preference, or its default when none is stored.
    PreferenceValue Preference(int16_t number) { return GetPreference(client.session(), number); }

    fs::path saved = fs::current_path();
    TempGame game;
    RecordingUi ui;
    SeededRandom random{1};
    ClientSession client{ui, random, game.Folder().parent_path()};
};

// Lengths are rounded to whole numbers and capped: 40000 becomes 32000. The font size 30 is capped
// at 24.
TEST_F(ViewOptionsTest, LengthsAreWholeAndCappedAndTheFontSizeToo) {
    frmOptions dialog(client);
    EXPECT_EQ(dialog.txtBefore()->text(), "20");
    EXPECT_EQ(dialog.txtAfter()->text(), "100");
    EXPECT_TRUE(dialog.CheckBoxOf(pref::kMapTips)->isChecked());
    EXPECT_FALSE(dialog.CheckBoxOf(pref::kAutoSaveOnExit)->isChecked());
    dialog.txtBefore()->setText("40000");
    dialog.txtAfter()->setText("2.5");
    dialog.txtSighting()->setText("3.5");
    dialog.txtFontSize()->setText("30");
    dialog.CheckBoxOf(pref::kAutoSaveOnExit)->setChecked(true);
    dialog.CheckBoxOf(pref::kMapTips)->setChecked(false);
    dialog.Confirm();
    EXPECT_EQ(Preference(pref::kTrailLength).AsInt(), 32000);
    EXPECT_EQ(Preference(pref::kPlotLength).AsInt(), 2);  // halves to even
    // 3.5 goes up to 4, the even neighbour, while 2.5 goes down to 2.
    EXPECT_EQ(Preference(pref::kOldestSightings).AsInt(), 4);
    EXPECT_EQ(Preference(pref::kReportFontSize).AsDouble(), 24);
    EXPECT_TRUE(Preference(pref::kAutoSaveOnExit).AsBool());
    EXPECT_FALSE(Preference(pref::kMapTips).AsBool());
    // The options are the player's own.
    EXPECT_EQ(client.session().db().Scalar("SELECT COUNT(*) FROM Preference WHERE User <> 2").AsInt(), 0);
}

// Turning on saving of map graphics makes show() write the base map cache. The navigator image is
// kept to prove it gets redrawn.
TEST_F(ViewOptionsTest, ClosingAppliesTheOptionsToTheMapAndThePanels) {
    SavePreference(client.session(), pref::kSaveMapGraphics, true);
    frmMain window(client);
    window.show();
    EXPECT_TRUE(fs::exists(map::kBaseMapCache));
    // A report box that exists only under the object name txtUnitReport; the test expects it to
    // take the new font size.
    auto* report = new QPlainTextEdit(&window);
    report->setObjectName("txtUnitReport");
    const QImage navigator = window.Painter().Navigator();

    // Queued with a zero delay, so it runs inside the modal loop that the menu trigger below
    // enters. Without it, trigger would wait on a dialog that nobody closes.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<frmOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->CheckBoxOf(pref::kSaveMapGraphics)->setChecked(false);
        dialog->CheckBoxOf(pref::kPoliticalMap)->setChecked(true);
        dialog->CheckBoxOf(pref::kMapTips)->setChecked(false);
        dialog->txtFontSize()->setText("14");
        dialog->Confirm();
    });
    // Returns only after the queued lambda has confirmed the dialog.
    window.mnu().mnuViewOptions->trigger();
    // Turning off saving of map graphics removes both cache files.
    EXPECT_FALSE(fs::exists(map::kBaseMapCache));
    EXPECT_FALSE(fs::exists(map::kNavigatorCache));
    EXPECT_FALSE(window.MapTips());
    EXPECT_TRUE(window.Painter().Options().politicalMap);
    EXPECT_NE(window.Painter().Navigator(), navigator);
    EXPECT_EQ(report->font().pointSizeF(), 14);
}

}  // namespace
}  // namespace skar::client
