/*
 * Drives whole turns of a game with no user. OfflinePlayers lists players from the master
 * database, and Prepare gives each of them a copy built from Start.dat and a results file.
 * PlayTurn then runs robots in the copies and in the master, moves the orders files in, has the
 * host adjudicate, and moves the results back. Every database visit goes through WithGame, which
 * opens and closes the game around one piece of work. PlayTurn opens each off-line copy, so
 * Prepare must have made them first.
 */
#include "harness/turn_cycle.h"

#include <functional>
#include <system_error>

#include "core/batch/batch_turn.h"
#include "core/common/errors.h"
#include "core/database/session.h"
#include "core/platform/random.h"
#include "core/rules/lookups.h"
#include "core/turnfiles/orders_file.h"
#include "core/turnfiles/results_file.h"
#include "core/turnfiles/turn_file.h"
#include "harness/robot.h"

namespace skar {

namespace fs = std::filesystem;

namespace {

// Opens the game in a folder as the programs do (the folder becomes the working directory), runs work
// on it and closes it again.
void WithGame(const fs::path& folder, const std::string& game, Ui& ui, Random& random,
              const std::function<void(Session&)>& work) {
    // The caller's working directory is saved so it can be restored whether the work succeeds or
    // throws.
    fs::path saved = fs::current_path();
    fs::current_path(folder);
    Session session(ui, random);
    session.SetGameName(game);
    try {
        if (!OpenDatabase(session) || !ReadGameSize(session))
            throw RuntimeFault(fault::kInvalidCall, "The game in " + folder.string() + " cannot be opened.");
        work(session);
    } catch (...) {
        CloseDatabase(session);
        std::error_code ec;
        // The non-throwing overload keeps a failed restore from replacing the exception that is
        // rethrown below.
        fs::current_path(saved, ec);
        throw;
    }
    CloseDatabase(session);
    fs::current_path(saved);
}

void CopyInto(const fs::path& file, const fs::path& folder) {
    // Overwriting lets a rerun copy a turn file again.
    fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing);
}

// The seed of one turn's adjudication: the game's seed and the turn's number mixed (splitmix64), so that
// each turn brings its own weather and beasts while the same game still plays the same way every time.
uint64_t TurnSeed(uint64_t gameSeed, int turn) {
    // The turn is offset by one before it is scaled, so even turn 0 moves the state. The
    // shift-and-multiply rounds then spread each input bit over the whole result.
    uint64_t z = gameSeed + 0x9e3779b97f4a7c15ull * (static_cast<uint64_t>(turn) + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

TurnCycle::TurnCycle(fs::path programs, std::string game, uint64_t seed, Ui& ui)
    : programs_(std::move(programs)), game_(std::move(game)), seed_(seed), ui_(ui) {}

fs::path TurnCycle::PlayerFolder(int32_t playerKey) const {
    return programs_ / "players" / std::to_string(playerKey) / game_;
}

std::vector<int32_t> TurnCycle::OfflinePlayers() const {
    std::vector<int32_t> players;
    // This seed only feeds the Session, and the step only reads.
    SeededRandom random(seed_);
    WithGame(MasterFolder(), game_, ui_, random, [&](Session& s) {
        for (const auto& row :
             s.db().Query("SELECT PlayerKey FROM Player WHERE OnLine = FALSE ORDER BY PlayerKey"))
            players.push_back(row.Int32("PlayerKey"));
    });
    return players;
}

void TurnCycle::Prepare() {
    SeededRandom random(seed_);
    for (int32_t player : OfflinePlayers()) {
        fs::path folder = PlayerFolder(player);
        // A player who already has skar.dat is left as is, so running Prepare again makes no
        // second copy.
        if (fs::exists(folder / "skar.dat")) continue;
        fs::create_directories(folder);
        fs::copy_file(MasterFolder() / "Start.dat", folder / "skar.dat");

        std::string results;
        WithGame(MasterFolder(), game_, ui_, random, [&](Session& master) {
            if (!ExportResultsFile(master, player))
                throw RuntimeFault(
                    fault::kInvalidCall,
                    "The results file of player " + std::to_string(player) + " could not be written.");
            // The file name uses the master's current turn and is taken before the master is
            // closed.
            results = TurnFileName(game_, GameTurn(master), player, "U.IN");
        });
        CopyInto(MasterFolder() / results, folder);
        WithGame(folder, game_, ui_, random, [&](Session& copy) {
            SetCurrentPlayer(copy, player);
            // The copy loads the results under its own turn, and then its turn is raised by one.
            if (LoadResultsFile(copy, GameTurn(copy)) != kResultsLoaded)
                throw RuntimeFault(fault::kInvalidCall,
                                   "Player " + std::to_string(player) + " could not load " + results);
            copy.db().Exec("UPDATE Game SET Turn = ?", GameTurn(copy) + 1);
        });
    }
}

TurnSummary TurnCycle::PlayTurn() {
    SeededRandom random(seed_);
    TurnSummary summary;
    std::vector<int32_t> offline = OfflinePlayers();

    // The players give their orders: off-line players in their copies, saved to files that travel to the
    // game master; on-line players in the master database itself.
    for (int32_t player : offline) {
        fs::path folder = PlayerFolder(player);
        std::string orders;
        WithGame(folder, game_, ui_, random, [&](Session& copy) {
            SetCurrentPlayer(copy, player);
            int16_t turn = GameTurn(copy);
            // For example, seed 1, turn 3 and player 2 give 1000003 + 303 + 2 = 1000308. The
            // arithmetic wraps in uint64_t.
            PlayRobotTurn(
                copy, seed_ * 1000003u + static_cast<uint64_t>(turn) * 101u + static_cast<uint64_t>(player));
            if (!WriteOrdersFile(copy))
                throw RuntimeFault(fault::kInvalidCall,
                                   "Player " + std::to_string(player) + " could not save the turn.");
            copy.db().Exec("UPDATE Player SET TurnCompleted = ? WHERE PlayerKey = ?", turn + 1, player);
            orders = TurnFileName(game_, turn, player, "U.OUT");
        });
        CopyInto(folder / orders, MasterFolder());
        // Once the orders file is in the master's folder, it is removed from the player's folder.
        fs::remove(folder / orders);
    }

    WithGame(MasterFolder(), game_, ui_, random, [&](Session& master) {
        Db& db = master.db();
        // With human on-line players, this query selects no rows, so the loop gives no orders for
        // them.
        const char* robotsOnline =
            onlineHuman_ ? "SELECT PlayerKey FROM Player WHERE FALSE"
                         : "SELECT PlayerKey FROM Player WHERE OnLine = TRUE ORDER BY PlayerKey";
        for (const auto& row : db.Query(robotsOnline)) {
            int32_t player = row.Int32("PlayerKey");
            SetCurrentPlayer(master, player);
            int16_t turn = GameTurn(master);
            PlayRobotTurn(master, seed_ * 1000003u + static_cast<uint64_t>(turn) * 101u +
                                      static_cast<uint64_t>(player));
            db.Exec("UPDATE Player SET TurnCompleted = ? WHERE PlayerKey = ?", turn + 1, player);
        }
        // Both keys are reset so that no robot's player or kingdom stays current during the batch
        // run.
        master.SetCurrentPlayerKey(0);
        master.SetCurrentKingdomKey(0);

        master.SetBatchMode(true);
        // The stream is reseeded with the coming turn's number, so each adjudication draws its own
        // stream and reruns of the same game repeat it.
        random.Reseed(TurnSeed(seed_, GameTurn(master) + 1));
        BatchTurnReport report = RunBatchTurn(master);
        // Any outcome other than Processed, or any missing results file, aborts the cycle with an
        // exception.
        if (report.outcome != BatchOutcome::Processed || !report.AllResultsWritten())
            throw RuntimeFault(fault::kInvalidCall, "The host could not adjudicate the turn.");

        summary.turn = report.turn;
        for (const auto& import : report.imports) {
            if (import.Applied()) ++summary.ordersImported;
            summary.ordersRefused += import.read.refused.Total();
        }
        summary.battles = report.adjudication.battles;
        summary.unitsRaised = report.unitsRaised;
        summary.zonesChanged = report.zonesChanged;
        summary.errors = report.adjudication.errors;
        // Sightings are counted in the database after the run, for the turn that the report names.
        summary.sightings = static_cast<int>(
            db.Scalar("SELECT COUNT(*) FROM Sighting WHERE TurnNumber = ?", summary.turn).AsInt());
    });

    // The results travel back and each player loads them.
    for (int32_t player : offline) {
        fs::path folder = PlayerFolder(player);
        std::string results = TurnFileName(game_, summary.turn, player, "U.IN");
        CopyInto(MasterFolder() / results, folder);
        WithGame(folder, game_, ui_, random, [&](Session& copy) {
            SetCurrentPlayer(copy, player);
            // A results file that fails to load is skipped silently. That copy's turn stays
            // unchanged, and resultsLoaded ends below the number of off-line players.
            if (LoadResultsFile(copy, GameTurn(copy)) == kResultsLoaded) {
                copy.db().Exec("UPDATE Game SET Turn = ?", summary.turn);
                ++summary.resultsLoaded;
            }
        });
    }
    return summary;
}

std::string SummaryLine(const TurnSummary& s) {
    return "Turn " + std::to_string(s.turn) + ": " + std::to_string(s.ordersImported) +
           " orders files imported, " + std::to_string(s.ordersRefused) + " orders refused, " +
           std::to_string(s.battles) + " battles, " + std::to_string(s.unitsRaised) + " units raised, " +
           std::to_string(s.zonesChanged) + " zones changed hands, " + std::to_string(s.sightings) +
           " sightings, " + std::to_string(s.errors) + " errors logged, " + std::to_string(s.resultsLoaded) +
           " results files loaded";
}

}  // namespace skar
