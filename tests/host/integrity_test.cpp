// A turn is adjudicated once, whole, or not at all: whatever goes wrong around the host (a second host, a
// program holding the game's lock, a full disk, a read-only game, a kill at any moment, a results file that
// cannot be written), the game ends either as it was or exactly one correct turn further, every imported
// order counted once, and the game master is told what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "core/batch/batch_turn.h"
#include "core/database/session.h"
#include "core/maintenance/world_generator.h"
#include "core/turnfiles/orders_file.h"
#include "core/turnfiles/turn_file.h"
#include "harness/robot.h"
#include "host/host_main.h"
#include "tests/fixtures/digest.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

constexpr uint64_t kSeed = 99;

// A generated game of three kingdoms, all played by files, with the orders files of players 1 and 2 in the
// game master's folder (player 3 sent none). Made once; every trial works on a copy.
const fs::path& GameTemplate() {
    static TempFolder folder;
    static const fs::path master = [] {
        test::RecordingUi ui;
        WorldOptions options;
        options.name = "Quest";
        options.width = 24;
        options.height = 20;
        options.kingdoms = 3;
        options.seed = 17;
        options.onlinePlayers = 0;
        fs::path game = folder / "Quest";
        GenerateWorld(game, options, ui);
        // Each player gives orders in a copy of the game, as the player's program would.
        for (int32_t player : {1, 2}) {
            fs::path copy = folder / ("player" + std::to_string(player)) / "Quest";
            fs::create_directories(copy);
            fs::copy_file(game / "skar.dat", copy / "skar.dat");
            test::ScopedCurrentPath inside(copy);
            ScriptedRandom random;
            Session s(ui, random);
            s.SetGameName("Quest");
            if (!OpenDatabase(s) || !ReadGameSize(s)) throw std::runtime_error("no game");
            SetCurrentPlayer(s, player);
            PlayRobotTurn(s, 100 + static_cast<uint64_t>(player));
            if (!WriteOrdersFile(s)) throw std::runtime_error("no orders");
            CloseDatabase(s);
            std::string name = TurnFileName("Quest", 0, player, kOrdersEnding);
            fs::copy_file(copy / name, game / name);
        }
        return game;
    }();
    return master;
}

// One trial: a programs' folder of its own holding a fresh copy of the game.
class Trial {
  public:
    Trial() { fs::copy(GameTemplate(), Game(), fs::copy_options::recursive); }
    fs::path Game() const { return home / "Quest"; }
    const fs::path& Home() const { return home.Path(); }

    // Runs the host in this process, as the program would run.
    int Host(const std::vector<std::string>& args = {"Quest"}) {
        setenv("SKAR_HOME", home.Path().c_str(), 1);
        SeededRandom random(kSeed);
        int status = RunHost(args, ui, random);
        unsetenv("SKAR_HOME");
        return status;
    }

    std::string Digest() const {
        Db db;
        db.Open((Game() / "skar.dat").string());
        return test::DatabaseDigest(db);
    }
    int64_t Scalar(const std::string& sql) const {
        Db db;
        db.Open((Game() / "skar.dat").string());
        return db.Scalar(sql).AsInt();
    }
    // The turn files in the game's folder, each with a digest of its bytes.
    std::map<std::string, std::string> TurnFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Game())) {
            std::string name = entry.path().filename().string();
            if (name.find(".OUT") == std::string::npos && name.find(".IN") == std::string::npos) continue;
            if (!entry.is_regular_file()) continue;
            std::vector<uint8_t> bytes;
            std::string error;
            ReadWholeFile(entry.path().string(), bytes, error);
            files[name] = FileDigest(bytes);
        }
        return files;
    }
    std::string Messages() const {
        std::string text;
        for (const auto& m : ui.messages)
            text += m.text + "\n";
        return text;
    }

    TempFolder home;
    test::RecordingUi ui;
};

// The game and its files after one clean turn, and as they were before it.
struct Reference {
    std::string before;
    std::map<std::string, std::string> filesBefore;
    std::string after;
    std::map<std::string, std::string> filesAfter;
};

const Reference& CleanTurn() {
    static const Reference reference = [] {
        Reference r;
        Trial trial;
        r.before = trial.Digest();
        r.filesBefore = trial.TurnFiles();
        if (trial.Host() != kHostSuccess)
            throw std::runtime_error("the clean turn failed: " + trial.Messages());
        r.after = trial.Digest();
        r.filesAfter = trial.TurnFiles();
        return r;
    }();
    return reference;
}

// What a host run in a child process came to.
struct ChildRun {
    bool exited = false;
    int status = -1;
    std::string messages;
};

