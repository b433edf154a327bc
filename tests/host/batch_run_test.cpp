#include "host/batch_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/database/preferences.h"
#include "core/database/session.h"
#include "core/maintenance/world_generator.h"
#include "core/turnfiles/orders_file.h"
#include "core/turnfiles/turn_file.h"
#include "harness/robot.h"
#include "host/host_main.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempFolder;

// A generated game beside the programs (SKAR_HOME), run by the host entry as the program would be.
class BatchRunTest : public ::testing::Test {
  protected:
    void Make(int online) {
        WorldOptions options;
        options.name = "Quest";
        options.width = 24;
        options.height = 20;
        options.kingdoms = 2;
        options.seed = 9;
        options.onlinePlayers = online;
        GenerateWorld(home / "Quest", options, ui);
        setenv("SKAR_HOME", home.Path().c_str(), 1);
    }
    void TearDown() override { unsetenv("SKAR_HOME"); }
    bool Exists(const std::string& name) { return std::filesystem::exists(home / "Quest" / name); }
    int Turn() {
        Db db;
        db.Open((home / "Quest" / "skar.dat").string());
        return static_cast<int>(db.Scalar("SELECT Turn FROM Game").AsInt());
    }
    // Player 1 saves a turn in the master folder itself, as if the file had come by mail.
    void SaveOrdersOfPlayerOne() {
        test::ScopedCurrentPath inside(home / "Quest");
        Session s(ui, random);
        s.SetGameName("Quest");
        ASSERT_TRUE(OpenDatabase(s));
        ASSERT_TRUE(ReadGameSize(s));
        SetCurrentPlayer(s, 1);
        PlayRobotTurn(s, 5);
        ASSERT_TRUE(WriteOrdersFile(s));
        s.db().Exec(
            "DELETE FROM UnitOrder WHERE TurnNumber = 0");  // the master knows only what the file brings
        CloseDatabase(s);
    }

    TempFolder home;
    test::RecordingUi ui;
    ScriptedRandom random;
};

TEST_F(BatchRunTest, ImportsProcessesAndExportsForPlayersByFiles) {
    Make(0);
    SaveOrdersOfPlayerOne();
    ASSERT_TRUE(Exists("Q000001U.OUT"));
    EXPECT_EQ(RunHost({"Quest"}, ui, random), kHostSuccess);
    EXPECT_EQ(Turn(), 1);
    EXPECT_TRUE(Exists("Q000001R.OUT"));
    EXPECT_FALSE(Exists("Q000001U.OUT"));
    // Player 2 sent nothing: skipped without a word, and still gets the results.
    EXPECT_TRUE(Exists("Q001001U.IN"));
    EXPECT_TRUE(Exists("Q001002U.IN"));
    for (const auto& m : ui.messages)
        EXPECT_EQ(m.text.find("Could not find file"), std::string::npos);
    auto at = std::find(ui.captions.begin(), ui.captions.end(), "Loading");
    ASSERT_GE(ui.captions.end() - at, 4);
    EXPECT_EQ(at[1], "Importing File. Player 1");
    EXPECT_EQ(at[2], "Importing File. Player 2");
    EXPECT_EQ(at[3], "Processing... ");
    EXPECT_EQ(ui.captions.back(), "Exporting File. Player 2");

    Db db;
    db.Open((home / "Quest" / "skar.dat").string());
    EXPECT_EQ(db.Scalar("SELECT TurnCompleted FROM Player WHERE PlayerKey = 1").AsInt(), 1);
    EXPECT_EQ(db.Scalar("SELECT TurnCompleted FROM Player WHERE PlayerKey = 2").AsInt(), 0);
    EXPECT_GT(db.Scalar("SELECT COUNT(*) FROM UnitOrder WHERE TurnNumber = 1").AsInt(), 0);
}

TEST_F(BatchRunTest, AGameWithoutPlayersByFilesIsProcessedWithoutFiles) {
    Make(2);
    EXPECT_EQ(RunHost({"Quest"}, ui, random), kHostSuccess);
    EXPECT_EQ(Turn(), 1);
    for (const auto& entry : std::filesystem::directory_iterator(home / "Quest")) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "skar.dat" || name == "Start.dat") << name;
    }
    EXPECT_EQ(RunHost({"Quest"}, ui, random), kHostSuccess);
    EXPECT_EQ(Turn(), 2);
}

// The host never logs on, yet it adjudicates with the game options the game master set in the client: here
// Maximum Wounds, which decides whether a character with five wounds is buried when the turn opens.
TEST_F(BatchRunTest, TheHostAdjudicatesWithTheGameMastersOptions) {
    for (int maxWounds : {0, 10}) {  // 0: nothing stored, the default of 3 wounds holds
        Make(2);
        int64_t character = 0;
        {
            test::ScopedCurrentPath inside(home / "Quest");
            Session s(ui, random);
            s.SetGameName("Quest");
            ASSERT_TRUE(OpenDatabase(s));
            SetCurrentPlayer(s, -1);
            if (maxWounds > 0) SaveGameOption(s, pref::kMaximumWounds, maxWounds);
            character = s.db().Scalar("SELECT MIN(CharacterKey) FROM Character").AsInt();
            s.db().Exec("UPDATE Character SET Health = 5 WHERE CharacterKey = ?", character);
            CloseDatabase(s);
        }
        EXPECT_EQ(RunHost({"Quest"}, ui, random), kHostSuccess);
        Db db;
        db.Open((home / "Quest" / "skar.dat").string());
        EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Character WHERE CharacterKey = ?", character).AsInt(),
                  maxWounds > 0 ? 1 : 0)
            << "maximum wounds " << maxWounds;
        db.Close();
        std::filesystem::remove_all(home / "Quest");
    }
}

}  // namespace
}  // namespace skar
