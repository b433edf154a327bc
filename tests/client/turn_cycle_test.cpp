// The turn cycle through the client's own commands, offscreen: the game master exports the start, a player
// loads it, plays and saves the turn, the game master runs the turn, and the player loads the results.
#include <gtest/gtest.h>

#include <QAction>

#include <filesystem>

#include "client/app/client_session.h"
#include "client/app/turn_cycle.h"
#include "client/windows/frm_main.h"
#include "core/database/schema.h"
#include "core/maintenance/world_generator.h"
#include "core/rules/lookups.h"
#include "core/turnfiles/turn_file.h"
#include "tests/fixtures/game_fixture.h"

namespace skar::client {
namespace {

namespace fs = std::filesystem;
using test::RecordingUi;
using test::ScopedCurrentPath;
using test::TempFolder;

// A generated world of two kingdoms whose players play by files. The game master keeps it in his games
// folder; player 1 keeps his copy, made from Start.dat, in a games folder of his own.
class ClientTurnCycleTest : public testing::Test {
  protected:
    void SetUp() override {
        WorldOptions options;
        options.name = "Cycle";
        options.width = 32;
        options.height = 26;
        options.kingdoms = 2;
        options.seed = 7;
        GenerateWorld(masterPrograms.Path() / "Cycle", options, gmUi);
        fs::create_directory(playerPrograms / "Cycle");
        fs::copy_file(masterPrograms / "Cycle" / "Start.dat", playerPrograms / "Cycle" / "skar.dat");

        LogOn(gm, -1);
        LogOn(player, 1);
    }
    void TearDown() override {
        gm.CloseGame();
        player.CloseGame();
        fs::current_path(saved);
    }
    static void LogOn(ClientSession& client, int32_t key) {
        client.OpenGame("Cycle");
        client.session().SetGameName("Cycle");
        SetCurrentPlayer(client.session(), key);
        client.session().SetAdministrator(key == -1);
        ReadGameSize(client.session());
    }
    // Carries a turn file from one game folder to the other, as the mail does.
    void Send(const fs::path& from, const fs::path& to, const std::string& name) {
        ASSERT_TRUE(fs::exists(from / "Cycle" / name)) << name;
        fs::copy_file(from / "Cycle" / name, to / "Cycle" / name, fs::copy_options::overwrite_existing);
    }
    // A command of a user's window, run in that user's game folder.
    void Run(ClientSession& client, QAction* entry) {
        ScopedCurrentPath inside(client.ProgramsFolder() / "Cycle");
        entry->trigger();
    }
    std::vector<std::string> Texts(const RecordingUi& ui) {
        std::vector<std::string> texts;
        for (const auto& m : ui.messages)
            texts.push_back(m.text);
        return texts;
    }