// A Ui that ends the process, as a power cut would, when a chosen status caption appears.
class DyingUi : public test::RecordingUi {
  public:
    explicit DyingUi(std::string at) : at_(std::move(at)) {}
    void SetCaption(std::string_view caption) override {
        if (!at_.empty() && caption.find(at_) != std::string_view::npos) _exit(70);
        RecordingUi::SetCaption(caption);
    }

  private:
    std::string at_;
};

// Runs the host on the trial's game in a child process: prepare runs in the child first (limits), and the
// host's messages come back through a pipe.
ChildRun HostInChild(Trial& trial, const std::function<void()>& prepare, const std::string& dieAt = "") {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        prepare();
        setenv("SKAR_HOME", trial.Home().c_str(), 1);
        DyingUi ui(dieAt);
        SeededRandom random(kSeed);
        int status = RunHost({"Quest"}, ui, random);
        std::string text;
        for (const auto& m : ui.messages)
            text += m.text + "\n";
        for (const auto& line : ui.report)
            text += line + "\n";
        (void)!write(pipeEnds[1], text.data(), text.size());
        _exit(status);
    }
    close(pipeEnds[1]);
    ChildRun run;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        run.messages.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    return run;
}

// The game is exactly as it was before the run: the database and every turn file.
void ExpectUnchanged(const Trial& trial) {
    EXPECT_EQ(trial.Digest(), CleanTurn().before);
    EXPECT_EQ(trial.TurnFiles(), CleanTurn().filesBefore);
}

// The game is exactly one clean turn further, every order imported once, every results file written.
void ExpectOneCleanTurn(const Trial& trial) {
    EXPECT_EQ(trial.Digest(), CleanTurn().after);
    EXPECT_EQ(trial.TurnFiles(), CleanTurn().filesAfter);
    EXPECT_EQ(trial.Scalar("SELECT COUNT(*) FROM ImportedOrders"), 2);
    EXPECT_EQ(trial.Scalar("SELECT COUNT(*) FROM PendingResults"), 0);
}

TEST(HostIntegrityTest, ACleanTurnImportsEachFileOnceAndWritesEveryResultsFile) {
    const Reference& r = CleanTurn();
    EXPECT_NE(r.after, r.before);
    EXPECT_EQ(r.filesAfter.count("Q000001R.OUT") + r.filesAfter.count("Q000002R.OUT"), 2u);
    EXPECT_EQ(r.filesAfter.count("Q000001U.OUT") + r.filesAfter.count("Q000002U.OUT"), 0u);
    for (const char* results : {"Q001001U.IN", "Q001002U.IN", "Q001003U.IN"})
        EXPECT_EQ(r.filesAfter.count(results), 1u) << results;

    // The same file sent again under the next turn's name is recognised and not applied a second time.
    Trial trial;
    ASSERT_EQ(trial.Host(), kHostSuccess);
    fs::copy_file(trial.Game() / "Q000001R.OUT", trial.Game() / "Q001001U.OUT");
    ASSERT_EQ(trial.Host(), kHostSuccess) << trial.Messages();
    EXPECT_EQ(trial.Scalar("SELECT Turn FROM Game"), 2);
    EXPECT_EQ(trial.Scalar("SELECT COUNT(*) FROM ImportedOrders"), 2);
    EXPECT_EQ(trial.Scalar("SELECT TurnCompleted FROM Player WHERE PlayerKey = 1"), 1);
    EXPECT_EQ(trial.ui.report.front(),
              "Player 1: Q001001U.OUT was already imported at turn 0; it was not applied again.");
}

TEST(HostIntegrityTest, AGameLockedByAnotherProgramIsRefusedUntouched) {
    Trial trial;
    Db other;
    other.Open((trial.Game() / "skar.dat").string());
    other.Exec("BEGIN IMMEDIATE");
    EXPECT_EQ(trial.Host(), kHostFailure);
    other.Exec("ROLLBACK");
    other.Close();

    ExpectUnchanged(trial);
    ASSERT_FALSE(trial.ui.messages.empty());
    const std::string& told = trial.ui.messages.back().text;
    EXPECT_NE(told.find("is in use by another program"), std::string::npos) << told;
    EXPECT_NE(told.find((trial.Game() / "skar.dat").string()), std::string::npos) << told;
    EXPECT_EQ(trial.ui.report, std::vector<std::string>{"The turn was not processed. Nothing was changed."});

    // Once the other program lets go, the turn runs as it would have.
    trial.ui.messages.clear();
    EXPECT_EQ(trial.Host(), kHostSuccess) << trial.Messages();
    ExpectOneCleanTurn(trial);
}

