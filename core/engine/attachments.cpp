// Attachment chains: units and characters carried by a unit travel with it, take its route, are blocked
// with it and are seen with it. A carried unit may itself carry troops, so every walk here goes down (or
// up) a chain of AttachedTo links.
//
// The links are meant to form a forest, and the Attach order keeps them so, but a database edited by hand
// can hold a loop. Every walk therefore remembers the units it has passed: meeting one again is logged as
// a looping chain and that branch is left, so a turn never hangs on it.
#include "core/engine/attachments.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/common/errors.h"
#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/engine/detection.h"
#include "core/engine/engine.h"
#include "core/engine/movement.h"

namespace skar {

namespace {

using KeySet = std::unordered_set<int64_t>;

// Where a carried troop's waypoints live.
struct CarriedKind {
    const char* table;
    const char* key;
    const char* orderTable;
    const char* orderKey;
    int32_t orderKeyType;
    int16_t reportType;
};

constexpr CarriedKind kCarriedCharacter{"Character",         "CharacterKey",           "CharacterOrder",
                                        "CharacterOrderKey", keytype::kCharacterOrder, troop::kCharacter};
constexpr CarriedKind kCarriedUnit{"Unit",         "UnitKey",           "UnitOrder",
                                   "UnitOrderKey", keytype::kUnitOrder, troop::kUnit};

// Puts one carried troop on its carrier's new hex. A waypoint of its own planned there is reached and its
// orders are taken up as on any arrival; otherwise a reached row records that it passed through.
void CarryTroop(Engine& e, const CarriedKind& kind, const Row& troop, int16_t x, int16_t y) {
    const std::string table = kind.table, key = kind.key, orderTable = kind.orderTable,
                      orderKey = kind.orderKey;
    const Value& troopKey = troop[key];
    const int32_t reportKey = troop.Int32(key);
    e.db.Exec("UPDATE " + table + " SET X = ?, Y = ? WHERE " + key + " = ?", x, y, troopKey);

    auto waypoint = e.db.QueryRow("SELECT * FROM " + orderTable + " WHERE " + key +
                                      " = ? AND TurnNumber = 0  AND X = ? AND Y = ? ORDER BY " + orderKey,
                                  troopKey, x, y);
    if (waypoint) {
        e.db.Exec("UPDATE " + orderTable + " SET TurnNumber = ? WHERE " + orderKey + " = ?", e.CurrentTurn,
                  (*waypoint)[orderKey]);
        bool planned1 = waypoint->Int("Order1") != 0;
        bool planned2 = waypoint->Int("Order2") != 0;
        e.db.Exec("UPDATE " + table + " SET Order1 = ?, Condition1 = ?, Order2 = ?, Condition2 = ? WHERE " +
                      key + " = ?",
                  planned1 ? (*waypoint)["Order1"] : troop["StandingOrder1"],
                  planned1 ? (*waypoint)["Order1Condition"] : troop["StandingCondition1"],
                  planned2 ? (*waypoint)["Order2"] : troop["StandingOrder2"],
                  planned2 ? (*waypoint)["Order2Condition"] : troop["StandingCondition2"], troopKey);
    } else {
        e.db.Exec("INSERT INTO " + orderTable + " (" + orderKey + ", " + key +
                      ", X, Y, Order1, Order1Condition, Order2, Order2Condition, TurnNumber) "
                      "VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?)",
                  NextKey(e.db, kind.orderKeyType), troopKey, x, y, e.CurrentTurn);
    }
    WriteReport(e, kind.reportType, reportKey,
                "Moved to area (" + std::to_string(x) + "," + std::to_string(y) + ")");
}

// Marks a unit as met on this walk; meeting it a second time means the chain loops.
void Enter(KeySet& visited, int64_t unitKey) {
    if (!visited.insert(unitKey).second) ThrowFault(fault::kLoopDetected);
}

void MoveAttached(Engine& e, int32_t carrierKey, int16_t x, int16_t y, KeySet& visited) {
    constexpr const char* kProc = "MoveTroopsAttachedTo";
    ForEachRow(
        e, kProc, "SELECT * FROM Character WHERE AttachedTo = ? ORDER BY CharacterKey",
        [&](const Row& c) { CarryTroop(e, kCarriedCharacter, c, x, y); }, carrierKey);
    ForEachRow(
        e, kProc, "SELECT * FROM Unit WHERE AttachedTo = ? ORDER BY UnitKey",
        [&](const Row& u) {
            Enter(visited, u.Int("UnitKey"));
            CarryTroop(e, kCarriedUnit, u, x, y);
            // Depth first: what this unit carries moves before its next sibling.
            MoveAttached(e, u.Int32("UnitKey"), x, y, visited);
        },
        carrierKey);
}

void BlockAttached(Engine& e, int32_t unitKey, KeySet& visited) {
    ForEachRow(
        e, "blockAttachedUnits", "SELECT UnitKey, Blocked FROM Unit WHERE AttachedTo = ? ORDER BY UnitKey",
        [&](const Row& u) {
            Enter(visited, u.Int("UnitKey"));
            e.db.Exec("UPDATE Unit SET Blocked = TRUE WHERE UnitKey = ?", u["UnitKey"]);
            BlockAttached(e, u.Int32("UnitKey"), visited);
        },
        unitKey);
}

void SightAttached(Engine& e, int32_t unitKey, int32_t kingdomKey, int16_t x, int16_t y, KeySet& visited) {
    for (const auto& u :
         e.db.Query("SELECT UnitKey FROM Unit WHERE AttachedTo = ? AND KingdomKey <> ? ORDER BY UnitKey",
                    unitKey, kingdomKey)) {
        int32_t key = u.Int32("UnitKey");
        if (!visited.insert(key).second) {
            // A loop is no failure of the sighting: it is noted and the rest is still seen.
            e.log.LogError(fault::kLoopDetected, "SightAttachedTroops");
            continue;
        }
        RecordSighting(e, target::kUnit, key, kingdomKey, x, y);
        SightAttached(e, key, kingdomKey, x, y, visited);
    }
    for (const auto& c : e.db.Query("SELECT CharacterKey FROM Character WHERE AttachedTo = ? AND KingdomKey "
                                    "<> ? ORDER BY CharacterKey",
                                    unitKey, kingdomKey)) {
        // A carried character is noticed one time in two.
        if (e.Rnd() * 100 < 50)
            RecordSighting(e, target::kCharacter, c.Int32("CharacterKey"), kingdomKey, x, y);
    }
}

// The attached units in the order their routes are taken up: a carrier before what it carries, so that a
// unit two links down gets the route its carrier has just been given, not the one it had before. Within
// one depth, key order. Units whose chain loops are logged and come last, in key order.
std::vector<const Row*> CarriersFirst(Engine& e, const Rows& attached, const char* procName) {
    std::unordered_map<int64_t, int64_t> carrierOf;
    for (const auto& u : attached)
        carrierOf[u.Int("UnitKey")] = u.Int("AttachedTo");

    constexpr int64_t kLooping = INT64_MAX;
    std::unordered_map<int64_t, int64_t> depth;
    for (const auto& u : attached) {
        // Walk up until a free carrier (not itself attached) or a unit whose depth is known.
        std::vector<int64_t> path;
        KeySet onPath;
        int64_t k = u.Int("UnitKey");
        int64_t base = 0;
        while (true) {
            if (auto known = depth.find(k); known != depth.end()) {
                base = known->second;
                break;
            }
            auto up = carrierOf.find(k);
            if (up == carrierOf.end()) break;  // a free carrier: depth 0
            if (!onPath.insert(k).second) {
                base = kLooping;
                break;
            }
            path.push_back(k);
            k = up->second;
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if (base != kLooping) ++base;
            depth[*it] = base;
        }
    }

    std::vector<const Row*> order;
    for (const auto& u : attached) {
        if (depth[u.Int("UnitKey")] == kLooping) e.log.LogError(fault::kLoopDetected, procName);
        order.push_back(&u);
    }
    std::stable_sort(order.begin(), order.end(), [&](const Row* a, const Row* b) {
        return depth[a->Int("UnitKey")] < depth[b->Int("UnitKey")];
    });
    return order;
}

// Whether a carrier of one troop type can take a rider of another, and how many.
struct Capacity {
    bool allowed;
    int64_t perCarrier = 0;   // riders per carrier troop, as a fraction perCarrier / carriersPer
    int64_t carriersPer = 0;  // 0: no limit by numbers
};

constexpr Capacity kAlways{true};
constexpr Capacity kNever{false};
constexpr Capacity Ratio(int64_t riders, int64_t carriers) {
    return {true, riders, carriers};
}

// Rows and columns: militia and foot troops, mounted, sea going, airborn, any other type.
int TroopClass(int64_t troopType) {
    switch (troopType) {
        case trooptype::kMilitia:
        case trooptype::kFoot:
            return 0;
        case trooptype::kMounted:
            return 1;
        case trooptype::kSeaGoing:
            return 2;
        case trooptype::kAirborn:
            return 3;
        default:
            return 4;
    }
}

constexpr Capacity kCarrying[5][5] = {
    // carrier: foot      mounted      sea going      airborn      other
    {kAlways, Ratio(1, 2), Ratio(50, 1), Ratio(1, 2), kNever},  // rider foot or militia
    {kAlways, kAlways, Ratio(20, 1), kNever, kNever},           // rider mounted
    {kNever, kNever, kAlways, kNever, kNever},                  // rider sea going
    {kAlways, kAlways, Ratio(10, 1), kAlways, kNever},          // rider airborn
    {kNever, kNever, kNever, kNever, kNever},                   // any other rider
};

}  // namespace

void MoveTroopsAttachedTo(Engine& e, int32_t carrierKey, int16_t x, int16_t y) {
    // Keys below 1 mark a free troop: they carry nothing.
    if (carrierKey < 1) return;
    KeySet visited{carrierKey};
    MoveAttached(e, carrierKey, x, y, visited);
}

void SynchroniseAttachedUnits(Engine& e) {
    constexpr const char* kProc = "SynchroniseAttachedUnits";
    Rows units;
    e.Trap(kProc, [&] { units = e.db.Query("SELECT * FROM Unit WHERE AttachedTo > 0 ORDER BY UnitKey"); });
    std::vector<const Row*> order;
    e.Trap(kProc, [&] { order = CarriersFirst(e, units, kProc); });
    for (const Row* u : order) {
        e.Trap(kProc, [&] {
            if (u->Int("Order1") == unitorder::kDetach || u->Int("Order2") == unitorder::kDetach) {
                e.db.Exec("UPDATE Unit SET AttachedTo = 0, MoveMode = ? WHERE UnitKey = ?", movemode::kFull,
                          (*u)["UnitKey"]);
            } else {
                SychroniseMovement(e, u->Int32("UnitKey"), u->Int32("AttachedTo"), follow::kUnitFollowsUnit);
            }
        });
    }

    ForEachRow(
        e, kProc, "SELECT * FROM Character WHERE AttachedTo > 0 ORDER BY CharacterKey", [&](const Row& c) {
            if (c.Int("Order1") == characterorder::kDetach || c.Int("Order2") == characterorder::kDetach) {
                e.db.Exec("UPDATE Character SET AttachedTo = 0, MoveMode = ? WHERE CharacterKey = ?",
                          movemode::kFull, c["CharacterKey"]);
            } else {
                SychroniseMovement(e, c.Int32("CharacterKey"), c.Int32("AttachedTo"),
                                   follow::kCharacterFollowsUnit);
            }
        });
}

void blockAttachedUnits(Engine& e, int32_t unitKey) {
    if (unitKey < 1) return;
    KeySet visited{unitKey};
    BlockAttached(e, unitKey, visited);
}

bool cyclicCheck(Engine& e, int32_t unitKey, int32_t targetKey) {
    bool mayAttach = false;
    e.Trap("cyclicCheck", [&] {
        // A unit attached to itself would be the shortest cycle of all.
        if (targetKey == unitKey) return;
        KeySet visited;
        int64_t k = targetKey;
        while (k > 0) {
            Enter(visited, k);
            auto row = e.db.QueryRow("SELECT AttachedTo FROM Unit WHERE UnitKey = ?", k);
            if (!row) return;
            k = row->Int("AttachedTo");
            if (k == unitKey) return;
        }
        mayAttach = true;
    });
    return mayAttach;
}

bool AttachmentCreiteria(Engine& e, int32_t unitKey, int32_t targetKey) {
    bool fits = false;
    e.Trap("AttachmentCreiteria", [&] {
        const char* sql = "SELECT UnitKey, TroopType, Number FROM Unit WHERE UnitKey = ?";
        auto rider = e.db.QueryRow(sql, unitKey);
        auto carrier = e.db.QueryRow(sql, targetKey);
        if (!rider || !carrier) return;
        const Capacity& c =
            kCarrying[TroopClass(rider->Int("TroopType"))][TroopClass(carrier->Int("TroopType"))];
        if (!c.allowed) return;
        // Exact: riders <= carriers * perCarrier / carriersPer, kept in whole numbers.
        fits = c.carriersPer == 0 ||
               rider->Int("Number") * c.carriersPer <= carrier->Int("Number") * c.perCarrier;
    });
    return fits;
}

void SightAttachedTroops(Engine& e, int32_t unitKey, int32_t kingdomKey, int16_t x, int16_t y) {
    // No trap of its own: a failure ends it and is logged by the caller.
    if (unitKey < 1) return;
    KeySet visited{unitKey};
    SightAttached(e, unitKey, kingdomKey, x, y, visited);
}

}  // namespace skar
