// The action phase and the orders of units.
//
// The action phase runs the two queued orders of every living character, then of every unit that still
// has men; after each unit's orders it tests whether the unit takes possession of the hex it stands on
// (and, through the hex, of its zone). Most unit orders only set the unit's movement mode, which the
// movement phase reads.
#include "core/engine/unit_orders.h"

#include <optional>
#include <set>
#include <string>

#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/engine/attachments.h"
#include "core/engine/character_orders.h"
#include "core/engine/detection.h"
#include "core/engine/engine.h"
#include "core/engine/movement.h"
#include "core/engine/sieges.h"
#include "core/engine/trails.h"
#include "core/rules/lookups.h"
#include "core/rules/zones.h"

namespace skar {

namespace {

constexpr const char* kActionPhase = "ActionPhase";
constexpr const char* kActionUnitOrder = "ActionUnitOrder";

// The fields of a unit's row that its orders read, kept in step with what they write.
struct UnitRow {
    int32_t key = 0;
    int32_t kingdom = 0;
    int16_t x = 0;
    int16_t y = 0;
    int32_t number = 0;
    int16_t troopType = 0;
    int32_t race = 0;
    int16_t order1 = 0;
    int32_t condition1 = 0;
    int16_t order2 = 0;
    int32_t condition2 = 0;
    int16_t moveMode = 0;
    int32_t attachedTo = 0;
    // While deferMoveMode is set, SetMoveMode changes moveMode only and marks it for StoreMoveMode, which
    // writes it unless the row already holds it (storedMoveMode, as read).
    bool deferMoveMode = false;
    bool moveModeChanged = false;
    int64_t storedMoveMode = 0;
};

// The fields of UnitRow, from a row that holds them.
UnitRow UnitFromRow(int32_t unitKey, const Row& row) {
    UnitRow u;
    u.key = unitKey;
    u.kingdom = row.Int32("KingdomKey");
    u.x = row.Int16("X");
    u.y = row.Int16("Y");
    u.number = row.Int32("Number");
    u.troopType = row.Int16("TroopType");
    u.race = row.Int32("RaceKey");
    u.order1 = row.Int16("Order1");
    u.condition1 = row.Int32("Condition1");
    u.order2 = row.Int16("Order2");
    u.condition2 = row.Int32("Condition2");
    u.moveMode = row.Int16("MoveMode");
    u.storedMoveMode = row.Int("MoveMode");
    u.attachedTo = row.Int32("AttachedTo");
    return u;
}

UnitRow ReadUnit(Engine& e, int32_t unitKey) {
    auto row = e.db.QueryRow(
        "SELECT KingdomKey, X, Y, Number, TroopType, RaceKey, Order1, Condition1, Order2, Condition2, MoveMode, "
        "AttachedTo FROM Unit WHERE UnitKey = ?",
        unitKey);
    if (!row) ThrowFault(fault::kNoCurrentRecord);
    return UnitFromRow(unitKey, *row);
}

void SetMoveMode(Engine& e, UnitRow& u, int16_t mode) {
    if (u.moveMode == mode) return;
    if (u.deferMoveMode) {
        u.moveMode = mode;
        u.moveModeChanged = true;
        return;
    }
    e.db.Exec("UPDATE Unit SET MoveMode = ? WHERE UnitKey = ?", mode, u.key);
    u.moveMode = mode;
}

void StoreMoveMode(Engine& e, UnitRow& u) {
    if (!u.moveModeChanged) return;
    if (u.moveMode != u.storedMoveMode)
        e.db.Exec("UPDATE Unit SET MoveMode = ? WHERE UnitKey = ?", u.moveMode, u.key);
    u.moveModeChanged = false;
}

void Report(Engine& e, int32_t unitKey, const std::string& text) {
    WriteReport(e, troop::kUnit, unitKey, text);
}

bool IsWaitOrder(int16_t order) {
    return order == unitorder::kWait || order == unitorder::kWaitForUnit ||
           order == unitorder::kWaitForCharacter;
}

// Half speed for one Search or Hide among the two slots, quarter speed for two, else full speed.
int16_t SearchHideMode(const UnitRow& u) {
    int count = 0;
    for (int16_t order : {u.order1, u.order2}) {
        if (order == unitorder::kSearch || order == unitorder::kHide) ++count;
    }
    if (count == 1) return movemode::kHalf;
    if (count == 2) return movemode::kQuarter;
    return movemode::kFull;
}

// The name of a troop, empty when it has gone.
std::string UnitNameOrEmpty(Engine& e, int32_t unitKey) {
    return e.db.Scalar("SELECT Name FROM Unit WHERE UnitKey = ?", unitKey).AsText();
}
std::string CharacterNameOrEmpty(Engine& e, int32_t characterKey) {
    return e.db.Scalar("SELECT Name FROM Character WHERE CharacterKey = ?", characterKey).AsText();
}

constexpr TrailChances kTrackUnitChance = {90, 70, 50, 10, 0};
constexpr TrailChances kTrackCharacterChance = {50, 30, 10, 0, 0};

// The orders themselves. Each returns whether the order is completed.

bool Wait(Engine& e, UnitRow& u, int32_t condition, bool firstSlot) {
    SetMoveMode(e, u, movemode::kStill);
    int32_t remaining = RoundToInt32(static_cast<double>(int64_t{condition} - 1));
    e.db.Exec(firstSlot ? "UPDATE Unit SET Condition1 = ? WHERE UnitKey = ?"
                        : "UPDATE Unit SET Condition2 = ? WHERE UnitKey = ?",
              remaining, u.key);
    if (condition > 0) return false;
    SetMoveMode(e, u, movemode::kFull);
    Report(e, u.key, "Waited for the specified time, ready to proceed.");
    return true;
}

bool WaitForUnit(Engine& e, UnitRow& u, int32_t awaited) {
    SetMoveMode(e, u, movemode::kStill);
    auto other =
        e.db.QueryRow("SELECT Name FROM Unit WHERE UnitKey = ? AND X = ? AND Y = ?", awaited, u.x, u.y);
    if (!other) return false;
    SetMoveMode(e, u, movemode::kFull);
    Report(e, u.key, other->Text("Name") + " have arrived, ready to proceed.");
    return true;
}

bool WaitForCharacter(Engine& e, UnitRow& u, int32_t awaited) {
    SetMoveMode(e, u, movemode::kStill);
    auto other = e.db.QueryRow("SELECT Name FROM Character WHERE CharacterKey = ? AND X = ? AND Y = ?",
                               awaited, u.x, u.y);
    if (!other) return false;
    SetMoveMode(e, u, movemode::kFull);
    Report(e, u.key, other->Text("Name") + " has arrived, ready to proceed.");
    return true;
}

// merged: when given, the target's key is added to it (its row has changed under the action phase's list).
bool Merge(Engine& e, UnitRow& u, int32_t targetKey, std::set<int32_t>* merged) {
    // A unit told to merge with itself keeps its men (adding them to itself and then emptying itself would
    // lose them all); the order is simply done.
    if (targetKey == u.key) return true;
    auto target = e.db.QueryRow(
        "SELECT Name FROM Unit WHERE UnitKey = ? AND X = ? AND Y = ? AND TroopType = ? AND RaceKey = ?",
        targetKey, u.x, u.y, u.troopType, u.race);
    if (!target) return false;
    e.db.Exec("UPDATE Unit SET Number = Number + ? WHERE UnitKey = ?", u.number, targetKey);
    if (merged) merged->insert(targetKey);
    e.db.Exec("UPDATE Unit SET Number = 0 WHERE UnitKey = ?", u.key);
    u.number = 0;
    Report(e, u.key, "We have merged with " + target->Text("Name"));
    e.db.Exec("UPDATE Zone SET UnitKey = ? WHERE UnitKey = ?", targetKey, u.key);
    return true;
}

bool Attach(Engine& e, UnitRow& u, int32_t targetKey) {
    if (targetKey == u.key || u.attachedTo == targetKey) return true;
    auto target =
        e.db.QueryRow("SELECT Name FROM Unit WHERE UnitKey = ? AND X = ? AND Y = ?", targetKey, u.x, u.y);
    if (!target) return false;
    std::string name = target->Text("Name");
    if (!AttachmentCreiteria(e, u.key, targetKey)) {
        Report(e, u.key, "We could not attached to " + name + " as there are too many of us.");
        return false;
    }
    if (!cyclicCheck(e, u.key, targetKey)) {
        Report(e, u.key, "We could not attached to " + name + " as this would confuse the chain of command.");
        return false;
    }
    e.Trap(kActionUnitOrder, [&] { SychroniseMovement(e, u.key, targetKey, follow::kUnitFollowsUnit); });
    SetMoveMode(e, u, movemode::kAttached);
    e.db.Exec("UPDATE Unit SET AttachedTo = ? WHERE UnitKey = ?", targetKey, u.key);
    u.attachedTo = targetKey;
    Report(e, u.key, "Attached to " + name);
    Report(e, targetKey, UnitNameOrEmpty(e, u.key) + " has attached to our formation.");
    return true;
}

// A free unit has nothing to detach from: the order is done at once, as it is once the turn's opening has
// set the unit free, so that it neither stays in its slot for ever nor undoes a later Attach when the next
// turn opens.
bool Detach(Engine& e, UnitRow& u) {
    if (u.attachedTo >= 1) {
        e.db.Exec("UPDATE Unit SET AttachedTo = 0 WHERE UnitKey = ?", u.key);
        u.attachedTo = 0;
        if (u.moveMode == movemode::kAttached) SetMoveMode(e, u, movemode::kFull);
    }
    Report(e, u.key, "Detached, ready to proceed.");
    return true;
}

bool Disband(Engine& e, UnitRow& u) {
    if (u.number <= 0) return false;
    int32_t men = u.number;
    e.db.Exec("UPDATE Unit SET Number = 0 WHERE UnitKey = ?", u.key);
    u.number = 0;

    auto zone =
        e.db.QueryRow(u.troopType == trooptype::kMilitia
                          ? "SELECT ZoneKey, PopulationGood, PopulationEvil FROM Zone WHERE MilitiaKey = ? "
                            "ORDER BY ZoneKey"
                          : "SELECT ZoneKey, PopulationGood, PopulationEvil FROM Zone WHERE UnitKey = ? "
                            "ORDER BY ZoneKey",
                      u.key);
    if (zone) {
        auto alignment = e.db.Scalar("SELECT Alignment FROM Kingdom WHERE KingdomKey = ?", u.kingdom);
        double good = zone->Dbl("PopulationGood");
        double evil = zone->Dbl("PopulationEvil");
        bool returned = true;
        if (alignment.IsNull()) {
            returned = false;
        } else if (alignment.AsInt() == alignment::kGood) {
            good += men;
        } else if (alignment.AsInt() == alignment::kEvil) {
            evil += men;
        } else if (alignment.AsInt() == alignment::kNeutral) {
            good += men / 2.0;
            evil += men / 2.0;
        } else {
            returned = false;
        }
        if (returned) {
            e.db.Exec("UPDATE Zone SET PopulationGood = ?, PopulationEvil = ? WHERE ZoneKey = ?",
                      RoundToInt32(good), RoundToInt32(evil), zone->Int("ZoneKey"));
        }
    }
    Report(e, u.key, "Unit disbanded. This is the last report.");
    return true;
}

bool Entrench(Engine& e, UnitRow& u) {
    int32_t owner = e.db.Scalar("SELECT KingdomKey FROM Location WHERE X = ? AND Y = ?", u.x, u.y).AsInt32();
    // Land without an owner counts as neutral: only own or friendly land can be made secure.
    if (owner != u.kingdom && e.m_oEncounter.EncounterReaction(owner, u.kingdom) > reaction::kFriendly) {
        Report(e, u.key, "Could not entrench here as this area is not secure.");
        return true;
    }
    if (u.moveMode != movemode::kAttached) SetMoveMode(e, u, movemode::kStill);
    return false;
}

// The seizure of the unit's hex, and of the hex's zone when its owner has no hex left in it. The unit's
// posture, position, kingdom and flight are as the action phase read them; held is the unit's row when its
// orders left it known.
void SeizeHex(Engine& e, int32_t unitKey, int16_t posture, int16_t x, int16_t y, int32_t kingdom, bool fly,
              const std::optional<UnitRow>& held) {
    if (posture != posture::kInvade && posture != posture::kRaid) return;
    if (fly) return;
    // A unit that has just merged or disbanded has no men left to hold the land.
    int64_t men =
        held ? held->number : e.db.Scalar("SELECT Number FROM Unit WHERE UnitKey = ?", unitKey).AsInt();
    if (men <= 0) return;

    auto hex = LocationAt(e, x, y);
    if (!hex) return;
    auto terrain = NarrowInt<int16_t>(hex->terrain);
    if (terrain == terrain::kLake || terrain == terrain::kOcean || terrain == terrain::kIceFlow) return;
    auto owner = NarrowInt<int32_t>(hex->kingdom);
    if (owner == 0) return;
    if (!(owner < 0 || e.m_oEncounter.EncounterReaction(kingdom, owner) > reaction::kNeutral)) return;

    // Any hostile unit standing its ground here (not raiding, not retreating) contests the hex.
    auto others = e.db.Query(
        "SELECT KingdomKey FROM Unit WHERE X = ? AND Y = ? AND KingdomKey <> ? AND Number > 0 "
        "AND [Order] <> ? AND [Order] <> ? ORDER BY UnitKey",
        x, y, kingdom, posture::kRetreat, posture::kRaid);
    for (const auto& other : others) {
        int32_t theirs = other.Int32("KingdomKey");
        if (e.m_oEncounter.EncounterReaction(kingdom, theirs) >= reaction::kEnemies ||
            e.m_oEncounter.EncounterReaction(theirs, kingdom) >= reaction::kEnemies)
            return;
    }

    // The losing kingdom sees who took its land; land without a ruler has nobody to see it.
    if (owner > 0) e.Trap(kActionPhase, [&] { RecordSighting(e, target::kUnit, unitKey, owner, x, y); });
    if (terrain == terrain::kCity) e.Trap(kActionPhase, [&] { CityFallen(e, owner, kingdom, x, y); });

    e.db.Exec("UPDATE Location SET KingdomKey = ?, Changed = TRUE WHERE X = ? AND Y = ?", kingdom, x, y);
    if (e.m_oMap.OnMap(x, y)) e.m_oMap.SetKingdom(x, y, kingdom);

    auto zone = e.db.QueryRow(
        "SELECT ZoneKey, KingdomKey, UnitKey, MilitiaKey, Name FROM Zone WHERE ZoneKey = ?", hex->zone);
    if (!zone) return;
    int64_t zoneKey = zone->Int("ZoneKey");
    int32_t formerOwner = zone->Int32("KingdomKey");
    if (e.db.Scalar("SELECT COUNT(*) FROM Location WHERE ZoneKey = ? AND KingdomKey = ?", zoneKey,
                    formerOwner)
            .AsInt() > 0)
        return;

    auto leader = e.db.QueryRow(
        "SELECT KingdomKey, COUNT(*) AS Hexes FROM Location WHERE ZoneKey = ? GROUP BY "
        "KingdomKey ORDER BY COUNT(*) DESC, KingdomKey",
        zoneKey);
    if (!leader) return;
    int32_t newOwner = leader->Int32("KingdomKey");
    e.db.Exec("UPDATE Zone SET KingdomKey = ?, UnitKey = 0, MilitiaKey = 0 WHERE ZoneKey = ?", newOwner,
              zoneKey);

    if (formerOwner >= 1) {
        WriteSystemReport(e, formerOwner,
                          "Troops of  " + KingdomName(e.db, newOwner) + " have seized control of " +
                              ZoneNameForNews(e.db, zoneKey, (*zone)["Name"]));
    }
}

// Orders whose only effect is on the unit's movement mode, which the unit's row read for them follows.
bool OnlySetsMoveMode(int16_t order) {
    return order == unitorder::kNone || order == unitorder::kSearch || order == unitorder::kHide;
}

// Tracking a troop: Track unit, or Track character (a Ranger leaves no trail a unit can follow, and the
// order is then done at once). True when the order is completed.
bool Track(Engine& e, const UnitRow& u, int16_t order, int32_t targetKey) {
    if (order == unitorder::kTrackUnit) {
        FollowTrail(e, kUnitMoves, u.key, u.x, u.y, kUnitMoves, targetKey, kTrackUnitChance,
                    unitorder::kTrackUnit, targetKey, UnitNameOrEmpty(e, targetKey));
        return false;
    }
    auto type = e.db.Scalar("SELECT Type FROM Character WHERE CharacterKey = ?", targetKey);
    if (!type.IsNull() && type.AsInt() == charactertype::kRanger) return true;
    FollowTrail(e, kUnitMoves, u.key, u.x, u.y, kCharacterMoves, targetKey, kTrackCharacterChance,
                unitorder::kTrackCharacter, targetKey, CharacterNameOrEmpty(e, targetKey));
    return false;
}

// Carries out one order (the table of the unit orders); true when it is completed. merged: see Merge.
bool CarryOutOrder(Engine& e, UnitRow& u, int16_t order, int32_t condition, bool firstSlot,
                   std::set<int32_t>* merged) {
    switch (order) {
        case unitorder::kWait:
            return Wait(e, u, condition, firstSlot);
        case unitorder::kWaitForUnit:
            return WaitForUnit(e, u, condition);
        case unitorder::kWaitForCharacter:
            return WaitForCharacter(e, u, condition);
        case unitorder::kSearch:
            SetMoveMode(e, u, SearchHideMode(u));
            return false;
        case unitorder::kMerge:
            return Merge(e, u, condition, merged);
        case unitorder::kAttach:
            return Attach(e, u, condition);
        case unitorder::kDetach:
            return Detach(e, u);
        case unitorder::kTrackUnit:
        case unitorder::kTrackCharacter:
            return Track(e, u, order, condition);
        case unitorder::kHide:
            if (u.moveMode != movemode::kAttached) SetMoveMode(e, u, SearchHideMode(u));
            return false;
        case unitorder::kDisband:
            return Disband(e, u);
        case unitorder::kEntrench:
            return Entrench(e, u);
        default:
            return false;
    }
}

// A completed first order leaves its slot empty; when the second completes, the unit returns to its
// standing orders.
void CompleteOrder(Engine& e, const UnitRow& u, bool firstSlot) {
    if (firstSlot) {
        e.db.Exec("UPDATE Unit SET Order1 = 0, Condition1 = 0 WHERE UnitKey = ?", u.key);
        return;
    }
    if (u.order1 == unitorder::kNone)
        e.db.Exec(
            "UPDATE Unit SET Order1 = StandingOrder1, Condition1 = StandingCondition1 WHERE UnitKey = ?",
            u.key);
    e.db.Exec("UPDATE Unit SET Order2 = StandingOrder2, Condition2 = StandingCondition2 WHERE UnitKey = ?",
              u.key);
}

// ActionUnitOrder. When held has a row, it is the unit's row as it stands and is not read again; when the
// order leaves the row as held (see OnlySetsMoveMode), held is left with it for the unit's next order.
// deferMoveMode: see UnitRow; merged: see Merge.
void CarryOutUnitOrder(Engine& e, int32_t unitKey, int16_t order, int32_t condition, bool firstSlot,
                       bool deferMoveMode, std::optional<UnitRow>& held, std::set<int32_t>* merged) {
    e.Trap(kActionUnitOrder, [&] {
        UnitRow u = held ? *held : ReadUnit(e, unitKey);
        held.reset();
        u.deferMoveMode = deferMoveMode;

        // A waiting unit does not carry out its second order.
        if (!firstSlot && IsWaitOrder(u.order1)) {
            held = u;
            return;
        }

        if (u.order1 != unitorder::kEntrench && u.order2 != unitorder::kEntrench &&
            u.moveMode != movemode::kAttached)
            SetMoveMode(e, u, movemode::kFull);

        if (CarryOutOrder(e, u, order, condition, firstSlot, merged))
            CompleteOrder(e, u, firstSlot);
        else if (OnlySetsMoveMode(order))
            held = u;
    });
}

// One unit in the action phase: its two orders, then whether it seizes its hex. u is the unit's row as the
// phase's list read it; merged: see Merge.
void ActUnit(Engine& e, const Row& u, std::set<int32_t>& merged) {
    // Every field is narrowed before the unit acts: a unit whose row holds a value that does not fit its
    // field (a position beyond 16 bits, say) is logged and does nothing, rather than act somewhere else.
    int32_t key = u.Int32("UnitKey");
    auto order1 = u.Int16("Order1");
    auto order2 = u.Int16("Order2");
    int32_t condition1 = u.Int32("Condition1");
    int32_t condition2 = u.Int32("Condition2");
    auto posture = u.Int16("Order");
    auto x = u.Int16("X");
    auto y = u.Int16("Y");
    int32_t kingdom = u.Int32("KingdomKey");
    // Most units have nothing queued. When both orders only set the movement mode, the unit's row as the
    // list read it serves both and the seizure test, and as nothing reads the mode between them, it is
    // written once, after the second, and only when it changed. Otherwise the row read for the first
    // order serves the second when the first only set the mode.
    bool oneWrite = OnlySetsMoveMode(order1) && OnlySetsMoveMode(order2);
    std::optional<UnitRow> held;
    if (oneWrite && !merged.count(key)) held = UnitFromRow(key, u);
    CarryOutUnitOrder(e, key, order1, condition1, true, oneWrite, held, &merged);
    CarryOutUnitOrder(e, key, order2, condition2, false, oneWrite, held, &merged);
    if (held) e.Trap(kActionUnitOrder, [&] { StoreMoveMode(e, *held); });
    SeizeHex(e, key, posture, x, y, kingdom, u.Bool("Fly"), held);
}

}  // namespace

void ActionUnitOrder(Engine& e, int32_t unitKey, int16_t order, int32_t condition, bool firstSlot) {
    std::optional<UnitRow> unread;
    CarryOutUnitOrder(e, unitKey, order, condition, firstSlot, false, unread, nullptr);
}

void ActionPhase(Engine& e) {
    ForEachRow(
        e, kActionPhase,
        "SELECT CharacterKey, Order1, Condition1, Order2, Condition2 FROM Character WHERE Health <= ? ORDER BY "
        "CharacterKey",
        [&](const Row& c) {
            ActionCharacterOrders(e, c.Int32("CharacterKey"), c.Int16("Order1"), c.Int32("Condition1"),
                                  c.Int16("Order2"), c.Int32("Condition2"));
        },
        e.MaxWounds);

    // Units whose rows an earlier unit's order changed (a merge adds to its target's men). No other order
    // of a unit writes another unit's row, so every other unit still stands as the list read it.
    std::set<int32_t> merged;
    ForEachRow(
        e, kActionPhase,
        "SELECT UnitKey, [Order], X, Y, KingdomKey, Number, TroopType, RaceKey, Order1, Condition1, Order2, "
        "Condition2, MoveMode, AttachedTo, Fly FROM Unit WHERE Number > 0 ORDER BY UnitKey",
        [&](const Row& u) { ActUnit(e, u, merged); });
}

}  // namespace skar
