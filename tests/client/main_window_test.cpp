// The main window on a small game, offscreen: what loading it and its View and File commands leave behind.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "client/app/client_session.h"
#include "client/map/geometry.h"
#include "client/windows/frm_main.h"
#include "client/windows/zoom_panel.h"
#include "core/database/code_tables.h"
#include "core/database/preferences.h"
#include "tests/fixtures/game_fixture.h"

namespace skar::client {
namespace {

using test::RecordingUi;
using test::TempGame;

// Fixture that builds one small game, opens it in a client session and makes player 2 the current
// user before each test; the members below hold the game, the recorded dialogs and the seeded
// random source that the session uses.
class MainWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        game.AddGame(6, 5, 0, 10);
        // Kingdom 1 and its on-line player 2 make the window open for an ordinary user of Orm and
        // not for the game master, so the first test finds the Administrator menu hidden.
        game.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Orm"}});
        game.Insert("Player", {{"PlayerKey", 2}, {"Name", "Mira"}, {"KingdomKey", 1}, {"OnLine", true}});
        // OpenGame comes first: the game name, the current player and the map size are then set on
        // the session of the game that was just opened.
        client.OpenGame("Testgame");
        client.session().SetGameName("Testgame");
        SetCurrentPlayer(client.session(), 2);
        ReadGameSize(client.session());
    }
    void TearDown() override {
        // The game is closed before the working directory is restored, so the session lets go of
        // its database before the directory changes.
        client.CloseGame();
        std::filesystem::current_path(saved);
    }

    // Members are built in declaration order, so saved holds the working directory from before
    // TempGame and the session exist, and client is built last because it refers to ui, random and
    // the game's folder.
    std::filesystem::path saved = std::filesystem::current_path();
    TempGame game;
    RecordingUi ui;
    SeededRandom random{1};
    ClientSession client{ui, random, game.Folder().parent_path()};
};

// A freshly shown window selects hex (0, 0), so its title carries "(0-0)", and MapCaption builds
// the same text for any other hex.
TEST_F(MainWindowTest, LoadsTheMapOfTheUserWithTheCaptionAndMenus) {
    frmMain window(client);
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), "Testgame - Turn 10 (0-0)");
    EXPECT_EQ(window.MapCaption(3, 4), "Testgame - Turn 10 (3-4)");
    EXPECT_EQ(window.Painter().Surface().size(), QSize(22 * 5 + 33, 19 * 4 + 29));
    EXPECT_FALSE(window.mnu().mnuAdministrator->menuAction()->isVisible());
    EXPECT_TRUE(window.mnu().mnuViewFriends->isChecked());
    EXPECT_TRUE(window.mnu().mnuViewEnemies->isChecked());
    for (SidePanel panel : {SidePanel::Unit, SidePanel::Character, SidePanel::Court})
        EXPECT_EQ(window.ReportTurn(panel), 10);
    // Loading the window for a user shows no message box.
    EXPECT_TRUE(ui.messages.empty());
}

// A zone view and the territory markers cannot both be shown: turning one on turns the other off,
// both in the overlay choices and in the menu's check marks.
TEST_F(MainWindowTest, TerritoriesAndTheZoneViewExcludeEachOther) {
    frmMain window(client);
    window.show();
    const MainMenus& m = window.mnu();
    m.mnuViewTerritories->trigger();
    EXPECT_TRUE(window.Overlays().territories);
    m.mnuViewZonesOwn->trigger();
    EXPECT_EQ(window.Overlays().zones, map::ZoneView::Own);
    EXPECT_FALSE(window.Overlays().territories);
    EXPECT_FALSE(m.mnuViewTerritories->isChecked());
    EXPECT_TRUE(m.mnuViewZonesOwn->isChecked());
    m.mnuViewTerritories->trigger();
    EXPECT_EQ(window.Overlays().zones, map::ZoneView::Off);
    EXPECT_FALSE(m.mnuViewZonesOwn->isChecked());
    // Friends starts checked, so a single trigger turns that layer off.
    m.mnuViewFriends->trigger();
    EXPECT_FALSE(window.Overlays().friends);
    EXPECT_FALSE(m.mnuViewFriends->isChecked());
}

TEST_F(MainWindowTest, ClosingSavesTheTurnOnlyWithAutoSaveOnExit) {
    // Both passes share one fixture; the second starts with the game that the first pass reopened.
    for (bool autoSave : {false, true}) {
        // Preference 18 is the auto-save-on-exit switch that this test toggles.
        SavePreference(client.session(), 18, autoSave);
        {
            frmMain window(client);
            window.show();
            window.close();
        }
        EXPECT_FALSE(client.session().db().IsOpen());
        client.OpenGame("Testgame");
        // With the save, TurnCompleted reads 11 (turn 10 plus one); without it the field keeps 0.
        EXPECT_EQ(
            client.session().db().Scalar("SELECT TurnCompleted FROM Player WHERE PlayerKey = 2").AsInt(),
            autoSave ? 11 : 0);
    }
    // Saved on exit, the turn is saved silently.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindowTest, RefreshMapTellsThePlayerHasSeenTheChangedMap) {
    // The Refresh flag is raised before the window opens so that the command below has something
    // to clear.
    game.db().Exec("UPDATE Player SET Refresh = TRUE");
    frmMain window(client);
    window.show();
    // The hex changes after the map is drawn, so only a redraw from the database can show terrain
    // 11 at its centre.
    game.SetHex(2, 2, {{"Terrain", 11}});
    window.mnu().mnuViewRefreshMap->trigger();
    EXPECT_FALSE(game.db().Scalar("SELECT Refresh FROM Player WHERE PlayerKey = 2").AsBool());
    EXPECT_EQ(window.Painter().Base().pixel(map::HexCentre(2, 2)),
              map::MapArtwork::Standard().Terrain(11).pixel(11, 12));
}

// A logon to another game must rebuild the zoom panel for the selected hex from the new game's
// data rather than keep the old caption.
TEST_F(MainWindowTest, ALogonToAnotherGameShowsItsOwnHexInTheZoomPanel) {
    frmMain window(client);
    window.show();
    window.SetCurrentHex(3, 4);
    window.DoZoom();
    const std::string before = window.picZoom()->Caption()->text().toStdString();
    // Another game beside it, with other land and nobody's troops to select on logon.
    const std::filesystem::path other = game.Folder().parent_path() / "Other";
    std::filesystem::create_directory(other);
    // The update is written before the file is copied, so the copy differs from what the zoom
    // first read only in its terrain, which is 11 everywhere.
    game.db().Exec("UPDATE Location SET Terrain = 11");
    // The client closes the game before the database file is copied.
    client.CloseGame();
    std::filesystem::copy_file(game.Folder() / "skar.dat", other / "skar.dat");
    ASSERT_TRUE(client.OpenGame("Other"));
    client.session().SetGameName("Other");
    SetCurrentPlayer(client.session(), 2);
    ReadGameSize(client.session());
    window.TakeUpLogon();
    // The caption taken before the logon still names terrain 0 from the first game.
    EXPECT_EQ(before, " 3,4 " + TerrainName(0));
    EXPECT_EQ(window.picZoom()->Caption()->text().toStdString(), " 3,4 " + TerrainName(11));
}

}  // namespace
}  // namespace skar::client
