// Every program answers --help and --version, and names a bad argument with what is allowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/database/db.h"
#include "core/platform/command_line.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/program_run.h"

namespace skar {
namespace {

using test::ProgramRun;
using test::RunProgram;
using test::TempFolder;

struct ProgramCase {
    std::string program;
    bool usesGames;  // its help says where the games are kept
    std::string badArguments;
    std::string refusal;  // what standard error says of them
};

// skar-emptydb gets an empty argument string and must report that FILE is missing. The two bench
// programs are the ones whose help does not name the games folder.
const ProgramCase kPrograms[] = {
    {"host", true, "--export=yes Alpha", "host: --export takes no value."},
    {"skar", true, "--bogus", "skar: unknown option --bogus."},
    {"skar-newgame", true, "--width 19 Alpha",
     "skar-newgame: the value \"19\" of --width is not a whole number from 20 to 120."},
    {"skar-emptydb", true, "", "skar-emptydb: FILE is missing."},
    {"skar-demo", true, "--turns -1",
     "skar-demo: the value \"-1\" of --turns is not a whole number from 0 to 1000."},
    {"skar-bench", false, "--turns 0",
     "skar-bench: the value \"0\" of --turns is not a whole number from 1 to 1000."},
    {"skar-client-bench", false, "--repeat many",
     "skar-client-bench: the value \"many\" of --repeat is not a whole number from 1 to 1000."},
};

class ProgramsTest : public ::testing::Test {
  protected:
    // No display: the client answers --help and --version before it needs one. A bad argument is found after
    // the toolkit has taken its own, so that case runs offscreen.
    std::string Environment(bool display = false) const {
        // SKAR_HOME points each program at the test's own empty folder. The help text can then be
        // matched against that path, and the end of the test can see that nothing was written
        // there.
        return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM SKAR_HOME=" + home.Path().string() +
               (display ? " QT_QPA_PLATFORM=offscreen" : "");
    }
    // Checks the build folder, so an absent program is known before any run.
    static bool Built(const std::string& program) {
        return std::filesystem::exists(test::ProgramsBuildFolder() + "/" + program);
    }

    TempFolder home;
};

TEST_F(ProgramsTest, HelpVersionAndBadArgumentsOfEveryProgram) {
    for (const ProgramCase& c : kPrograms) {
        // Only a bench program may be missing. Any other program that was not built fails every
        // check below.
        if (!Built(c.program) && c.program.find("bench") != std::string::npos) continue;  // built on request
        SCOPED_TRACE(c.program);
        ProgramRun help = RunProgram(Environment(), c.program, "--help");
        EXPECT_EQ(help.status, 0);
        // rfind at position 0 is a prefix test: the help must begin with the usage line.
        EXPECT_EQ(help.out.rfind("usage: " + c.program + " [OPTION]...", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("  --version               show the version and exit\n"), std::string::npos);
        if (c.usesGames) {
            std::string text = help.out;  // as one line: the help is wrapped
            std::replace(text.begin(), text.end(), '\n', ' ');
            EXPECT_NE(text.find("Games are kept in " + home.Path().string() + " (set by SKAR_HOME)."),
                      std::string::npos)
                << help.out;
        }
        EXPECT_EQ(help.err, "");

        ProgramRun version = RunProgram(Environment(), c.program, "--version");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, c.program + " (Skarnhold) " + ProgramVersion() + "\n");

        ProgramRun bad = RunProgram(Environment(/*display=*/true), c.program, c.badArguments);
        // kUsageStatus marks a bad command line. It is kept apart from the status 1 that
        // skar-emptydb gives when its file already exists.
        EXPECT_EQ(bad.status, kUsageStatus);
        // The refusal must come first on standard error, followed at once by the usage line.
        EXPECT_NE(bad.err.find(c.refusal + "\nusage: " + c.program + " [OPTION]..."), std::string::npos)
            << bad.err;
        EXPECT_EQ(bad.out, "");
    }
    // Help, version and refused arguments must all leave SKAR_HOME empty.
    EXPECT_TRUE(std::filesystem::is_empty(home.Path())) << "no program made anything";
}

// skar-emptydb never replaces a file unasked, and never takes an option for a file name.
TEST_F(ProgramsTest, EmptyDatabaseToolRefusesAnExistingFileAndOptionsAsNames) {
    const std::string game = (home / "skar.dat").string();
    // With home as the working directory, an option mistaken for a file name would be created in
    // home, where the loop below looks for it.
    test::ScopedCurrentPath here(home.Path());
    ASSERT_EQ(RunProgram(Environment(), "skar-emptydb", game).status, 0);
    {
        Db db;
        db.Open(game);
        // One Game row makes a replacement visible: the count falls from 1 to 0 once --force
        // rebuilds the file.
        db.Exec("INSERT INTO Game (Name, X, Y) VALUES ('Live', 19, 19)");
    }
    ProgramRun again = RunProgram(Environment(), "skar-emptydb", game);
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "skar-emptydb: " + game +
                             " already exists; nothing was changed (give --force to replace it).\n");
    // Opens a new Db on each call, so the count is read from the file as it now stands on disk.
    auto games = [&] {
        Db db;
        db.Open(game);
        return db.Scalar("SELECT COUNT(*) FROM Game").AsInt();
    };
    EXPECT_EQ(games(), 1);

    // An unknown short option, a value on a flag, and a long option that only begins like --force
    // are all usage errors.
    for (const char* option : {"-x", "--help=1", "--forcefully"}) {
        EXPECT_EQ(RunProgram(Environment(), "skar-emptydb", option).status, kUsageStatus) << option;
        EXPECT_FALSE(std::filesystem::exists(home / option)) << option;
    }
    // --help succeeds and still creates no file of that name.
    EXPECT_EQ(RunProgram(Environment(), "skar-emptydb", "--help").status, 0);
    EXPECT_FALSE(std::filesystem::exists(home / "--help"));

    EXPECT_EQ(RunProgram(Environment(), "skar-emptydb", "--force " + game).status, 0);
    EXPECT_EQ(games(), 0);
    // No temporary file is left beside the game after the replacement.
    EXPECT_FALSE(std::filesystem::exists(game + ".tmp"));
}

}  // namespace
}  // namespace skar
