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
#include "core/database/schema.h"
#include "core/maintenance/world_generator.h"
#include "core/platform/command_line.h"
#include "core/platform/folders.h"
#include "harness/turn_cycle.h"
#include "host/console_ui.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    int turns = 5;
    std::string game = "Demo";
    uint64_t seed = 1066;
    skar::CommandLine cli(
        "skar-demo",
        "Plays the demo game headless: robot players give orders in their own copies of the "
        "game, their orders files go to the host and their results files come back. The game "
        "is generated when it is missing (four kingdoms); one kingdom, played on-line, is left "
        "to you in the client.");
    cli.Number("--turns", "N", "turns to play", 0, 1000, turns);
    cli.Text("--game", "NAME", "the demo game's folder in the games folder", game, /*allowEmpty=*/false);
    cli.Number("--seed", "S", "the seed of a game generated now and of the robots", 0, int64_t{1} << 62,
               seed);
    cli.Notes(skar::GamesFolderNote() +
              " The robots' own copies are kept in its sub-folder players/.\n\nExit status: 0 the turns "
              "were played without adjudication errors, 1 otherwise, 2 bad arguments.");
    if (auto status = cli.Parse(argc, argv)) return *status;
    if (!skar::IsPlainFolderName(game))
        return cli.Refuse("the value \"" + game + "\" of --game is not a plain folder name.");

    skar::ConsoleUi ui;
    const skar::GamesFolder games = skar::FindGamesFolder();
    const fs::path& programs = games.path;
    try {
        fs::create_directories(programs);
        skar::EnsureEmptyDatabase(programs);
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
        // The client finds the game where this program did only when it is told the same folder.
        const std::string open = games.source == skar::GamesFolderSource::Environment
                                     ? "SKAR_HOME=" + programs.string() + " " + client.string()
                                     : client.string();
        for (const auto& row :
             db.Query("SELECT p.Name AS Player, k.Name AS Kingdom FROM Player p, Kingdom k "
                      "WHERE p.OnLine = TRUE AND k.KingdomKey = p.KingdomKey ORDER BY p.PlayerKey"))
            std::printf("You play the %s: open %s and log on to the game %s as %s, with no password.\n",
                        row.Text("Kingdom").c_str(), open.c_str(), game.c_str(), row.Text("Player").c_str());
        return errors == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        ui.EndStatusLine();
        std::fprintf(stderr, "skar-demo: %s\n", e.what());
        return 1;
    }
}
