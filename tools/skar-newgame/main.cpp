// skar-newgame: makes a complete new game beside the programs and tells what it made.
//
//   skar-newgame [--width W] [--height H] [--kingdoms N] [--shape SHAPE] [--seed S] [--password P]
//                [--online K] [--map FILE.png] NAME
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/maintenance/world_generator.h"
#include "core/platform/folders.h"
#include "host/console_ui.h"
#include "tools/skar-newgame/world_picture.h"

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: skar-newgame [--width W] [--height H] [--kingdoms N] [--shape SHAPE] [--seed S]\n"
        "                    [--password P] [--online K] [--map FILE.png] NAME\n"
        "  makes the game folder NAME under the programs' folder (SKAR_HOME when set)\n"
        "  --width W       20 to 120 columns (40)\n"
        "  --height H      20 to 130 rows (40)\n"
        "  --kingdoms N    1 to 16, as many as the map holds (4)\n"
        "  --shape SHAPE   continents, archipelago or pangaea (continents)\n"
        "  --seed S        the world's seed; a random one when not given\n"
        "  --password P    the game master's password (none)\n"
        "  --online K      the last K players play on the master database (0: all by files)\n"
        "  --map FILE.png  draws the world into a picture: terrain, rivers, roads, cities, zones and\n"
        "                  the kingdoms' borders\n");
    return 2;
}

bool ReadNumber(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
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

}  // namespace

int main(int argc, char** argv) {
    skar::WorldOptions options;
    std::string name;
    std::string picture;
    bool seeded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto number = [&](long long low, long long high, long long& out) {
            return i + 1 < argc && ReadNumber(argv[++i], low, high, out);
        };
        long long value = 0;
        if (arg == "--width") {
            if (!number(20, 120, value)) return Usage();
            options.width = static_cast<int>(value);
        } else if (arg == "--height") {
            if (!number(20, 130, value)) return Usage();
            options.height = static_cast<int>(value);
        } else if (arg == "--kingdoms") {
            if (!number(1, 16, value)) return Usage();
            options.kingdoms = static_cast<int>(value);
        } else if (arg == "--online") {
            if (!number(0, 16, value)) return Usage();
            options.onlinePlayers = static_cast<int>(value);
        } else if (arg == "--seed") {
            if (!number(0, (1LL << 62), value)) return Usage();
            options.seed = static_cast<uint64_t>(value);
            seeded = true;
        } else if (arg == "--shape") {
            auto shape = i + 1 < argc ? skar::WorldShapeFromName(argv[++i]) : std::nullopt;
            if (!shape) return Usage();
            options.shape = *shape;
        } else if (arg == "--map") {
            if (i + 1 >= argc) return Usage();
            picture = argv[++i];
        } else if (arg == "--password") {
            if (i + 1 >= argc) return Usage();
            options.password = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else if (name.empty()) {
            name = arg;
        } else {
            return Usage();
        }
    }
    if (name.empty()) return Usage();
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
        summary = skar::GenerateWorld(folder, options, ui);
    } catch (const std::exception& e) {
        ui.EndStatusLine();
        std::fprintf(stderr, "skar-newgame: %s\n", e.what());
        return 1;
    }
    ui.EndStatusLine();
    std::printf("Created %s\n", folder.c_str());
    PrintSummary(summary);
    if (!picture.empty()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);  // drawn without a window or a display
        QGuiApplication application(argc, argv);
        if (std::string problem = skar::SaveWorldPicture(folder, picture); !problem.empty()) {
            std::fprintf(stderr, "skar-newgame: %s\n", problem.c_str());
            return 1;
        }
        std::printf("Map drawn in %s\n", picture.c_str());
    }
    return 0;
}
