// The movement phase: one move tick for every troop and beast at each step, the hazards of the hex a unit
// stands on, the random step of beasts, copying a leader's route to a follower, and the troop types a race
// can field.
//
// A route is a chain of waypoint rows (UnitOrder / CharacterOrder) walked in key order. A waypoint stays
// pending (TurnNumber 0) and collects move ticks in MoveRemaining until the troop has spent the cost of
// entering its hex; it is then stamped with the turn, and the troop takes up the orders planned there.
#include "core/engine/movement.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/common/errors.h"
#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/engine/attachments.h"
#include "core/engine/detection.h"
#include "core/engine/engine.h"
#include "core/engine/events.h"
#include "core/rules/movement_rules.h"
#include "core/rules/zones.h"

namespace skar {

namespace {

constexpr const char* kMovementPhase = "MovementPhase";

// The two kinds of troop that walk routes, with the tables that hold them and their waypoints.
struct TroopKind {
    std::string table;       // the troop's table
    std::string key;         // its key column, also the owner column of its waypoints
    std::string orderTable;  // the waypoint table
    std::string orderKey;    // the waypoint key column: key order is route order
    int32_t orderKeyType;    // record type for NextKey
    int16_t reportType;      // Report.TroopType
    int16_t attachOrder;     // this kind's Attach and Detach order codes
    int16_t detachOrder;
};

const TroopKind& UnitKind() {
    static const TroopKind kind{
        "Unit",       "UnitKey",          "UnitOrder",       "UnitOrderKey", keytype::kUnitOrder,
        troop::kUnit, unitorder::kAttach, unitorder::kDetach};
    return kind;
}

const TroopKind& CharacterKind() {
    static const TroopKind kind{"Character",
                                "CharacterKey",
                                "CharacterOrder",
                                "CharacterOrderKey",
                                keytype::kCharacterOrder,
                                troop::kCharacter,
                                characterorder::kAttach,
                                characterorder::kDetach};
    return kind;
}

// The rate given to TimeToMove for a troop's movement mode: halted and carried troops get 0, troops that
// search or hide go at half or quarter speed.
int16_t MoveRate(int16_t movement, int16_t moveMode) {
    switch (moveMode) {
        case movemode::kStill:
        case movemode::kHalted:
        case movemode::kAttached:
            return 0;
        case movemode::kHalf:
            return RoundToInt16(movement / 2.0);
        case movemode::kQuarter:
            return RoundToInt16(movement / 4.0);
        default:
            return movement;
    }
}

// A flying troop moves at every even step whatever its rate; any other at the steps its rate gives.
bool HasMoveTick(const Engine& e, const Row& troop) {
    if (troop.Bool("Fly")) return e.CurrentStep() % 2 == 0;
    return TimeToMove(e, MoveRate(troop.Int16("Movement"), troop.Int16("MoveMode")));
}

std::string MovedToArea(int16_t x, int16_t y) {
    return "Moved to area (" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// Move ticks the troop needs to enter the waypoint's hex from its own; below 1 it cannot be entered.
int16_t EntryCost(Engine& e, const TroopKind& kind, const Row& troop, int16_t x, int16_t y,
                  const Row& waypoint) {
    int16_t wx = waypoint.Int16("X");
    int16_t wy = waypoint.Int16("Y");
    // The map's cells are not checked on access: a hex off the map is refused here instead.
    if (!e.m_oMap.OnMap(x, y) || !e.m_oMap.OnMap(wx, wy)) ThrowFault(fault::kSubscript);
    MovingTroop mover;
    mover.isCharacter = &kind == &CharacterKind();
    mover.troopType = mover.isCharacter ? trooptype::kCharacter : troop.Int16("TroopType");
    mover.raceKey = troop.Int32("RaceKey");
    mover.fly = troop.Bool("Fly");
    mover.homeless = !mover.isCharacter && !e.KnownRace(mover.raceKey);
    return HexEntryCost(e.m_oMap, e.m_oRace, mover, x, y, wx, wy, waypoint.Int16("Terrain"));
}

// On arrival the troop takes up the orders planned at the waypoint, slot by slot; an empty slot falls
// back to the troop's standing order. The troop's orders as the phase's list read them are still its own
// (only its arrival changes them), so a troop that already holds these orders is not written.
void AdoptWaypointOrders(Engine& e, const TroopKind& kind, const Row& troop, const Row& waypoint) {
    bool planned1 = waypoint.Int("Order1") != 0;
    bool planned2 = waypoint.Int("Order2") != 0;
    const Value& order1 = planned1 ? waypoint["Order1"] : troop["StandingOrder1"];
    const Value& condition1 = planned1 ? waypoint["Order1Condition"] : troop["StandingCondition1"];
    const Value& order2 = planned2 ? waypoint["Order2"] : troop["StandingOrder2"];
    const Value& condition2 = planned2 ? waypoint["Order2Condition"] : troop["StandingCondition2"];
    if (order1 == troop["Order1"] && condition1 == troop["Condition1"] && order2 == troop["Order2"] &&
        condition2 == troop["Condition2"])
        return;
    e.db.Exec("UPDATE " + kind.table + " SET Order1 = ?, Condition1 = ?, Order2 = ?, Condition2 = ? WHERE " +
                  kind.key + " = ?",
              order1, condition1, order2, condition2, troop[kind.key]);
}

// The hexes where beasts fed on the units standing there during this movement phase: a unit there may have
// been emptied since the phase read its list.
using FedHexes = std::set<std::pair<int16_t, int16_t>>;

// One move tick of one free troop along its route.
void MoveTroop(Engine& e, const TroopKind& kind, const Row& troop, FedHexes* fedHexes = nullptr) {
    if (!HasMoveTick(e, troop)) return;
    int32_t key = troop.Int32(kind.key);
    // A unit that a beast emptied earlier in this phase stays where it fell, as an empty unit does.
    if (fedHexes != nullptr && fedHexes->count({troop.Int16("X"), troop.Int16("Y")}) != 0 &&
        e.db.Scalar("SELECT Number FROM Unit WHERE UnitKey = ?", key).AsInt() <= 0)
        return;
    auto waypoint = e.db.QueryRow("SELECT * FROM " + kind.orderTable + " WHERE " + kind.key +
                                      " = ? AND TurnNumber = 0 ORDER BY " + kind.orderKey,
                                  key);
    if (!waypoint) return;

    int16_t x = troop.Int16("X");
    int16_t y = troop.Int16("Y");
    int16_t wx = waypoint->Int16("X");
    int16_t wy = waypoint->Int16("Y");
    const std::string markReached =
        "UPDATE " + kind.orderTable + " SET TurnNumber = ? WHERE " + kind.orderKey + " = ?";
    const Value& waypointKey = (*waypoint)[kind.orderKey];

    if (wx == x && wy == y) {
        // A waypoint on the troop's own hex is reached at once, without a report.
        e.db.Exec(markReached, e.CurrentTurn, waypointKey);
    } else {
        int16_t cost = EntryCost(e, kind, troop, x, y, *waypoint);
        if (cost < 1) return;  // the hex cannot be entered: the route is stuck here
        int64_t spent = waypoint->Int("MoveRemaining") + 1;
        if (spent < cost) {
            e.db.Exec("UPDATE " + kind.orderTable + " SET MoveRemaining = ? WHERE " + kind.orderKey + " = ?",
                      spent, waypointKey);
            return;
        }
        e.db.Exec(markReached, e.CurrentTurn, waypointKey);
        e.db.Exec("UPDATE " + kind.table + " SET X = ?, Y = ? WHERE " + kind.key + " = ?", wx, wy, key);
        x = wx;
        y = wy;
        WriteReport(e, kind.reportType, key, MovedToArea(x, y));
        if (&kind == &UnitKind()) MoveTroopsAttachedTo(e, key, x, y);
    }

    // Arrival. Calls into other phases fail on their own line; the orders are still taken up.
    if (&kind == &CharacterKind()) {
        if (troop.Int("Type") == charactertype::kWarrior)
            e.Trap(kMovementPhase, [&] { KillBeast(e, key, x, y); });
    } else {
        e.Trap(kMovementPhase, [&] {
            // (FeedBeastsAt fails into this trap: a hex fed on before it failed is not remembered, and the
            // units there move on.)
            if (FeedBeastsAt(e, x, y) && fedHexes != nullptr) fedHexes->insert({x, y});
        });
    }
    AdoptWaypointOrders(e, kind, troop, *waypoint);
}

// One random step of a living beast, its meal where it lands, and who sees it there.
void MoveBeast(Engine& e, const Row& beast) {
    if (!TimeToMove(e, beast.Int16("Movement"))) return;
    int32_t key = beast.Int32("BeastKey");
    int16_t x = beast.Int16("X");
    int16_t y = beast.Int16("Y");
    RandomMove(e, x, y);
    int32_t attack = beast.Int32("Attack");
    e.Trap(kMovementPhase, [&] { attack = FeedBeast(e, key, x, y, attack, beast.Int32("Defence")); });

    int32_t currentKingdom = 0;
    if (auto location = e.db.QueryRow("SELECT KingdomKey FROM Location WHERE X = ? AND Y = ?", x, y)) {
        currentKingdom = location->Int32("KingdomKey");
        if (currentKingdom > 0)
            e.Trap(kMovementPhase, [&] { RecordSighting(e, target::kBeast, key, currentKingdom, x, y); });
    }
    e.db.Exec("UPDATE Beast SET X = ?, Y = ?, Attack = ?, CurrentKingdom = ? WHERE BeastKey = ?", x, y,
              attack, currentKingdom, key);
    e.Trap(kMovementPhase, [&] { SpotBeast(e, key, x, y); });
}

// Losses to a hazard: the unit loses one more than the count it reports, never going below 0.
void SufferLosses(Engine& e, const Row& unit, double fraction, const std::string& before,
                  const std::string& after) {
    int64_t number = unit.Int("Number");
    int64_t lost = RoundToInt32(fraction * number / 100);
    int64_t left = number - lost - 1;
    if (left < 0) left = 0;
    e.db.Exec("UPDATE Unit SET Number = ? WHERE UnitKey = ?", left, unit["UnitKey"]);
    WriteReport(e, troop::kUnit, unit.Int32("UnitKey"), before + std::to_string(lost) + after);
}

std::optional<int64_t> TerrainAt(Engine& e, const Row& unit) {
    auto location = LocationAt(e, unit.Int("X"), unit.Int("Y"));
    if (!location) return std::nullopt;
    return location->terrain;
}

}  // namespace

void MovementPhase(Engine& e) {
    ForEachRow(
        e, kMovementPhase,
        "SELECT CharacterKey, Type, RaceKey, X, Y, Movement, MoveMode, Fly, Order1, Condition1, Order2, Condition2, "
        "StandingOrder1, StandingCondition1, StandingOrder2, StandingCondition2 FROM Character WHERE Health <= ? AND "
        "AttachedTo < 1 ORDER BY CharacterKey",
        [&](const Row& c) { MoveTroop(e, CharacterKind(), c); }, e.MaxWounds);
    // Militia never moves by route.
    FedHexes fedHexes;
    ForEachRow(
        e, kMovementPhase,
        "SELECT UnitKey, TroopType, RaceKey, X, Y, Movement, MoveMode, Fly, Order1, Condition1, Order2, Condition2, "
        "StandingOrder1, StandingCondition1, StandingOrder2, StandingCondition2 FROM Unit WHERE Blocked = FALSE AND "
        "Number > 0 AND TroopType <> ? AND AttachedTo < 1 ORDER BY UnitKey",
        [&](const Row& u) { MoveTroop(e, UnitKind(), u, &fedHexes); }, trooptype::kMilitia);
    ForEachRow(e, kMovementPhase, "SELECT * FROM Beast WHERE Attack > 0 ORDER BY BeastKey",
               [&](const Row& b) { MoveBeast(e, b); });
}

void CheckUnits(Engine& e) {
    constexpr const char* kProc = "CheckUnits";
    // Troops on the ground or on the water; carried troops and fliers are spared.
    ForEachRow(
        e, kProc,
        "SELECT UnitKey, X, Y, TroopType, Number FROM Unit WHERE TroopType <> ? AND AttachedTo < 1 AND Fly = "
        "FALSE ORDER BY UnitKey",
        [&](const Row& unit) {
            auto terrain = TerrainAt(e, unit);
            if (!terrain) return;
            if ((*terrain == terrain::kLake || *terrain == terrain::kOcean) &&
                unit.Int("TroopType") != trooptype::kSeaGoing) {
                double r = e.Rnd();
                SufferLosses(e, unit, r * 10, "HELP! We are stranded in water, ", " of us have drowned.");
            } else if (*terrain == terrain::kChasm) {
                double r1 = e.Rnd();
                if (r1 * 100 < 50) {
                    double r2 = e.Rnd();
                    SufferLosses(e, unit, r2 * 50, "We have happened upon a great treacherous abyss, ",
                                 " of us have fallen in to the precipice.");
                }
            }
        },
        trooptype::kAirborn);
    // Airborne troops in flight, carried or not, over an erupting volcano.
    ForEachRow(
        e, kProc,
        "SELECT UnitKey, X, Y, Number FROM Unit WHERE TroopType = ? AND Fly = TRUE ORDER BY UnitKey",
        [&](const Row& unit) {
            auto terrain = TerrainAt(e, unit);
            if (!terrain || *terrain != terrain::kVolcano) return;
            double r = e.Rnd();
            SufferLosses(e, unit, r * 30, "We have flown over a volcano, ",
                         " of us have perrished in the errupting ashes.");
        },
        trooptype::kAirborn);
}

void RandomMove(Engine& e, int16_t& x, int16_t& y) {
    e.Trap("RandomMove", [&] {
        int64_t d = static_cast<int64_t>(RoundHalfEven(e.Rnd() * 6));
        // Rows are offset: the diagonal neighbours of an odd row lie at X and X + 1, of an even row at
        // X - 1 and X.
        int diagonal = (y % 2 != 0) ? x + 1 : x - 1;
        int nx = x;
        int ny = y;
        switch (d) {
            case 0:
                nx = diagonal;
                ny = y - 1;
                break;
            case 1:
                ny = y - 1;
                break;
            case 2:
                nx = x - 1;
                break;
            case 3:
                nx = x + 1;
                break;
            case 4:
                nx = diagonal;
                ny = y + 1;
                break;
            default:
                ny = y + 1;
                break;
        }
        // A random step never enters the last column or row. The upper bound is applied first so that a
        // map one hex wide or high still keeps the mover on it.
        const int maxX = e.session.MapMaxX() - 1;
        const int maxY = e.session.MapMaxY() - 1;
        if (nx > maxX) nx = maxX;
        if (ny > maxY) ny = maxY;
        if (nx < 0) nx = 0;
        if (ny < 0) ny = 0;
        x = static_cast<int16_t>(nx);
        y = static_cast<int16_t>(ny);
    });
}

bool FeedBeastsAt(Engine& e, int16_t x, int16_t y) {
    // No trap of its own: a failure ends the feeding and is logged by the caller.
    // A beast slain earlier in the turn lies where it fell until the dead are removed: it feeds on nobody.
    Rows beasts = e.db.Query(
        "SELECT BeastKey, Attack, Defence FROM Beast WHERE X = ? AND Y = ? AND Attack > 0 ORDER BY BeastKey",
        x, y);
    for (const auto& beast : beasts) {
        int32_t key = beast.Int32("BeastKey");
        int32_t attack = FeedBeast(e, key, x, y, beast.Int32("Attack"), beast.Int32("Defence"));
        int32_t owner = e.db.Scalar("SELECT KingdomKey FROM Location WHERE X = ? AND Y = ?", x, y).AsInt32();
        if (owner > 0) RecordSighting(e, target::kBeast, key, owner, x, y);
        e.db.Exec("UPDATE Beast SET Attack = ? WHERE BeastKey = ?", attack, key);
    }
    return !beasts.empty();
}

void SychroniseMovement(Engine& e, int32_t followerKey, int32_t leaderKey, int16_t kind) {
    if (kind < follow::kUnitFollowsUnit || kind > follow::kCharacterFollowsCharacter) return;
    const bool unitFollows = kind == follow::kUnitFollowsUnit || kind == follow::kUnitFollowsCharacter;
    const bool unitLeads = kind == follow::kUnitFollowsUnit || kind == follow::kCharacterFollowsUnit;
    const TroopKind& follower = unitFollows ? UnitKind() : CharacterKind();
    const TroopKind& leader = unitLeads ? UnitKind() : CharacterKind();
    // A troop that follows itself would only lose its own route.
    if (&follower == &leader && followerKey == leaderKey) return;

    e.Trap("SychroniseMovement", [&] {
        // The follower's route is replaced as a whole or not at all.
        Db::Savepoint replace(e.db);
        const std::string parked =
            "SELECT * FROM " + follower.orderTable + " WHERE TurnNumber = -1 AND " + follower.key + " = ?";
        const std::string addWaypoint = "INSERT INTO " + follower.orderTable + " (" + follower.orderKey +
                                        ", " + follower.key +
                                        ", X, Y, Terrain, TurnNumber, Order1, Order1Condition, Order2, "
                                        "Order2Condition) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?)";

        // Park the follower's own pending route: its planned orders are picked up again below.
        e.db.Exec("UPDATE " + follower.orderTable + " SET TurnNumber  = -1 WHERE TurnNumber = 0 AND " +
                      follower.key + " = ?",
                  followerKey);

        Rows route = e.db.Query("SELECT * FROM " + leader.orderTable + " WHERE " + leader.key +
                                    " = ? AND TurnNumber = 0 ORDER BY " + leader.orderKey,
                                leaderKey);
        int64_t resumeKey = 0;
        for (const auto& step : route) {
            auto own = e.db.QueryRow(parked + " AND X = ? AND Y = ? ORDER BY " + follower.orderKey,
                                     followerKey, step["X"], step["Y"]);
            int32_t key = NextKey(e.db, follower.orderKeyType);
            Value order1 = 0, condition1 = 0, order2 = 0, condition2 = 0;
            bool leavesHere = false;
            if (own) {
                order1 = (*own)["Order1"];
                condition1 = (*own)["Order1Condition"];
                order2 = (*own)["Order2"];
                condition2 = (*own)["Order2Condition"];
                for (int64_t order : {own->Int("Order1"), own->Int("Order2")}) {
                    if (order == follower.attachOrder || order == follower.detachOrder) leavesHere = true;
                }
                if (leavesHere) resumeKey = own->Int(follower.orderKey);
                e.db.Exec("DELETE FROM " + follower.orderTable + " WHERE " + follower.orderKey + " = ?",
                          (*own)[follower.orderKey]);
            }
            e.db.Exec(addWaypoint, key, followerKey, step["X"], step["Y"], step["Terrain"], order1,
                      condition1, order2, condition2);
            // At its own Attach or Detach the follower leaves the leader's route for the rest of its own.
            if (leavesHere) break;
        }

        if (resumeKey >= 1) {
            Rows rest =
                e.db.Query(parked + " AND " + follower.orderKey + " > ? ORDER BY " + follower.orderKey,
                           followerKey, resumeKey);
            for (const auto& w : rest) {
                e.db.Exec(addWaypoint, NextKey(e.db, follower.orderKeyType), followerKey, w["X"], w["Y"],
                          w["Terrain"], w["Order1"], w["Order1Condition"], w["Order2"], w["Order2Condition"]);
            }
        }

        e.db.Exec(
            "DELETE FROM " + follower.orderTable + " WHERE TurnNumber = -1 AND " + follower.key + " = ?",
            followerKey);
        replace.Commit();
    });
}

namespace {

// The race's movement adjustment for a troop type that a race may or may not field: militia is always
// allowed.
const char* AdjustmentColumn(int16_t troopType) {
    return troopType == trooptype::kMilitia ? nullptr : RaceMoveColumn(troopType);
}

Row ReadRace(Engine& e, int32_t raceKey) {
    auto race = e.db.QueryRow("SELECT * FROM Race WHERE RaceKey = ?", raceKey);
    if (!race) ThrowFault(fault::kNoCurrentRecord);
    return *race;
}

}  // namespace

bool TroopTypeAllowed(Engine& e, int32_t raceKey, int16_t troopType) {
    bool allowed = false;
    e.Trap("TroopTypeAllowed", [&] {
        Row race = ReadRace(e, raceKey);
        const char* column = AdjustmentColumn(troopType);
        allowed = column != nullptr && race.Int(column) != kNotFielded;
    });
    return allowed;
}

int16_t SelectTroopType(Engine& e, int32_t raceKey, int32_t zoneKey) {
    // A failure (a race that cannot be read) raises foot troops, the type every other fallback gives.
    int16_t chosen = trooptype::kFoot;
    e.Trap("SelectTroopType", [&] {
        Row race = ReadRace(e, raceKey);
        if (race.Int("MoveNavy") != kNotFielded) {
            double r = e.Rnd();
            if (r * 100 < 40 &&
                e.db.QueryRow("SELECT Terrain FROM Location WHERE ZoneKey = ? AND River > 0", zoneKey)) {
                chosen = trooptype::kSeaGoing;
                return;
            }
        }

        auto allowed = [&](int16_t type) { return race.Int(AdjustmentColumn(type)) != kNotFielded; };
        int n = 0;
        int16_t only = trooptype::kFoot;
        for (int16_t type : {trooptype::kMounted, trooptype::kFoot, trooptype::kAirborn}) {
            if (allowed(type)) {
                if (n == 0) only = type;
                ++n;
            }
        }
        if (n == 0) {
            chosen = trooptype::kFoot;
            return;
        }
        if (n == 1) {
            chosen = only;
            return;
        }

        int rank = 1;
        if (e.Rnd() * 100 >= 70) {
            rank = 2;
            if (n == 3 && e.Rnd() * 100 >= 70) rank = 3;
        }

        std::array<int16_t, 3> preference;
        switch (DominantTerrainClass(e.db, zoneKey)) {
            case terrainclass::kPlain:
            case terrainclass::kDesert:
            case terrainclass::kFrozen:
                preference = {trooptype::kMounted, trooptype::kFoot, trooptype::kAirborn};
                break;
            case terrainclass::kForest:
            case terrainclass::kHill:
            case terrainclass::kSwamp:
            case terrainclass::kCity:
                preference = {trooptype::kFoot, trooptype::kAirborn, trooptype::kMounted};
                break;
            case terrainclass::kMountain:
                preference = {trooptype::kAirborn, trooptype::kFoot, trooptype::kMounted};
                break;
            default:  // water or no land at all
                chosen = trooptype::kFoot;
                return;
        }
        int seen = 0;
        for (int16_t type : preference) {
            if (allowed(type) && ++seen == rank) {
                chosen = type;
                return;
            }
        }
    });
    return chosen;
}

}  // namespace skar