// Two hosts started together: one processes the turn and the other is refused, or (when the first has
// finished before the second looks) the second processes the next week with no orders left to import.
TEST(HostIntegrityTest, TwoHostsAtOnceNeverProcessAWeekTwice) {
    for (int round = 0; round < 3; ++round) {
        Trial trial;
        std::string host = std::string(SKAR_BIN_DIR) + "/host";
        auto start = [&](int i) {
            std::string out = (trial.Home() / ("host" + std::to_string(i) + ".txt")).string();
            std::string command = "SKAR_HOME='" + trial.Home().string() +
                                  "' SKAR_SEED=" + std::to_string(kSeed) + " " + host + " Quest >'" + out +
                                  "' 2>&1";
            fs::path statusFile = trial.Home() / ("status" + std::to_string(i));
            return std::thread([command, statusFile] {
                int rc = std::system(command.c_str());
                std::ofstream(statusFile) << (WIFEXITED(rc) ? WEXITSTATUS(rc) : -1);
            });
        };
        std::thread first = start(1), second = start(2);
        first.join();
        second.join();

        int processed = 0;
        for (int i : {1, 2}) {
            int status = -1;
            std::ifstream(trial.Home() / ("status" + std::to_string(i))) >> status;
            std::ifstream out(trial.Home() / ("host" + std::to_string(i) + ".txt"));
            std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
            ASSERT_TRUE(status == kHostSuccess || status == kHostFailure) << text;
            if (status == kHostSuccess)
                ++processed;
            else
                EXPECT_NE(text.find("is in use by another program"), std::string::npos) << text;
        }
        EXPECT_GE(processed, 1);
        EXPECT_EQ(trial.Scalar("SELECT Turn FROM Game"), processed);
        EXPECT_EQ(trial.Scalar("SELECT COUNT(*) FROM ImportedOrders"), 2);
        EXPECT_EQ(trial.Scalar("SELECT MAX(TurnCompleted) FROM Player"), 1);
        if (processed == 1) ExpectOneCleanTurn(trial);
    }
}

TEST(HostIntegrityTest, AReadOnlyGameIsRefusedUntouched) {
    // Opened for reading only, the game cannot be written whoever runs the host (root included).
    Trial trial;
    test::ScopedCurrentPath inside(trial.Game());
    SeededRandom random(kSeed);
    Session session(trial.ui, random);
    session.SetGameName("Quest");
    session.db().OpenReadOnly("skar.dat");
    ASSERT_TRUE(ReadGameSize(session));
    session.SetBatchMode(true);
    BatchTurnReport report = RunBatchTurn(session);
    session.db().Close();

    EXPECT_EQ(report.outcome, BatchOutcome::Refused);
    EXPECT_NE(report.failure.find("cannot be written (it is read-only)"), std::string::npos)
        << report.failure;
    EXPECT_EQ(trial.ui.messages.back().icon, Icon::Critical);
    ExpectUnchanged(trial);
}