    fs::path saved = fs::current_path();
    TempFolder masterPrograms;
    TempFolder playerPrograms;
    RecordingUi gmUi;
    RecordingUi playerUi;
    SeededRandom gmRandom{1};
    SeededRandom playerRandom{2};
    ClientSession gm{gmUi, gmRandom, masterPrograms.Path()};
    ClientSession player{playerUi, playerRandom, playerPrograms.Path()};
};

TEST_F(ClientTurnCycleTest, SaveRunAndLoadThroughTheCommands) {
    frmMain master(gm);
    frmMain mine(player);

    // The game master writes the start files; the player loads the results file of turn 0.
    Run(gm, master.mnu().mnuAdminExport);
    EXPECT_EQ(gmUi.report.back(), kAllTurnFilesExported);
    Send(masterPrograms.Path(), playerPrograms.Path(), TurnFileName("Cycle", 0, 1, kResultsEnding));
    Run(player, mine.mnu().mnuFileLoadTurn);
    Db& playerDb = player.session().db();
    EXPECT_EQ(GameTurn(player.session()), 0);
    EXPECT_GT(playerDb.Scalar("SELECT COUNT(*) FROM Unit WHERE KingdomKey = 1").AsInt(), 0);
    EXPECT_EQ(playerUi.messages.back().text, "Game turn successfully loaded.");
    EXPECT_EQ(mine.MapCaption(0, 0), "Cycle - Turn 0 (0-0)");

    // The player renames his kingdom and saves the turn: the orders file is written.
    playerDb.Exec("UPDATE Kingdom SET Name = 'Marches of Ilm' WHERE KingdomKey = 1");
    Run(player, mine.mnu().mnuFileSaveTurn);
    EXPECT_EQ(playerUi.messages.back().text, "Turn Saved");
    EXPECT_EQ(playerDb.Scalar("SELECT TurnCompleted FROM Player WHERE PlayerKey = 1").AsInt(), 1);
    const std::string orders = TurnFileName("Cycle", 0, 1, kOrdersEnding);
    Send(playerPrograms.Path(), masterPrograms.Path(), orders);

    // The game master runs the turn: player 2's orders are missing, and he goes on.
    gmUi.answers.push_back(Answer::Yes);
    Run(gm, master.mnu().mnuAdminRunTurn);
    Db& masterDb = gm.session().db();
    EXPECT_EQ(GameTurn(gm.session()), 1);
    EXPECT_EQ(masterDb.Scalar("SELECT Name FROM Kingdom WHERE KingdomKey = 1").AsText(), "Marches of Ilm");
    EXPECT_TRUE(
        fs::exists(masterPrograms / "Cycle" / ReadFileName(orders, kOrdersEnding, kOrdersReadEnding)));
    EXPECT_EQ(gmUi.reportTitle, "Cycle - Turn 1");
    ASSERT_GE(gmUi.report.size(), 4u);
    EXPECT_EQ(gmUi.report[0].rfind("Player 1: " + orders + " imported", 0), 0u) << gmUi.report[0];
    EXPECT_EQ(gmUi.report[1].rfind("Player 2: no orders file", 0), 0u) << gmUi.report[1];
    EXPECT_EQ(gmUi.report.back(), kAllTurnFilesExported);
    EXPECT_EQ(master.MapCaption(0, 0), "Cycle - Turn 1 (0-0)");

    // The turn changed the land (as a spell does): the player is asked to redraw and says yes.
    masterDb.Exec("UPDATE Player SET Refresh = TRUE");
    Run(gm, master.mnu().mnuAdminExport);
    Send(masterPrograms.Path(), playerPrograms.Path(), TurnFileName("Cycle", 1, 1, kResultsEnding));
    playerUi.answers.push_back(Answer::Yes);
    Run(player, mine.mnu().mnuFileLoadTurn);
    EXPECT_EQ(GameTurn(player.session()), 1);
    const auto& question = playerUi.messages.back();
    EXPECT_NE(question.text.find("The map has changed. Do you want to redraw it now?"), std::string::npos);
    EXPECT_EQ(question.title, "Upadate Map");
    EXPECT_EQ(question.buttons, Buttons::YesNo);
    EXPECT_FALSE(playerDb.Scalar("SELECT Refresh FROM Player WHERE PlayerKey = 1").AsBool());  // redrawn
    for (SidePanel panel : {SidePanel::Unit, SidePanel::Character, SidePanel::Court})
        EXPECT_EQ(mine.ReportTurn(panel), 1);
}

TEST_F(ClientTurnCycleTest, TheAdministratorHasNoTurnToSaveOrLoad) {
    frmMain master(gm);
    Run(gm, master.mnu().mnuFileSaveTurn);
    Run(gm, master.mnu().mnuFileLoadTurn);
    EXPECT_TRUE(gmUi.messages.empty());
    for (const auto& entry : fs::directory_iterator(masterPrograms / "Cycle"))
        EXPECT_EQ(entry.path().filename().string().find("OUT"), std::string::npos) << entry.path();
}

TEST_F(ClientTurnCycleTest, AMissingResultsFileMayBeSkippedForTheNextTurns) {
    // The game master has run two turns; the player received only the second results file.
    gmUi.answers = {Answer::Yes, Answer::Yes};
    {
        ScopedCurrentPath inside(masterPrograms / "Cycle");
        ASSERT_TRUE(RunTurn(gm.session()));
        ASSERT_TRUE(RunTurn(gm.session()));
    }
    Send(masterPrograms.Path(), playerPrograms.Path(), TurnFileName("Cycle", 2, 1, kResultsEnding));

    ScopedCurrentPath inside(playerPrograms / "Cycle");
    // No file for turn 0; the player declines: nothing changes.
    playerUi.answers = {Answer::No};
    EXPECT_EQ(LoadTurnFiles(player.session()), LoadTurnOutcome::NotLoaded);
    EXPECT_EQ(GameTurn(player.session()), -1);
    EXPECT_EQ(playerUi.messages.back().title, "Load Result File");
    // Now he asks for the next turn's file twice: the file of turn 2 is loaded.
    playerUi.answers = {Answer::Yes, Answer::Yes};
    EXPECT_EQ(LoadTurnFiles(player.session()), LoadTurnOutcome::Loaded);
    EXPECT_EQ(GameTurn(player.session()), 2);
    EXPECT_EQ(Texts(playerUi),
              (std::vector<std::string>{
                  "Could not find file C000001U.IN\r\n\r\nDo you want to load the next turn's file?",
                  "Could not find file C000001U.IN\r\n\r\nDo you want to load the next turn's file?",
                  "Could not find file C001001U.IN\r\n\r\nDo you want to load the next turn's file?"}));
}

}  // namespace
}  // namespace skar::client
