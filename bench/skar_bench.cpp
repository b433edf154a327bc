// skar-bench: how long the host takes to adjudicate a turn of the reference large game.
//
// Generates the game (120 x 130 hexes, 16 kingdoms, more than 3,000 units, 800 characters and 200 beasts,
// every troop with a route of about ten steps and orders from robot players), times ProcessTurn over
// several turns, measures the peak memory of the host program on it, and does the same with half the troops
// to show how the cost grows, the two games taking turns. Prints one "name: value" line per figure.
//
// It also prints a digest of every table of both games after the timed turns: the seeds are fixed, so a
// change that only makes turns faster leaves the digests as they were.
//
// --keep FOLDER keeps the games there; FOLDER/Reference-Turn and FOLDER/Half-Turn are copies of the two
// games as the last timed turn found them (orders given, not yet adjudicated), for running host on such a
// turn under a profiler.
//
//   skar-bench [--quick] [--turns N] [--keep FOLDER]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/database/session.h"
#include "core/engine/engine.h"
#include "core/maintenance/world_generator.h"
#include "core/platform/command_line.h"
#include "core/platform/random.h"
#include "harness/crowd_world.h"
#include "harness/robot.h"
#include "host/console_ui.h"

namespace fs = std::filesystem;

namespace {

struct Scale {
    int width, height, kingdoms, units, characters, beasts;
};

// A Ui that shows nothing (the benchmark prints only its figures).
class QuietUi : public skar::Ui {
  public:
    skar::Answer Message(std::string_view text, skar::Icon, std::string_view,
                         skar::Buttons buttons) override {
        if (buttons == skar::Buttons::Ok) last = text;
        return buttons == skar::Buttons::Ok ? skar::Answer::Ok : skar::Answer::No;
    }
    void SetCaption(std::string_view) override {}
    void SetClipboardText(std::string_view) override {}
    void SetBusy(bool) override {}
    std::string last;
};

fs::path MakeGame(const fs::path& programs, const std::string& name, const Scale& scale) {
    skar::WorldOptions options;
    options.name = name;
    options.width = scale.width;
    options.height = scale.height;
    options.kingdoms = scale.kingdoms;
    options.seed = 20261213;
    options.onlinePlayers = scale.kingdoms;  // the robots play on the master database: no files
    QuietUi ui;
    skar::GenerateWorld(programs / name, options, ui);

    fs::path saved = fs::current_path();
    fs::current_path(programs / name);
    skar::SeededRandom random(1);
    skar::Session session(ui, random);
    session.SetGameName(name);
    if (!skar::OpenDatabase(session) || !skar::ReadGameSize(session))
        throw std::runtime_error("cannot open " + name);
    skar::CrowdOptions crowd;
    crowd.unitsPerKingdom = scale.units / scale.kingdoms;
    crowd.charactersPerKingdom = scale.characters / scale.kingdoms;
    crowd.beasts = scale.beasts;
    crowd.seed = 7;
    skar::CrowdWorld(session, crowd);
    skar::CloseDatabase(session);
    fs::current_path(saved);
    return programs / name;
}

// A 64-bit digest (FNV-1a) of every row of every table, rows sorted as text; passwords are left out.
std::string GameDigest(skar::Db& db) {
    uint64_t hash = 1469598103934665603ull;
    auto add = [&](const std::string& text) {
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    };
    for (const auto& t : db.Query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        std::string table = t.Text("name");
        std::vector<std::string> lines;
        for (const auto& row : db.Query("SELECT * FROM " + table)) {
            std::string line;
            for (size_t i = 0; i < row.Size(); ++i) {
                if (row.Names()[i] == "Password") continue;
                line += row.Names()[i] + "=" + row[i].AsText() + "|";
            }
            lines.push_back(std::move(line));
        }
        std::sort(lines.begin(), lines.end());
        for (const auto& line : lines)
            add(table + ":" + line + "\n");
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// One game whose turns are timed; its session stays open from turn to turn.
class TimedGame {
  public:
    TimedGame(fs::path folder, std::string name)
        : folder_(std::move(folder)), name_(std::move(name)), random_(99), session_(ui_, random_) {
        InFolder([&] {
            session_.SetGameName(name_);
            if (!skar::OpenDatabase(session_) || !skar::ReadGameSize(session_))
                throw std::runtime_error("cannot open " + name_);
            session_.SetBatchMode(true);
        });
    }
    ~TimedGame() { skar::CloseDatabase(session_); }

    // Robots give every kingdom's orders, then ProcessTurn is timed. With keepCopy the game is first
    // copied to <name>-Turn beside it, as this turn finds it.
    void PlayTurn(bool keepCopy) {
        InFolder([&] {
            auto turn = static_cast<int16_t>(session_.db().Scalar("SELECT Turn FROM Game").AsInt());
            for (const auto& player :
                 session_.db().Query("SELECT PlayerKey FROM Player ORDER BY PlayerKey")) {
                skar::SetCurrentPlayer(session_, player.Int32("PlayerKey"));
                auto seed =
                    static_cast<uint64_t>(turn) * 131 + static_cast<uint64_t>(player.Int("PlayerKey"));
                skar::PlayRobotTurn(session_, seed);
            }
            session_.db().Exec("UPDATE Player SET TurnCompleted = Turn + 1 FROM Game");
            session_.SetCurrentPlayerKey(0);
            session_.SetCurrentKingdomKey(0);
            if (keepCopy) {
                fs::path copy = folder_.parent_path() / (name_ + "-Turn");
                fs::remove_all(copy);
                fs::copy(folder_, copy);
            }
            auto start = std::chrono::steady_clock::now();
            skar::ProcessTurn(session_);
            auto end = std::chrono::steady_clock::now();
            times_.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            errors_ += session_.errors().ErrorCount();
        });
    }

    const std::vector<double>& Times() const { return times_; }
    int Errors() const { return errors_; }
    std::string Digest() { return GameDigest(session_.db()); }

  private:
    template <class Work>
    void InFolder(Work&& work) {
        fs::path saved = fs::current_path();
        fs::current_path(folder_);
        try {
            work();
        } catch (...) {
            fs::current_path(saved);
            throw;
        }
        fs::current_path(saved);
    }

    fs::path folder_;
    std::string name_;
    QuietUi ui_;
    skar::SeededRandom random_;
    skar::Session session_;
    std::vector<double> times_;
    int errors_ = 0;
};

// Starts the host program for the bench and reads its peak resident memory. A child is charged with the
// memory of the process that forks it, even across exec, and the bench grows large making and playing the
// games; so the host is started by a helper forked while the bench is still small, at its start.
class HostRunner {
  public:
    // The host program beside this one (SKAR_HOME names the games' folder for the host, not this folder).
    HostRunner() : host_((fs::read_symlink("/proc/self/exe").parent_path() / "host").string()) {
        if (pipe(requests_) != 0 || pipe(answers_) != 0)
            throw std::runtime_error("no pipe for the host runner");
        helper_ = fork();
        if (helper_ == 0) {
            close(requests_[1]);
            close(answers_[0]);
            Serve(host_, requests_[0], answers_[1]);
            _exit(0);
        }
        close(requests_[0]);
        close(answers_[1]);
    }
    ~HostRunner() {
        close(requests_[1]);
        close(answers_[0]);
        if (helper_ > 0) waitpid(helper_, nullptr, 0);
    }
    HostRunner(const HostRunner&) = delete;
    HostRunner& operator=(const HostRunner&) = delete;

    // Runs the host program on the game and returns its peak resident memory in MiB.
    double PeakMiB(const fs::path& programs, const std::string& name) {
        std::string request = programs.string() + '\n' + name + '\n';
        long kib = 0;
        if (write(requests_[1], request.data(), request.size()) != static_cast<ssize_t>(request.size()) ||
            read(answers_[0], &kib, sizeof kib) != static_cast<ssize_t>(sizeof kib))
            throw std::runtime_error("the host runner did not answer");
        if (kib < 0) throw std::runtime_error("the host program failed on " + name);
        return kib / 1024.0;
    }

  private:
    static void Serve(const std::string& host, int requests, int answers) {
        std::string pending;
        char buffer[4096];
        ssize_t got;
        while ((got = read(requests, buffer, sizeof buffer)) > 0) {
            pending.append(buffer, static_cast<size_t>(got));
            size_t first = pending.find('\n');
            size_t second = first == std::string::npos ? first : pending.find('\n', first + 1);
            if (second == std::string::npos) continue;
            std::string programs = pending.substr(0, first);
            std::string name = pending.substr(first + 1, second - first - 1);
            pending.erase(0, second + 1);
            pid_t child = fork();
            if (child == 0) {
                setenv("SKAR_HOME", programs.c_str(), 1);
                if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
                execl(host.c_str(), host.c_str(), name.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            int status = 0;
            struct rusage usage {};
            wait4(child, &status, 0, &usage);
            long kib = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
            if (write(answers, &kib, sizeof kib) != static_cast<ssize_t>(sizeof kib)) return;
        }
    }

    std::string host_;
    int requests_[2] = {-1, -1};
    int answers_[2] = {-1, -1};
    pid_t helper_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
    HostRunner hostRunner;
    bool quick = false;
    int turns = 0;
    std::string keep;
    skar::CommandLine cli(
        "skar-bench",
        "Times the host's turns on the reference large game (120 x 130 hexes, 16 kingdoms) and "
        "on one with half its troops; prints one \"name: value\" line per figure.");
    cli.Flag("--quick", "a small game (40 x 40 hexes, 4 kingdoms) for a quick look", quick);
    cli.Number("--turns", "N", "timed turns", 1, 1000, turns).Default("5, or 3 with --quick");
    cli.Text("--keep", "FOLDER", "keep the games in FOLDER, with copies of the last timed turn", keep, false)
        .Default("a temporary folder, removed at the end");
    cli.Notes("The games are made for the run; the games folder is not used.");
    if (auto status = cli.Parse(argc, argv)) return *status;
    if (turns == 0) turns = quick ? 3 : 5;

    Scale full = quick ? Scale{40, 40, 4, 300, 80, 20} : Scale{120, 130, 16, 3040, 800, 200};
    Scale half = full;
    half.units /= 2;
    half.characters /= 2;
    half.beasts /= 2;

    fs::path programs = keep.empty() ? fs::temp_directory_path() / ("skar-bench-" + std::to_string(getpid()))
                                     : fs::absolute(keep);
    fs::remove_all(programs / "Reference");
    fs::remove_all(programs / "Half");
    fs::create_directories(programs);
    try {
        MakeGame(programs, "Reference", full);
        MakeGame(programs, "Half", half);
        // The two games take turns, so that both are timed under the same load of the machine.
        std::vector<double> timesFull, timesHalf;
        int errorsFull = 0, errorsHalf = 0;
        std::string digestFull, digestHalf;
        {
            TimedGame reference(programs / "Reference", "Reference");
            TimedGame halfGame(programs / "Half", "Half");
            for (int t = 0; t < turns; ++t) {
                bool keepCopy = !keep.empty() && t == turns - 1;
                reference.PlayTurn(keepCopy);
                halfGame.PlayTurn(keepCopy);
            }
            timesFull = reference.Times();
            timesHalf = halfGame.Times();
            errorsFull = reference.Errors();
            errorsHalf = halfGame.Errors();
            digestFull = reference.Digest();
            digestHalf = halfGame.Digest();
        }
        double peak = hostRunner.PeakMiB(programs, "Reference");

        double medianFull = Median(timesFull), medianHalf = Median(timesHalf);
        std::printf("scale: %dx%d hexes, %d kingdoms, %d+ units, %d+ characters, %d beasts\n", full.width,
                    full.height, full.kingdoms, full.units, full.characters, full.beasts);
        std::printf("turns: %d\n", turns);
        std::printf("turn_ms_median: %.1f\n", medianFull);
        std::printf("turn_ms_median_half: %.1f\n", medianHalf);
        std::printf("growth_ratio: %.2f\n", medianHalf > 0 ? medianFull / medianHalf : 0.0);
        std::printf("peak_rss_mib: %.1f\n", peak);
        std::printf("errors_logged: %d\n", errorsFull + errorsHalf);
        auto list = [](const std::vector<double>& times) {
            std::string text;
            for (double t : times)
                text += (text.empty() ? "" : " ") + std::to_string(static_cast<int>(t + 0.5));
            return text;
        };
        std::printf("turn_ms_each: %s\n", list(timesFull).c_str());
        std::printf("turn_ms_each_half: %s\n", list(timesHalf).c_str());
        std::printf("digest: %s %s\n", digestFull.c_str(), digestHalf.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skar-bench: %s\n", e.what());
        if (keep.empty()) fs::remove_all(programs);
        return 1;
    }
    if (keep.empty()) fs::remove_all(programs);
    return 0;
}
