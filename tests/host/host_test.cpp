/*
 * Exercises the host entry point RunHost in-process, each test against a game folder of its own
 * under a temporary SKAR_HOME. The fixture sets that variable before each test, and MakeGame
 * builds a game folder with an empty database, optionally holding a Game row. Run passes the
 * fixture's RecordingUi and ScriptedRandom, so a test can check the exit status, the messages,
 * captions and report afterwards. The last test runs the built host program instead, to check that
 * its process exit status matches the same constants.
 */
#include "host/host_main.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "core/database/db.h"
#include "core/database/schema.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::RecordingUi;
using test::TempFolder;

// A programs' folder of its own (SKAR_HOME) for each test.
class HostTest : public ::testing::Test {
  protected:
    // The host resolves a bare game name under SKAR_HOME, as the "does not exist in <home>"
    // message shows; TearDown removes the variable so no later test inherits this folder.
    void SetUp() override { setenv("SKAR_HOME", home.Path().c_str(), 1); }
    void TearDown() override { unsetenv("SKAR_HOME"); }

    // With withGameRow false, the Game table stays empty, which is the case
    // DatabaseWithoutAGameIsRefused needs.
    void MakeGame(const std::string& name, bool withGameRow = true) {
        std::filesystem::create_directory(home / name);
        CreateEmptyDatabase((home / name / "skar.dat").string());
        if (withGameRow) {
            Db db;
            db.Open((home / name / "skar.dat").string());
            db.Exec("INSERT INTO Game (Name, X, Y) VALUES (?, 19, 19)", name);
        }
    }
    // Every call shares the same ui, so messages pile up across runs within one test; LastMessage
    // reads only the newest.
    int Run(std::vector<std::string> args) { return RunHost(args, ui, random); }
    std::string LastMessage() const { return ui.messages.empty() ? "" : ui.messages.back().text; }
    // Counts every entry, directories included, at any depth: a home holding just the folder
    // "Empty" gives 1.
    size_t FilesIn(const std::filesystem::path& p) const {
        size_t n = 0;
        for ([[maybe_unused]] auto& entry : std::filesystem::recursive_directory_iterator(p))
            ++n;
        return n;
    }

    TempFolder home;
    RecordingUi ui;
    ScriptedRandom random;
};

TEST_F(HostTest, WithoutAGameNameNothingIsOpened) {
    EXPECT_EQ(Run({}), kHostUsage);
    EXPECT_EQ(LastMessage(), "Invalid paramenter. No game name supplied");
    EXPECT_EQ(ui.messages.back().icon, Icon::Critical);
    // Zero entries means the refused run left nothing behind in the home folder, not even an empty
    // folder.
    EXPECT_EQ(FilesIn(home.Path()), 0u);
}

TEST_F(HostTest, BadFoldersAreNamedAndNothingIsCreated) {
    std::filesystem::create_directory(home / "Empty");
    struct Case {
        std::string folder;
        std::string expected;
    } cases[] = {{"Nowhere", "\"Nowhere\" does not exist in " + home.Path().string() + "."},
                 {"Empty", "\"Empty\" in " + home.Path().string() + " holds no game database"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Run({c.folder}), kHostFailure) << c.folder;
        EXPECT_NE(LastMessage().find(c.expected), std::string::npos) << LastMessage();
    }
    EXPECT_EQ(FilesIn(home.Path()), 1u);  // only the empty folder made above
}

TEST_F(HostTest, DatabaseWithoutAGameIsRefused) {
    MakeGame("Blank", /*withGameRow=*/false);
    EXPECT_EQ(Run({"Blank"}), kHostFailure);
    EXPECT_EQ(LastMessage(), "Error, no game found in specified database");
}

TEST_F(HostTest, FileThatIsNotADatabaseIsRefusedUntouched) {
    std::filesystem::create_directory(home / "Junk");
    std::ofstream(home / "Junk" / "skar.dat") << "not a database";
    EXPECT_EQ(Run({"Junk"}), kHostFailure);
    EXPECT_EQ(ui.messages.back().title, "Open Database Error");
    // Reading the file back checks that the refusal left its bytes exactly as written.
    std::ifstream in(home / "Junk" / "skar.dat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "not a database");
}

TEST_F(HostTest, GameFolderMayBeRelativeWithSpacesOrAFullPathWithTrailingSeparator) {
    MakeGame("Iron Crown");
    // The two words arrive as separate arguments and must be joined with a space to name the
    // folder "Iron Crown".
    EXPECT_EQ(Run({"Iron", "Crown"}), kHostSuccess) << LastMessage();
    EXPECT_EQ(Run({(home / "Iron Crown").string() + "/"}), kHostSuccess) << LastMessage();
    EXPECT_EQ(ui.captions.front(), "Loading");
}

// In batch mode the closing message prints the error log itself, and the exit status says errors were
// logged.
TEST_F(HostTest, AnAdjudicationErrorIsPrintedAndTheStatusSaysSo) {
    MakeGame("Alpha");
    {
        Db db;
        db.Open((home / "Alpha" / "skar.dat").string());
        // Recruit attempts beyond any number the engine can hold: the turn logs the fault and goes on.
        db.Exec("INSERT INTO Preference (User, Preference, Type, Value) VALUES (-1, 21, 3, '1e30')");
    }
    EXPECT_EQ(Run({"Alpha"}), kHostErrorsLogged);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text,
              "There were errors during adjudication:\r\n\r\nDoProductionCharacter : [6] Overflow\r\n");
    EXPECT_EQ(ui.messages.back().icon, Icon::Warning);
    EXPECT_EQ(ui.report.back(),
              "Turn 1 processed: 0 battles, 0 sieges, 0 zones changed hands, 0 units raised, 1 error "
              "logged.");
}

TEST_F(HostTest, TheProgramExitsWithItsStatus) {
    MakeGame("Alpha");
    // The child shell inherits SKAR_HOME from SetUp, so the program finds the game made just
    // above.
    std::string host = std::string(SKAR_BIN_DIR) + "/host";
    auto status = [&](const std::string& args) {
        int rc = std::system((host + " " + args + " >/dev/null 2>&1").c_str());
        // A run ended by a signal gives -1, which equals none of the host's status constants.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    EXPECT_EQ(status("Alpha"), kHostSuccess);
    EXPECT_EQ(status("Beta"), kHostFailure);
    EXPECT_EQ(status(""), kHostUsage);
}

}  // namespace
}  // namespace skar