TEST(HostIntegrityTest, AFullDiskRollsTheTurnBackAndSaysWhy) {
    Trial trial;
    const auto size = static_cast<rlim_t>(fs::file_size(trial.Game() / "skar.dat") / 2);
    ChildRun run = HostInChild(trial, [size] {
        // No file may be written beyond half the game's present size: the turn cannot be saved.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{size, size};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, kHostFailure) << run.messages;
    EXPECT_NE(run.messages.find("The database failed: "), std::string::npos) << run.messages;
    EXPECT_NE(run.messages.find("skar.dat"), std::string::npos) << run.messages;
    EXPECT_NE(run.messages.find("Nothing was changed."), std::string::npos) << run.messages;
    ExpectUnchanged(trial);

    // With room again, the same turn runs.
    EXPECT_EQ(trial.Host(), kHostSuccess) << trial.Messages();
    ExpectOneCleanTurn(trial);
}

// Killed at the marked moments, then run again: the game ends exactly one clean turn further.
TEST(HostIntegrityTest, AKillAtAnyPointThenARerunGivesExactlyOneTurn) {
    const char* const kMoments[] = {
        "Importing File. Player 2",  // one file imported, inside the transaction
        "Quest - Turn 1:46%",        // half way through the week
        "Quest - Turn 1:100%",       // the week done, not yet saved
        "Exporting File. Player 1",  // saved; no results file written yet
        "Exporting File. Player 3",  // two of three results files written
    };
    for (const char* moment : kMoments) {
        Trial trial;
        ChildRun run = HostInChild(
            trial, [] {}, moment);
        ASSERT_TRUE(run.exited) << moment;
        ASSERT_EQ(run.status, 70) << moment << "\n" << run.messages;
        const bool saved = trial.Digest() == CleanTurn().after;
        EXPECT_TRUE(saved || trial.Digest() == CleanTurn().before) << moment;
        EXPECT_EQ(saved, std::string(moment).rfind("Exporting", 0) == 0) << moment;

        EXPECT_EQ(trial.Host(), kHostSuccess) << moment << "\n" << trial.Messages();
        ExpectOneCleanTurn(trial);
        if (saved) {
            EXPECT_EQ(trial.ui.report.front().rfind("Turn 1 had been processed by an earlier run", 0), 0u)
                << trial.ui.report.front();
        }
    }
}

// Killed at random moments by SIGKILL, the real program: the game is always as it was or one clean turn
// further, and a rerun (when the first run did not finish) brings it to exactly one clean turn.
TEST(HostIntegrityTest, RandomKillsNeverLoseOrDoubleAWeek) {
    std::string host = std::string(SKAR_BIN_DIR) + "/host";
    std::mt19937 draw(5);
    // How long a whole run takes, to spread the kills over it.
    auto runTime = [&] {
        Trial timing;
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(timing.Host(), kHostSuccess);
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    }();
    for (int round = 0; round < 30; ++round) {
        Trial trial;
        pid_t child = fork();
        if (child == 0) {
            setenv("SKAR_HOME", trial.Home().c_str(), 1);
            setenv("SKAR_SEED", std::to_string(kSeed).c_str(), 1);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(host.c_str(), host.c_str(), "Quest", static_cast<char*>(nullptr));
            _exit(127);
        }
        std::uniform_int_distribution<long> at(0, runTime.count() * 3 / 2);
        std::this_thread::sleep_for(std::chrono::microseconds(at(draw)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const std::string digest = trial.Digest();
        ASSERT_TRUE(digest == CleanTurn().before || digest == CleanTurn().after) << "round " << round;
        const bool finished =
            digest == CleanTurn().after && trial.Scalar("SELECT COUNT(*) FROM PendingResults") == 0;
        if (!finished) {
            EXPECT_EQ(trial.Host(), kHostSuccess) << "round " << round << "\n" << trial.Messages();
        }
        ExpectOneCleanTurn(trial);
    }
}

TEST(HostIntegrityTest, AResultsFileThatCannotBeWrittenIsWrittenByTheNextRunOrByExport) {
    Trial trial;
    // A folder where a results file should go: the file cannot take its name.
    fs::create_directories(trial.Game() / "Q001002U.IN" / "in the way");
    EXPECT_EQ(trial.Host(), kHostResultsMissing);
    EXPECT_EQ(trial.Digest(), CleanTurn().after);
    const auto& report = trial.ui.report;
    auto said = [&](const std::string& text) {
        for (const auto& line : report)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(said("Results files written: Q001001U.IN, Q001003U.IN.")) << ::testing::PrintToString(report);
    EXPECT_TRUE(said("The results file Q001002U.IN was not written: ")) << ::testing::PrintToString(report);

    // Still in the way: the next run tries again and processes no new turn.
    EXPECT_EQ(trial.Host(), kHostResultsMissing);
    EXPECT_EQ(trial.Scalar("SELECT Turn FROM Game"), 1);

    // Out of the way: the next run writes it, and only then do turns go on.
    fs::remove_all(trial.Game() / "Q001002U.IN");
    EXPECT_EQ(trial.Host(), kHostSuccess) << trial.Messages();
    ExpectOneCleanTurn(trial);

    // Files gone missing later: the game master writes them all again.
    fs::remove(trial.Game() / "Q001001U.IN");
    fs::remove(trial.Game() / "Q001003U.IN");
    EXPECT_EQ(trial.Host({"--export", "Quest"}), kHostSuccess) << trial.Messages();
    ExpectOneCleanTurn(trial);
    EXPECT_EQ(trial.ui.report.front(), "The results files of turn 1 are written again.");

    // When every player plays on-line there is no results file to write, and the report does not claim one.
    {
        Db db;
        db.Open((trial.Game() / "skar.dat").string());
        db.Exec("UPDATE Player SET OnLine = TRUE");
    }
    EXPECT_EQ(trial.Host({"--export", "Quest"}), kHostSuccess) << trial.Messages();
    EXPECT_EQ(trial.ui.report,
              std::vector<std::string>{"Every player plays on-line: there are no results files to write."});
}

}  // namespace
}  // namespace skar
