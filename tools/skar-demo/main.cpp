// skar-demo: plays the bundled demo game headless. Generates it when it is missing (a fixed seed, four
// kingdoms), then plays turns with robot players: orders files, host, results files. Three kingdoms are
// robots playing by files; the fourth is left to a person, who plays on-line in the game itself with skar
// (no password) and whose saved orders the next turn takes.
//
//   skar-demo [--turns N] [--game NAME] [--seed S]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/database/db.h"
#include "core/maintenance/world_generator.h"
#include "core/platform/folders.h"
#include "harness/turn_cycle.h"
#include "host/console_ui.h"

namespace fs = std::filesystem;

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
            options.onlinePlayers = 1;  // the person's kingdom
            skar::GenerateWorld(programs / game, options, ui);
            ui.EndStatusLine();
            std::printf("Generated the game %s in %s\n", game.c_str(), (programs / game).c_str());
        }
        skar::TurnCycle cycle(programs, game, seed, ui);
        cycle.SetOnlinePlayersAreHuman(true);
        cycle.Prepare();
        int errors = 0;
        for (int t = 0; t < turns; ++t) {
            skar::TurnSummary summary = cycle.PlayTurn();
            ui.EndStatusLine();
            std::printf("%s\n", skar::SummaryLine(summary).c_str());
            std::fflush(stdout);
            errors += summary.errors;
        }
        // The person's kingdom: a turn the person let pass still lets him log on to the next one (the logon
        // offers a player who has completed the current turn).
        skar::Db db;
        db.Open((programs / game / "skar.dat").string());
        db.Exec(
            "UPDATE Player SET TurnCompleted = (SELECT Turn FROM Game) "
            "WHERE OnLine = TRUE AND TurnCompleted < (SELECT Turn FROM Game)");
        std::error_code ignored;
        fs::path client = fs::read_symlink("/proc/self/exe", ignored).parent_path() / "skar";
        for (const auto& row :
             db.Query("SELECT p.Name AS Player, k.Name AS Kingdom FROM Player p, Kingdom k "
                      "WHERE p.OnLine = TRUE AND k.KingdomKey = p.KingdomKey ORDER BY p.PlayerKey"))
            std::printf("You play the %s: open %s and log on to the game %s as %s, with no password.\n",
                        row.Text("Kingdom").c_str(), client.c_str(), game.c_str(),
                        row.Text("Player").c_str());
        return errors == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        ui.EndStatusLine();
        std::fprintf(stderr, "skar-demo: %s\n", e.what());
        return 1;
    }
}
