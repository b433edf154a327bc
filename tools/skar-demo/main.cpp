// skar-demo: plays the bundled demo game headless. Generates it when it is missing (a fixed seed, four
// kingdoms, players by files), then plays turns with robot players: orders files, host, results files.
//
//   skar-demo [--turns N] [--game NAME] [--seed S]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/maintenance/world_generator.h"
#include "core/platform/folders.h"
#include "harness/turn_cycle.h"
#include "host/console_ui.h"

int main(int argc, char** argv) {
    int turns = 5;
    std::string game = "Demo";
    uint64_t seed = 1066;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--turns" && i + 1 < argc) {
            turns = std::atoi(argv[++i]);
        } else if (arg == "--game" && i + 1 < argc) {
            game = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: skar-demo [--turns N] [--game NAME] [--seed S]\n");
            return 2;
        }
    }
    if (!skar::IsPlainFolderName(game) || turns < 0) {
        std::fprintf(stderr, "skar-demo: bad game name or number of turns\n");
        return 2;
    }

    skar::ConsoleUi ui;
    auto programs = skar::ProgramsFolder();
    try {
        if (!std::filesystem::exists(programs / game / "skar.dat")) {
            skar::WorldOptions options;
            options.name = game;
            options.width = 48;
            options.height = 40;
            options.kingdoms = 4;
            options.seed = seed;
            options.onlinePlayers = 0;
            skar::GenerateWorld(programs / game, options, ui);
            ui.EndStatusLine();
            std::printf("Generated the game %s in %s\n", game.c_str(), (programs / game).c_str());
        }
        skar::TurnCycle cycle(programs, game, seed, ui);
        cycle.Prepare();
        int errors = 0;
        for (int t = 0; t < turns; ++t) {
            skar::TurnSummary summary = cycle.PlayTurn();
            ui.EndStatusLine();
            std::printf("%s\n", skar::SummaryLine(summary).c_str());
            std::fflush(stdout);
            errors += summary.errors;
        }
        return errors == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        ui.EndStatusLine();
        std::fprintf(stderr, "skar-demo: %s\n", e.what());
        return 1;
    }
}
