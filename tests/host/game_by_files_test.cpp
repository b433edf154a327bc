// A game started and played for one turn by files, as the game master's and the player's guides tell it:
// skar-newgame writes Start.dat and the results files of turn 0; the player makes a copy of the game from
// Start.dat, loads his results file, gives orders and saves the turn (what the client's Load Turn and Save
// Turn call); the host imports the orders file and writes the results of turn 1, which the player loads.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/database/db.h"
#include "core/database/session.h"
#include "core/platform/random.h"
#include "core/rules/lookups.h"
#include "core/turnfiles/orders_file.h"
#include "core/turnfiles/results_file.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/program_run.h"

namespace skar {
namespace {

namespace fs = std::filesystem;
using test::ProgramRun;
using test::RunProgram;

// The player's copy of the game, open in its folder as the client opens it.
class PlayerCopy {
  public:
    PlayerCopy(const fs::path& folder, const std::string& game, int32_t player)
        : here_(folder), session_(ui_, random_) {
        session_.SetGameName(game);
        EXPECT_TRUE(OpenDatabase(session_) && ReadGameSize(session_));
        SetCurrentPlayer(session_, player);
    }
    ~PlayerCopy() { CloseDatabase(session_); }

    // Load Turn: the results file of the next turn, and the copy's turn becomes that turn.
    bool LoadTurn() {
        const int16_t turn = GameTurn(session_);
        if (LoadResultsFile(session_, turn) != kResultsLoaded) return false;
        session_.db().Exec("UPDATE Game SET Turn = ?", turn + 1);
        return true;
    }
    // Save Turn for a player who plays by files.
    bool SaveTurn() {
        if (!WriteOrdersFile(session_)) return false;
        session_.db().Exec("UPDATE Player SET TurnCompleted = ? WHERE PlayerKey = ?", GameTurn(session_) + 1,
                           session_.CurrentPlayerKey());
        return true;
    }
    Session& session() { return session_; }
    test::RecordingUi& ui() { return ui_; }

  private:
    test::ScopedCurrentPath here_;
    test::RecordingUi ui_;
    SeededRandom random_{1};
    Session session_;
};

TEST(GameByFilesTest, AGameStartsFromTheFilesOfSkarNewgameAndPlaysATurnByFiles) {
    test::TempFolder gameMaster, player;
    const std::string home = "SKAR_HOME=" + gameMaster.Path().string();
    ProgramRun made = RunProgram(home, "skar-newgame", "--width 24 --height 24 --kingdoms 2 --seed 11 Saga");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find("  S000001U.IN  to "), std::string::npos) << made.out;
    const fs::path master = gameMaster / "Saga";

    // The player's folder for the game, named as the game, with Start.dat as skar.dat and the first results.
    const fs::path copy = player / "Saga";
    fs::create_directory(copy);
    fs::copy_file(master / "Start.dat", copy / "skar.dat");
    fs::copy_file(master / "S000001U.IN", copy / "S000001U.IN");
    int32_t unit = 0;
    {
        PlayerCopy game(copy, "Saga", 1);
        ASSERT_TRUE(game.LoadTurn()) << (game.ui().messages.empty() ? "" : game.ui().messages.back().text);
        EXPECT_TRUE(fs::exists(copy / "S000001R.IN"));
        Db& db = game.session().db();
        unit = static_cast<int32_t>(db.Scalar("SELECT MIN(UnitKey) FROM Unit WHERE KingdomKey = ?",
                                              game.session().CurrentKingdomKey())
                                        .AsInt());
        ASSERT_GT(unit, 0) << "the results of turn 0 bring the kingdom's troops";
        db.Exec("UPDATE Unit SET Name = 'The Saga Guard' WHERE UnitKey = ?", unit);
        ASSERT_TRUE(game.SaveTurn());
    }
    fs::copy_file(copy / "S000001U.OUT", master / "S000001U.OUT");

    ProgramRun turn = RunProgram(home, "host", "Saga");
    ASSERT_EQ(turn.status, 0) << turn.out << turn.err;
    EXPECT_NE(turn.out.find("Player 1: S000001U.OUT imported"), std::string::npos) << turn.out;
    EXPECT_NE(turn.out.find("Player 2: no orders file (S000002U.OUT)."), std::string::npos) << turn.out;
    EXPECT_NE(turn.out.find("Results files written: S001001U.IN, S001002U.IN."), std::string::npos)
        << turn.out;
    EXPECT_TRUE(fs::exists(master / "S000001R.OUT"));

    fs::copy_file(master / "S001001U.IN", copy / "S001001U.IN");
    PlayerCopy game(copy, "Saga", 1);
    ASSERT_TRUE(game.LoadTurn());
    EXPECT_EQ(GameTurn(game.session()), 1);
    EXPECT_EQ(game.session().db().Scalar("SELECT Name FROM Unit WHERE UnitKey = ?", unit).AsText(),
              "The Saga Guard");
}

}  // namespace
}  // namespace skar
