// The turn driver: one game week of 7 days of 3 steps, the phases of every step in their order, and the
// reports, news and error log that every phase writes to.
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "core/database/preferences.h"
#include "core/engine/attachments.h"
#include "core/engine/battles.h"
#include "core/engine/detection.h"
#include "core/engine/encounters.h"
#include "core/engine/engine.h"
#include "core/engine/events.h"
#include "core/engine/influence.h"
#include "core/engine/movement.h"
#include "core/engine/production.h"
#include "core/engine/sieges.h"
#include "core/engine/unit_orders.h"
#include "core/engine/upkeep.h"
#include "core/rules/lookups.h"

namespace skar {

namespace {

// 21 steps make 7 days of 3 steps each. GetDay, TimeToMove and the progress figures all depend on
// this count.
constexpr int16_t kStepsPerTurn = 21;
constexpr int16_t kStepsPerDay = 3;

void ShowProgress(Engine& e, const std::string& percentage) {
    e.ui.SetCaption(e.session.GameName() + " - Turn " + std::to_string(e.CurrentTurn) + ":" + percentage +
                    "%");
}

// Runs one whole-turn procedure. A procedure traps its own failures; this catches only what escapes one
// without a trap of its own, and logs it under the driver's name.
template <class Phase>
void RunPhase(Engine& e, Phase&& phase) {
    e.Trap("ProcessTurn", std::forward<Phase>(phase));
}

void RunStepLoop(Engine& e) {
    for (int16_t step = 1; step <= kStepsPerTurn; ++step) {
        e.CurrentStep() = step;
        double r = e.Rnd();
        // Under Slow Time, each step runs with a 50 percent draw, except the last, which always
        // runs. A skipped step still sets CurrentStep and shows its progress.
        bool run = !e.SlowTime || r * 100 < 50 || step == kStepsPerTurn;
        if (run) {
            RunPhase(e, [&] { MovementPhase(e); });
            RunPhase(e, [&] { CheckUnits(e); });
            // Step s shows 4s-3 through 4s percent, so step 21 ends at 84. The figure then jumps
            // to 97 after the sieges.
            ShowProgress(e, std::to_string(4 * step - 3));
            RunPhase(e, [&] { EncounterPhase(e); });
            ShowProgress(e, std::to_string(4 * step - 2));
            RunPhase(e, [&] { CombatPhase(e); });
            RunPhase(e, [&] { ActionPhase(e); });
            ShowProgress(e, std::to_string(4 * step - 1));
            RunPhase(e, [&] { DetectionPhase(e); });
        }
        ShowProgress(e, std::to_string(4 * step));
    }
    // After the loop, CurrentStep is 22, so for later phases GetDay returns an empty string and
    // TimeToMove finds no step.
    e.CurrentStep() = kStepsPerTurn + 1;
}

// Everything between the prompt and the new turn number; runs inside the turn's transaction.
void RunTurn(Engine& e) {
    // Each reset on its own: one that fails does not keep the others from their work.
    for (const char* reset :
         {"UPDATE Location SET Changed = FALSE WHERE Changed = TRUE",
          "UPDATE Player SET Refresh = FALSE WHERE Refresh = TRUE",
          "UPDATE Character SET Fly = FALSE WHERE Fly =TRUE", "UPDATE Unit SET Fly = FALSE WHERE Fly = TRUE",
          "UPDATE Character SET Spell = 0"})
        RunPhase(e, [&] { e.db.Exec(reset); });

    // These run once before the first step. ActionPhase runs here and again in every step that
    // runs.
    RunPhase(e, [&] { BurryTheDead(e); });
    RunPhase(e, [&] { CheckForCheating(e); });
    RunPhase(e, [&] { EventPhase(e); });
    RunPhase(e, [&] { SynchroniseAttachedUnits(e); });
    RunPhase(e, [&] { ActionPhase(e); });

    RunStepLoop(e);

    RunPhase(e, [&] { seige(e); });
    ShowProgress(e, "97");
    RunPhase(e, [&] { ApplyEspionage(e); });
    ShowProgress(e, "98");
    RunPhase(e, [&] { DoProduction(e); });
    ShowProgress(e, "99");
    RunPhase(e, [&] { DoDevelopment(e); });
    ShowProgress(e, "100");

    // The new turn number is written last, inside the same transaction as the rest of the turn.
    RunPhase(e, [&] { e.db.Exec("UPDATE Game SET Turn = ?", e.CurrentTurn); });
    // An Alter Earth spell cast anywhere this turn marks every player for refresh.
    if (e.TerrainAltered) RunPhase(e, [&] { e.db.Exec("UPDATE Player SET Refresh = TRUE"); });
}

}  // namespace

// Each helper is replaced with a fresh object before loading, so nothing from an earlier load
// survives.
void InitialiseAdjudication(Engine& e) {
    e.m_oMap = CMap();
    e.m_oMap.Load(e.session);
    e.m_oRace = CRace();
    e.m_oRace.Load(e.db);
    e.m_oEncounter = CEncounter();
    e.m_oEncounter.Load(e.db);
}

// The answer is cached in mapMirrorsLocation_. It is true only when each Location row lies within
// the map bounds, no cell repeats, terrain, kingdom and zone all match, and the row count equals
// width times height. A 10 by 10 map needs exactly 100 rows.
bool Engine::MapMirrorsLocation() {
    if (mapMirrorsLocation_) return *mapMirrorsLocation_;
    bool mirrors = m_oMap.MaxX() >= 0 && m_oMap.MaxY() >= 0;
    try {
        const auto width = static_cast<size_t>(m_oMap.MaxX()) + 1;
        // With negative bounds, the vector is empty and mirrors is already false, so the loop
        // stops at its first row.
        std::vector<bool> seen(mirrors ? width * (static_cast<size_t>(m_oMap.MaxY()) + 1) : 0, false);
        size_t rows = 0;
        for (const auto& row : db.Query("SELECT X, Y, Terrain, KingdomKey, ZoneKey FROM Location")) {
            if (!mirrors) break;
            int64_t x = row.Int("X");
            int64_t y = row.Int("Y");
            if (x < 0 || y < 0 || x > m_oMap.MaxX() || y > m_oMap.MaxY()) {
                mirrors = false;
                break;
            }
            size_t cell = static_cast<size_t>(y) * width + static_cast<size_t>(x);
            auto cx = static_cast<int>(x);
            auto cy = static_cast<int>(y);
            mirrors = !seen[cell] && m_oMap.Terrain(cx, cy) == row.Int("Terrain") &&
                      m_oMap.Kingdom(cx, cy) == row.Int("KingdomKey") &&
                      m_oMap.Zone(cx, cy) == row.Int("ZoneKey");
            seen[cell] = true;
            ++rows;
        }
        mirrors = mirrors && rows == seen.size();
    } catch (const DatabaseFailure&) {
        throw;
    } catch (const std::exception&) {
        mirrors = false;
    }
    mapMirrorsLocation_ = mirrors;
    return mirrors;
}

bool Engine::KnownRace(int32_t raceKey) {
    if (m_oRace.Knows(raceKey)) return true;
    // An unknown race is logged once per key for each Engine, however often it is asked about.
    if (unknownRaces_.insert(raceKey).second) log.LogError(fault::kSubscript, "m_oRace.HomeTerrain");
    return false;
}

bool Engine::HomeTerrain(int16_t terrain, int32_t raceKey) {
    return KnownRace(raceKey) && m_oRace.HomeTerrain(terrain, raceKey);
}

// Keeps the map's kingdom in step with Location. A position that does not fit or lies off the map
// is ignored, and a kingdom key that does not fit turns off mirroring, so LocationAt reads
// Location from then on.
void Engine::SetHexKingdom(int64_t x, int64_t y, int64_t kingdom) {
    if (!FitsInt<int32_t>(x) || !FitsInt<int32_t>(y)) return;
    const auto cx = NarrowInt<int32_t>(x);
    const auto cy = NarrowInt<int32_t>(y);
    if (!m_oMap.OnMap(cx, cy)) return;
    if (FitsInt<int32_t>(kingdom))
        m_oMap.SetKingdom(cx, cy, NarrowInt<int32_t>(kingdom));
    else
        mapMirrorsLocation_ = false;  // a key the map cannot hold
}

std::optional<HexFields> LocationAt(Engine& e, int64_t x, int64_t y) {
    // When mirrored, the map answers without a query, and positions outside its bounds count as no
    // hex, just as a missing Location row does.
    if (e.MapMirrorsLocation()) {
        if (x < 0 || y < 0 || x > e.m_oMap.MaxX() || y > e.m_oMap.MaxY()) return std::nullopt;
        auto cx = static_cast<int>(x);
        auto cy = static_cast<int>(y);
        return HexFields{e.m_oMap.Terrain(cx, cy), e.m_oMap.Kingdom(cx, cy), e.m_oMap.Zone(cx, cy)};
    }
    auto row = e.db.QueryRow("SELECT Terrain, KingdomKey, ZoneKey FROM Location WHERE X = ? AND Y = ?", x, y);
    if (!row) return std::nullopt;
    return HexFields{row->Int("Terrain"), row->Int("KingdomKey"), row->Int("ZoneKey")};
}

bool ProcessTurn(Session& session, TurnResult& result) {
    // The game's write lock comes first, before anything is read, and the whole turn is one transaction: a
    // turn that dies half way leaves the game as it was before it.
    Db::WriteTransaction turn(session.db());
    Engine e(session);
    // The log is cleared first, so that it keeps what goes wrong while the map, races and reactions load.
    e.log.ClearErrorLog();
    // The generator is reseeded after the log is cleared and before any phase draws from Rnd.
    session.random().Randomize();
    e.Trap("ProcessTurn", [&] { InitialiseAdjudication(e); });
    e.Trap("ProcessTurn",
           [&] { e.MaxWounds = NarrowInt<int16_t>(GetGameOption(session, pref::kMaximumWounds).AsInt()); });
    e.TerrainAltered = false;
    e.SlowTime = false;

    std::optional<Row> game;
    try {
        // A Fault that is not a DatabaseFailure counts as a missing Game row, which stops the turn
        // with a message.
        game = e.db.QueryRow("SELECT Turn FROM Game");
    } catch (const DatabaseFailure&) {
        throw;
    } catch (const Fault&) {
        game.reset();
    }
    if (!game) {
        e.ui.Message("Error, no game turn record found", Icon::Critical);
        return false;
    }
    // CurrentTurn is the turn being made, one past the stored turn. Reports and sightings written
    // during the turn carry this number.
    e.CurrentTurn = NarrowInt<int16_t>(game->Int("Turn") + 1);

    std::string missing;
    for (const auto& player : e.db.Query("SELECT * FROM Player ORDER BY PlayerKey")) {
        // Players whose TurnCompleted is below the new turn are listed, one per line.
        if (player.Int("TurnCompleted") < e.CurrentTurn) missing += player.Text("Name") + kCrLf;
    }
    // In batch mode the turn goes ahead without asking.
    if (!missing.empty() && !session.IsBatchMode()) {
        if (!e.ui.AskYesNo(std::string("The following player(s) turns are not in. Do you want to continue?") +
                               kCrLf + kCrLf + missing,
                           "Process Turn"))
            return false;
    }

    e.ui.SetBusy(true);
    // The destructor clears the busy state even when RunTurn throws.
    struct BusyPointer {
        Ui& ui;
        ~BusyPointer() { ui.SetBusy(false); }
    } busy{e.ui};
    RunTurn(e);
    // Commit is reached only when RunTurn returns normally; phase failures trapped inside the turn
    // do not stop it.
    turn.Commit();

    result.turn = e.CurrentTurn;
    result.battles = e.tally.battles;
    result.sieges = e.tally.sieges;
    result.errors = e.log.ErrorCount();
    if (e.log.ErrorCount() >= 1) {
        e.ui.SetClipboardText(e.log.ErrorLogText());
        // On a console there is no clipboard to paste from: the log itself is the message.
        std::string text =
            session.IsBatchMode()
                ? std::string("There were errors during adjudication:")
                : std::string(
                      "There were errors during adjudication. The following text has been placed in the clipboard, please use CTRL-V to paste in to notepad and contact the author.");
        text += std::string(kCrLf) + kCrLf + e.log.ErrorLogText();
        if (!e.gameMasterReport.empty()) text += std::string(kCrLf) + e.gameMasterReport;
        // The game master report is added after the error log, or is shown alone when there are no
        // errors.
        e.ui.Message(text, Icon::Warning, "Skarnhold");
    } else if (!e.gameMasterReport.empty()) {
        e.ui.Message(e.gameMasterReport, Icon::Information, "Skarnhold");
    }
    return true;
}

// Faults and out-of-memory errors that escape the turn are reported, and false is returned. Other
// exceptions pass through.
bool ProcessTurn(Session& session) {
    TurnResult result;
    try {
        return ProcessTurn(session, result);
    } catch (const Fault& f) {
        session.ui().Message("The turn could not be processed and the game is unchanged." +
                                 std::string(kCrLf) + kCrLf + DescribeDatabaseFailure(session.db(), f),
                             Icon::Critical, "Skarnhold");
    } catch (const std::bad_alloc&) {
        session.ui().Message("The turn could not be processed and the game is unchanged." +
                                 std::string(kCrLf) + kCrLf + FaultDescription(fault::kOutOfMemory),
                             Icon::Critical, "Skarnhold");
    }
    return false;
}

// Returns true when some i from 1 to 21 gives floor(21i / movement) equal to step. Movement 7
// moves at steps 3, 6, ... 21; movement 42 moves at steps 1 through 10.
bool TimeToMove(int16_t step, int16_t movement) {
    if (movement <= 0) return false;
    for (int i = 1; i <= kStepsPerTurn; ++i) {
        if ((i * kStepsPerTurn) / movement == step) return true;
    }
    return false;
}

bool TimeToMove(const Engine& e, int16_t movement) {
    return TimeToMove(e.CurrentStep(), movement);
}

// Steps 1 to 3 fall on Monday and step 21 on Sunday; any step outside 1 to 21 gives an empty
// string.
std::string GetDay(int16_t step) {
    static const char* const kDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    if (step < 1 || step > kStepsPerTurn) return "";
    return kDays[(step - 1) / kStepsPerDay];
}

std::string GetDay(const Engine& e) {
    return GetDay(e.CurrentStep());
}

bool EndOfDay(const Engine&) {
    // The week has a whole number of days, so every step closes a day as far as the phases are concerned.
    return kStepsPerTurn % kStepsPerDay == 0;
}

// Keeps one report row per troop and turn, appending each new text after a line break. A text that
// the row already ends with is skipped, so repeating the last message adds nothing.
void WriteReport(Engine& e, int16_t troopType, int32_t troopKey, std::string_view report) {
    auto row = e.db.QueryRow(
        "SELECT rowid, Report FROM Report WHERE TroopKey = ? AND TroopType = ? AND TurnNumber = ?", troopKey,
        troopType, e.CurrentTurn);
    if (!row) {
        e.db.Exec("INSERT INTO Report (TroopKey, TroopType, TurnNumber, Report) VALUES (?, ?, ?, ?)",
                  troopKey, troopType, e.CurrentTurn, report);
        return;
    }
    std::string stored = row->Text("Report");
    if (stored.size() >= report.size() &&
        stored.compare(stored.size() - report.size(), report.size(), report) == 0)
        return;
    stored += kCrLf;
    stored += report;
    e.db.Exec("UPDATE Report SET Report = ? WHERE rowid = ?", stored, row->Int("rowid"));
}

// System news goes to the kingdom under the current turn.
void WriteSystemReport(Engine& e, int32_t kingdomKey, std::string_view message) {
    AddSystemNews(e.db, kingdomKey, e.CurrentTurn, message);
}

}  // namespace skar
