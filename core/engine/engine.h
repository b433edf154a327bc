// The turn engine's state for one ProcessTurn call, and the services every phase uses: the troop
// report, the system news and the error log.
//
// Each phase lives in its own source under core/engine and is written as free functions taking the
// Engine, named and ordered as the rules name them, so a reader can hold a function beside its rule.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/common/errors.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/session.h"
#include "core/rules/map.h"
#include "core/rules/race.h"

namespace skar {

// Lines of one report or message are joined with CR LF.
inline constexpr const char* kCrLf = "\r\n";

class Engine {
  public:
    explicit Engine(Session& session)
        : session(session),
          db(session.db()),
          random(session.random()),
          ui(session.ui()),
          log(session.errors()) {}
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Session& session;
    Db& db;
    Random& random;
    Ui& ui;
    ErrorLog& log;

    int16_t CurrentTurn = 0;
    bool SlowTime = false;
    bool TerrainAltered = false;
    int16_t MaxWounds = 3;
    CMap m_oMap;
    CRace m_oRace;
    CEncounter m_oEncounter;

    // Lines for the game master alone (overspending kingdoms), shown with the closing report of the turn
    // and never written where players can read them. Lines are joined with CR LF.
    std::string gameMasterReport;

    // What happened in the turn, counted for the game master's summary.
    struct {
        int battles = 0;  // battles fought (one per hex and step)
        int sieges = 0;   // cities laid under siege at the end of the week
    } tally;

    // The step being processed: 1 to 21 in the step loop; it lives as long as the program.
    int16_t& CurrentStep() { return session.CurrentStep(); }
    int16_t CurrentStep() const { return session.CurrentStep(); }

    // A fresh uniform draw on [0, 1) from the turn's one generator.
    double Rnd() { return random.Next(); }

    // Whether m_oMap holds, for every hex, exactly the Terrain, KingdomKey and ZoneKey of the hex's one
    // Location row, with no row off the grid, so that a single hex's fields may be read from the map.
    // Checked against the table once, when first asked; every change of these fields during the turn is
    // made to both (SetHexKingdom, or the map's setters for values of its own types).
    bool MapMirrorsLocation();
    // Keeps m_oMap in step after the KingdomKey of the hex's Location row was set.
    void SetHexKingdom(int64_t x, int64_t y, int64_t kingdom);

    // m_oRace.HomeTerrain as the phases ask it. A race key beyond the race table (zones may still raise
    // the people of a race deleted in the race editor) is logged once a turn under "m_oRace.HomeTerrain"
    // and is home to no terrain: the troop fights and moves like any other.
    bool HomeTerrain(int16_t terrain, int32_t raceKey);
    // False, and logged as above, for a race key beyond the race table.
    bool KnownRace(int32_t raceKey);

    // Runs work; a failure is logged under procName and the caller goes on.
    template <class Work>
    bool Trap(std::string_view procName, Work&& work) {
        return skar::Trap(log, procName, std::forward<Work>(work));
    }

  private:
    std::optional<bool> mapMirrorsLocation_;
    std::set<int32_t> unknownRaces_;  // race keys beyond the table, logged once
};

// The loop that every procedure over rows writes: the query runs under the procedure's trap, then work runs
// on each row under the same trap, so that a failing row is logged and the loop still ends. When the query
// itself fails, it is logged and no row is worked on; the result says whether the query ran. Work that
// returns a bool ends the loop by returning true.
template <class Work, class... Args>
bool ForEachRow(Engine& e, std::string_view procName, std::string_view sql, Work&& work,
                const Args&... args) {
    Rows rows;
    if (!e.Trap(procName, [&] { rows = e.db.Query(sql, args...); })) return false;
    for (const auto& row : rows) {
        if constexpr (std::is_same_v<std::invoke_result_t<Work&, const Row&>, bool>) {
            bool done = false;
            e.Trap(procName, [&] { done = work(row); });
            if (done) break;
        } else {
            e.Trap(procName, [&] { work(row); });
        }
    }
    return true;
}

// The fields of a hex's Location row that the phases look at for many hexes every step.
struct HexFields {
    int64_t terrain = 0;
    int64_t kingdom = 0;
    int64_t zone = 0;
};

// The Terrain, KingdomKey and ZoneKey of the Location row at (x, y), or nothing when the hex has no row:
// from m_oMap when it mirrors the table, else from the table.
std::optional<HexFields> LocationAt(Engine& e, int64_t x, int64_t y);

// What a processed turn came to, for the game master.
struct TurnResult {
    int16_t turn = 0;  // the number of the turn processed
    int battles = 0;
    int sieges = 0;
    int errors = 0;  // adjudication errors logged
};

// Adjudicates the next turn. False when the game has no turn record or the administrator declined to go
// on without every player's orders (nothing is changed then); true otherwise, also when errors were logged.
// The game's write lock is taken before anything is read, and the turn is one transaction: when the
// database itself fails (busy, read-only, full, damaged...) the game master is told why and the game is left
// as it was, with false.
bool ProcessTurn(Session& session);
// The same, for a caller that runs the turn inside its own transaction (the game master's batch step): a
// failure of the database itself is thrown on (DatabaseFailure) instead of being shown, and what the turn
// came to is filled in.
bool ProcessTurn(Session& session, TurnResult& result);

// Creates and loads the engine's map, race table and reactions, in that order.
void InitialiseAdjudication(Engine& e);
// Whether a troop with this movement rate moves at the current step.
bool TimeToMove(const Engine& e, int16_t movement);
bool TimeToMove(int16_t step, int16_t movement);
// The weekday of the current step ("Monday" for steps 1 to 3 ... "Sunday" for 19 to 21), else "".
std::string GetDay(const Engine& e);
std::string GetDay(int16_t step);
// Asked by the encounter, combat and detection phases; true at every step.
bool EndOfDay(const Engine& e);

// Adds a line to the report of a unit (troopType 0) or character (1) for the current turn; a line equal
// to the end of the stored report is not repeated.
void WriteReport(Engine& e, int16_t troopType, int32_t troopKey, std::string_view report);
// Adds a line to the system's news of the current turn for one kingdom, or for every kingdom (key 0).
void WriteSystemReport(Engine& e, int32_t kingdomKey, std::string_view message);

}  // namespace skar
