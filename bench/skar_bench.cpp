// skar-bench: how long the host takes to adjudicate a turn of the reference large game.
//
// Generates the game (120 x 130 hexes, 16 kingdoms, more than 3,000 units, 800 characters and 200 beasts,
// every troop with a route of about ten steps and orders from robot players), times ProcessTurn over
// several turns, measures the peak memory of the host program on it, and repeats with half the troops
// to show how the cost grows. Prints one "name: value" line per figure.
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
#include "core/maintenance/robot.h"
#include "core/maintenance/world_generator.h"
#include "core/platform/folders.h"
#include "core/platform/random.h"
#include "host/console_ui.h"

namespace fs = std::filesystem;

namespace {

struct Scale {
    int width, height, kingdoms, units, characters, beasts;
};

// A Ui that shows nothing (the benchmark prints only its figures).
class QuietUi : public skar::Ui {
public:
    skar::Answer Message(std::string_view text, skar::Icon, std::string_view, skar::Buttons buttons) override {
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
    if (!skar::OpenDatabase(session) || !skar::ReadGameSize(session)) throw std::runtime_error("cannot open " + name);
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
        for (const auto& line : lines) add(table + ":" + line + "\n");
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

// Robots give every kingdom's orders, then ProcessTurn is timed; returns the milliseconds of each turn.
std::vector<double> TimeTurns(const fs::path& folder, const std::string& name, int turns, int& errors,
                              std::string& digest, bool keepLastTurn) {
    fs::path saved = fs::current_path();
    fs::current_path(folder);
    QuietUi ui;
    skar::SeededRandom random(99);
    skar::Session session(ui, random);
    session.SetGameName(name);
    if (!skar::OpenDatabase(session) || !skar::ReadGameSize(session)) throw std::runtime_error("cannot open " + name);
    session.SetBatchMode(true);
    std::vector<double> times;
    errors = 0;
    for (int t = 0; t < turns; ++t) {
        int16_t turn = static_cast<int16_t>(session.db().Scalar("SELECT Turn FROM Game").AsInt());
        for (const auto& player : session.db().Query("SELECT PlayerKey FROM Player ORDER BY PlayerKey")) {
            skar::SetCurrentPlayer(session, player.Int32("PlayerKey"));
            skar::PlayRobotTurn(session, static_cast<uint64_t>(turn) * 131 + static_cast<uint64_t>(player.Int("PlayerKey")));
        }
        session.db().Exec("UPDATE Player SET TurnCompleted = Turn + 1 FROM Game");
        session.SetCurrentPlayerKey(0);
        session.SetCurrentKingdomKey(0);
        if (keepLastTurn && t == turns - 1) {
            fs::path copy = folder.parent_path() / (name + "-Turn");
            fs::remove_all(copy);
            fs::copy(folder, copy);
        }
        auto start = std::chrono::steady_clock::now();
        skar::ProcessTurn(session);
        auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        errors += session.errors().ErrorCount();
    }
    digest = GameDigest(session.db());
    skar::CloseDatabase(session);
    fs::current_path(saved);
    return times;
}

// Runs the host program on the game and returns its peak resident memory in MiB.
double HostPeakMiB(const fs::path& programs, const std::string& name) {
    pid_t child = fork();
    if (child == 0) {
        setenv("SKAR_HOME", programs.c_str(), 1);
        std::string host = (skar::ProgramsFolder() / "host").string();
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        execl(host.c_str(), host.c_str(), name.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss / 1024.0;
}

int Usage() {
    std::fprintf(stderr, "usage: skar-bench [--quick] [--turns N] [--keep FOLDER]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    int turns = 5;
    fs::path keep;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--quick") {
            quick = true;
        } else if (arg == "--turns" && i + 1 < argc) {
            turns = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            return Usage();
        }
    }
    if (quick && turns == 5) turns = 3;

    Scale full = quick ? Scale{40, 40, 4, 300, 80, 20} : Scale{120, 130, 16, 3040, 800, 200};
    Scale half = full;
    half.units /= 2;
    half.characters /= 2;
    half.beasts /= 2;

    fs::path programs = keep.empty() ? fs::temp_directory_path() / ("skar-bench-" + std::to_string(getpid())) : keep;
    fs::remove_all(programs / "Reference");
    fs::remove_all(programs / "Half");
    fs::create_directories(programs);
    try {
        MakeGame(programs, "Reference", full);
        MakeGame(programs, "Half", half);
        int errorsFull = 0, errorsHalf = 0;
        std::string digestFull, digestHalf;
        bool keepTurn = !keep.empty();
        auto timesFull = TimeTurns(programs / "Reference", "Reference", turns, errorsFull, digestFull, keepTurn);
        auto timesHalf = TimeTurns(programs / "Half", "Half", turns, errorsHalf, digestHalf, keepTurn);
        double peak = HostPeakMiB(programs, "Reference");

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
            for (double t : times) text += (text.empty() ? "" : " ") + std::to_string(static_cast<int>(t + 0.5));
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
