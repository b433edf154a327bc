// skar-newgame: makes a complete new game in the games folder, with the files that the players start
// from, and tells what it made.
//
//   skar-newgame [--width W] [--height H] [--kingdoms N] [--shape SHAPE] [--seed S] [--password-file FILE]
//                [--online K] [--map FILE.png] NAME
#include <termios.h>
#include <unistd.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/common/password.h"
#include "core/database/db.h"
#include "core/database/schema.h"
#include "core/database/session.h"
#include "core/maintenance/world_generator.h"
#include "core/platform/command_line.h"
#include "core/platform/folders.h"
#include "core/platform/random.h"
#include "core/turnfiles/turn_file.h"
#include "host/console_ui.h"
#include "host/host_main.h"
#include "tools/skar-newgame/world_picture.h"

namespace {

// The first line of a file, or of standard input for "-" (asked for without echo on a terminal). A
// password on the command line itself would be seen by every user of the machine in the process list.
std::optional<std::string> ReadPassword(const std::string& file) {
    std::string line;
    if (file == "-") {
        const bool terminal = isatty(STDIN_FILENO) != 0;
        termios saved{};
        if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
            std::fprintf(stderr, "The game master's password: ");
            termios quiet = saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
            std::getline(std::cin, line);
            tcsetattr(STDIN_FILENO, TCSANOW, &saved);
            std::fprintf(stderr, "\n");
        } else {
            std::getline(std::cin, line);
        }
    } else {
        std::ifstream in(file);
        if (!in) return std::nullopt;
        std::getline(in, line);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string Thousands(int64_t value) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

void PrintSummary(const skar::WorldSummary& s) {
    std::printf("World: %d x %d, %s, seed %llu\n", s.width, s.height,
                std::string(skar::WorldShapeName(s.shape)).c_str(), static_cast<unsigned long long>(s.seed));
    std::printf(
        "Land: %d hexes (%d%%) in %d land mass%s, the largest %d hexes; %d rivers of %d sides; "
        "%d zones; %d cities\n",
        s.landHexes, s.landHexes * 100 / (s.width * s.height), s.landMasses, s.landMasses == 1 ? "" : "es",
        s.largestLandMass, s.rivers, s.riverSides, s.zones, s.cities);
    std::printf("%-22s %-8s %-9s %-22s %5s %5s %6s %10s %5s %7s\n", "Kingdom", "Player", "Plays", "Capital",
                "Hexes", "Zones", "Cities", "People", "Units", "Men");
    for (const auto& k : s.kingdoms) {
        std::string capital =
            k.capital + " (" + std::to_string(k.throneX) + "," + std::to_string(k.throneY) + ")";
        std::printf("%-22s %-8s %-9s %-22s %5d %5d %6d %10s %5d %7s\n", k.name.c_str(), k.player.c_str(),
                    k.online ? "on-line" : "by files", capital.c_str(), k.hexes, k.zones, k.cities,
                    Thousands(k.population).c_str(), k.units, Thousands(k.men).c_str());
    }
}

// Which files go to which player.
void PrintStartFiles(const std::filesystem::path& folder, const std::string& game) {
    skar::Db db;
    db.Open((folder / skar::kDatabaseFile).string());
    skar::Rows players = db.Query(
        "SELECT p.PlayerKey, p.Name AS Player, k.Name AS Kingdom FROM Player p LEFT JOIN Kingdom k ON "
        "k.KingdomKey = p.KingdomKey WHERE p.OnLine = FALSE ORDER BY p.PlayerKey");
    if (players.empty()) return;
    std::printf("Send each player who plays by files Start.dat and their results file of turn 0:\n");
    for (const auto& row : players)
        std::printf("  %s  to %s (%s)\n",
                    skar::TurnFileName(game, 0, row.Int32("PlayerKey"), skar::kResultsEnding).c_str(),
                    row.Text("Player").c_str(), row.Text("Kingdom").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    skar::WorldOptions options;
    std::string name;
    std::string picture;
    std::string shape(skar::WorldShapeName(options.shape));
    std::string passwordFile;
    const uint64_t noSeed = ~uint64_t{0};
    uint64_t seed = noSeed;
    skar::CommandLine cli(
        "skar-newgame",
        "Makes a complete new game in the games folder: a generated world with races, zones, "
        "kingdoms, players, characters and first troops, the start position Start.dat and "
        "the results files of turn 0 of every player who plays by files, and tells what it "
        "made. The same seed and options give the same game.");
    cli.Operand("NAME", "the new game's folder (a plain name; its first letter names the turn files)", name);
    cli.Number("--width", "W", "map width in hexes", 20, 120, options.width);
    cli.Number("--height", "H", "map height in hexes", 20, 130, options.height);
    cli.Number("--kingdoms", "N", "kingdoms, one player each, as many as the map holds", 1, 16,
               options.kingdoms);
    std::vector<std::string> shapes;
    for (auto each : {skar::WorldShape::Continents, skar::WorldShape::Archipelago, skar::WorldShape::OneLand})
        shapes.emplace_back(skar::WorldShapeName(each));
    cli.Choice("--shape", "SHAPE", "the world's land", shapes, shape);
    cli.Number("--seed", "S", "the world's seed", 0, int64_t{1} << 62, seed).Default("a random one, printed");
    cli.Text("--password-file", "FILE",
             "the game master's password: the first line of FILE, or of standard input for \"-\" "
             "(asked for on a terminal)",
             passwordFile, false)
        .Default("no password");
    cli.Number("--online", "K", "the last K players play on the master database, the others by files", 0, 16,
               options.onlinePlayers);
    cli.Text("--map", "FILE.png",
             "draw the world into a picture: terrain, rivers, roads, cities, zones and the kingdoms' "
             "borders",
             picture, false);
    cli.Notes(skar::GamesFolderNote() +
              "\n\nExit status: 0 made, 1 not made (the folder exists, the name is not a plain folder name, "
              "the map cannot hold the kingdoms, or a file could not be written), 2 bad arguments.");
    if (auto status = cli.Parse(argc, argv)) return *status;
    options.shape = *skar::WorldShapeFromName(shape);
    if (!passwordFile.empty()) {
        std::optional<std::string> password = ReadPassword(passwordFile);
        if (!password) {
            std::fprintf(stderr, "skar-newgame: the password file %s cannot be read.\n",
                         passwordFile.c_str());
            return 1;
        }
        if (password->empty()) {
            // Asking for a password and getting none must not leave the game open to anyone.
            std::fprintf(stderr,
                         "skar-newgame: the password file %s gives no password (its first line is empty); "
                         "nothing was made.\n",
                         passwordFile == "-" ? "(standard input)" : passwordFile.c_str());
            return 1;
        }
        if (skar::HasOuterBlanks(*password)) {
            std::fprintf(stderr,
                         "skar-newgame: A password cannot begin or end with a blank; nothing was made.\n");
            return 1;
        }
        options.password = *password;
    }
    const bool seeded = seed != noSeed;
    if (seeded) options.seed = seed;
    if (!skar::IsPlainFolderName(name)) {
        std::fprintf(stderr, "skar-newgame: \"%s\" is not a plain folder name.\n", name.c_str());
        return 1;
    }
    options.name = name;
    if (!seeded) {
        // A fresh world each time; the seed is printed so that it can be made again.
        std::random_device entropy;
        options.seed = ((static_cast<uint64_t>(entropy()) << 32) | entropy()) % (1ULL << 62);
    }
    if (std::string problem = skar::CheckWorldOptions(options); !problem.empty()) {
        std::fprintf(stderr, "skar-newgame: %s\n", problem.c_str());
        return 1;
    }
    auto folder = skar::ProgramsFolder() / name;
    std::error_code ec;
    if (std::filesystem::exists(folder, ec)) {
        std::fprintf(stderr, "skar-newgame: the folder %s already exists.\n", folder.c_str());
        return 1;
    }
    skar::ConsoleUi ui;
    skar::WorldSummary summary;
    try {
        // The games folder (made at first use), with the empty database that the client's new games start
        // from.
        std::filesystem::create_directories(folder.parent_path());
        skar::EnsureEmptyDatabase(folder.parent_path());
        summary = skar::GenerateWorld(folder, options, ui);
    } catch (const std::exception& e) {
        ui.EndStatusLine();
        std::fprintf(stderr, "skar-newgame: %s\n", e.what());
        return 1;
    }
    ui.EndStatusLine();
    std::printf("Created %s\n", folder.c_str());
    PrintSummary(summary);

    // What each player who plays by files starts from: Start.dat and the results file of turn 0, written as
    // host --export writes them.
    skar::SystemRandom random;
    if (skar::RunHost({"--export", folder.string()}, ui, random) != skar::kHostSuccess) {
        ui.EndStatusLine();
        std::fprintf(stderr,
                     "skar-newgame: the results files of turn 0 were not all written; \"host --export %s\" "
                     "writes them.\n",
                     name.c_str());
        return 1;
    }
    ui.EndStatusLine();
    PrintStartFiles(folder, name);
    if (!picture.empty()) {
        // Drawn without a window or a display, whatever platform the environment names for the desktop
        // (which need not be there: a session over ssh, cron, a plugin not installed).
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QGuiApplication application(argc, argv);
        if (std::string problem = skar::SaveWorldPicture(folder, picture); !problem.empty()) {
            std::fprintf(stderr, "skar-newgame: %s\n", problem.c_str());
            return 1;
        }
        std::printf("Map drawn in %s\n", picture.c_str());
    }
    return 0;
}
