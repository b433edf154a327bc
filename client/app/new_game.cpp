/*
 * Makes a new game for the game master, either through CreateGameFolder or through the world
 * generator, and logs the administrator on to it. Before each attempt, OpenGameBefore records
 * which game was open and whether its user was the administrator. Each failure path then calls
 * Restore to reopen that game, or to reset the working directory if no game was open. On success,
 * LogOnToNewGame opens the new game, reads its size, makes the administrator its current user and
 * records it as most recently used. GenerateGame then exports turn 0 and reports the world summary
 * together with the export's report lines.
 */
#include "client/app/new_game.h"

#include <filesystem>

#include "client/app/client_session.h"
#include "client/app/turn_cycle.h"
#include "client/windows/frm_score.h"
#include "core/batch/batch_turn.h"
#include "core/database/session.h"
#include "core/platform/folders.h"

namespace skar::client {

namespace {

std::string Thousands(int64_t value) {
    return ScoreText(value).toStdString();
}

constexpr const char* kNewGameTitle = "New Game";

// The game that was open before a new one was tried, and whether the administrator was logged on to it.
struct OpenGameBefore {
    // An empty name means no game was open when the attempt began.
    std::string game;
    bool administrator = false;

    explicit OpenGameBefore(ClientSession& client)
        : game(client.OpenGameName()), administrator(client.session().IsAdministrator()) {}

    // A new game that was not made may have closed the open game, or left the programs' folder as the
    // working directory: the game (and its map size) is taken up again.
    void Restore(ClientSession& client) const {
        Session& session = client.session();
        session.SetAdministrator(administrator);
        // With no earlier game to reopen, only the working directory is reset to the programs'
        // folder, and a failure to change it is ignored.
        if (game.empty()) {
            std::error_code ignored;
            std::filesystem::current_path(client.ProgramsFolder(), ignored);
            return;
        }
        // The map size is read again only when the reopened game has a current player; if OpenGame
        // fails, nothing more is done.
        if (client.OpenGame(game) && session.CurrentPlayerKey() != 0) ReadGameSize(session);
    }
};

// The new game is open: the administrator logs on to it.
NewGameResult LogOnToNewGame(ClientSession& client, const std::string& name, const OpenGameBefore& before) {
    Session& session = client.session();
    // The game name is set only after the game has opened and its size has been read, so a failed
    // open leaves the session's name as it was.
    if (!client.OpenGame(name) || !ReadGameSize(session)) {
        before.Restore(client);
        return NewGameResult::Failed;
    }
    session.SetGameName(name);
    // The current player is set to -1 and the administrator flag to true, the state in which the
    // game master is logged on.
    SetCurrentPlayer(session, -1);
    session.SetAdministrator(true);
    // The new game is recorded as last logged on to under the administrator entry, as in the
    // header's contract.
    MostRecentlyUsed{name, kAdministratorEntry}.Write();
    return NewGameResult::Created;
}

}  // namespace

NewGameResult CreateGame(ClientSession& client, const NewGameOptions& options) {
    const OpenGameBefore before(client);
    // Any result other than Created, such as a refused name, is passed on unchanged after the
    // earlier game is reopened.
    NewGameResult result = CreateGameFolder(client.session(), client.ProgramsFolder(), options);
    if (result != NewGameResult::Created) {
        before.Restore(client);
        return result;
    }
    return LogOnToNewGame(client, options.name, before);
}

NewGameResult GenerateGame(ClientSession& client, const WorldOptions& options) {
    Session& session = client.session();
    Ui& ui = session.ui();
    const OpenGameBefore before(client);
    const std::filesystem::path folder = client.ProgramsFolder() / options.name;
    std::error_code error;
    // The name must be a plain folder name and must not already exist under the programs' folder;
    // otherwise nothing is generated.
    if (!IsPlainFolderName(options.name) || std::filesystem::exists(folder, error)) {
        ui.Message("Could not create game. Please select another name", Icon::Warning, kNewGameTitle);
        return NewGameResult::NameRefused;
    }
    WorldSummary summary;
    // Every return after this point clears the busy state first, including the failure paths.
    ui.SetBusy(true);
    try {
        summary = GenerateWorld(folder, options, ui);
    } catch (const std::exception& e) {
        ui.SetBusy(false);
        ui.Message(std::string("The world could not be made: ") + e.what(), Icon::Critical, kNewGameTitle);
        before.Restore(client);
        return NewGameResult::Failed;
    }
    NewGameResult result = LogOnToNewGame(client, options.name, before);
    if (result != NewGameResult::Created) {
        ui.SetBusy(false);
        return result;
    }

    // The players who play by files start from Start.dat and their results file of turn 0.
    std::vector<std::string> lines = WorldSummaryLines(summary);
    {
        // The capture gathers the report lines that ExportLastTurn produces; the block limits its
        // lifetime to the export, and its lines are copied out before it ends.
        ReportCapture capture(session);
        BatchTurnReport exported = ExportLastTurn(session);
        lines.emplace_back();
        lines.insert(lines.end(), capture.Lines().begin(), capture.Lines().end());
        // The instruction to send the files is added only when every results file was written.
        if (exported.AllResultsWritten())
            lines.emplace_back(
                "Send each player who plays by files Start.dat and his results file of turn 0.");
    }
    ui.SetBusy(false);
    ui.Report(std::string(kNewGameTitle) + " - " + options.name, lines);
    return NewGameResult::Created;
}

std::vector<std::string> WorldSummaryLines(const WorldSummary& s) {
    std::vector<std::string> lines;
    lines.push_back("World: " + std::to_string(s.width) + " x " + std::to_string(s.height) + ", " +
                    std::string(WorldShapeName(s.shape)) + ", seed " + std::to_string(s.seed) + ".");
    lines.push_back("Land: " + std::to_string(s.landHexes) + " hexes in " + std::to_string(s.landMasses) +
                    (s.landMasses == 1 ? " land mass" : " land masses") + ", the largest " +
                    std::to_string(s.largestLandMass) + " hexes; " + std::to_string(s.rivers) + " rivers; " +
                    std::to_string(s.zones) + " zones; " + std::to_string(s.cities) + " cities.");
    for (const KingdomSummary& k : s.kingdoms) {
        lines.push_back(k.name + " (" + k.player + ", " + (k.online ? "on-line" : "by files") +
                        "): capital " + k.capital + " at " + std::to_string(k.throneX) + "," +
                        std::to_string(k.throneY) + "; " + std::to_string(k.hexes) + " hexes, " +
                        std::to_string(k.zones) + " zones, " + std::to_string(k.cities) + " cities, " +
                        Thousands(k.population) + " people, " + std::to_string(k.units) + " units of " +
                        Thousands(k.men) + " men.");
    }
    return lines;
}

}  // namespace skar::client
