// The orders of characters: waiting, searching and hiding, joining a unit, following a trail, recruiting,
// infiltrating a unit and casting spells.
//
// Unlike a unit, a character refills its empty order slots from its standing orders at every action
// phase, not only when its second order is done.
#include "core/engine/character_orders.h"

#include <optional>
#include <string>

#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/engine/engine.h"
#include "core/engine/movement.h"
#include "core/engine/recruitment.h"
#include "core/engine/spells.h"
#include "core/engine/trails.h"
#include "core/rules/casting.h"

namespace skar {

namespace {

constexpr const char* kActionCharacterOrder = "ActionCharacterOrder";

// The fields of a character's row that its orders read, kept in step with what they write.
struct CharacterRow {
    int32_t key = 0;
    int32_t kingdom = 0;
    int16_t type = 0;
    int32_t race = 0;
    int16_t x = 0;
    int16_t y = 0;
    int32_t mana = 0;
    int16_t moveMode = 0;
    int32_t attachedTo = 0;
    int16_t order1 = 0;
    int16_t order2 = 0;
    // The order slots and standing orders as stored, to tell whether refilling a slot would change it.
    struct {
        int64_t order1, condition1, order2, condition2;
        int64_t standingOrder1, standingCondition1, standingOrder2, standingCondition2;
    } stored{};
};

CharacterRow ReadCharacter(Engine& e, int32_t characterKey) {
    auto row = e.db.QueryRow(
        "SELECT KingdomKey, Type, RaceKey, X, Y, Mana, MoveMode, AttachedTo, Order1, Condition1, Order2, "
        "Condition2, StandingOrder1, StandingCondition1, StandingOrder2, StandingCondition2 FROM Character WHERE "
        "CharacterKey = ?",
        characterKey);
    if (!row) ThrowFault(fault::kNoCurrentRecord);
    CharacterRow c;
    c.key = characterKey;
    c.kingdom = row->Int32("KingdomKey");
    c.type = row->Int16("Type");
    c.race = row->Int32("RaceKey");
    c.x = row->Int16("X");
    c.y = row->Int16("Y");
    c.mana = row->Int32("Mana");
    c.moveMode = row->Int16("MoveMode");
    c.attachedTo = row->Int32("AttachedTo");
    c.order1 = row->Int16("Order1");
    c.order2 = row->Int16("Order2");
    c.stored = {row->Int("Order1"),         row->Int("Condition1"),        row->Int("Order2"),
                row->Int("Condition2"),     row->Int("StandingOrder1"),    row->Int("StandingCondition1"),
                row->Int("StandingOrder2"), row->Int("StandingCondition2")};
    return c;
}

void SetMoveMode(Engine& e, CharacterRow& c, int16_t mode) {
    if (c.moveMode == mode) return;
    e.db.Exec("UPDATE Character SET MoveMode = ? WHERE CharacterKey = ?", mode, c.key);
    c.moveMode = mode;
}

void Report(Engine& e, int32_t characterKey, const std::string& text) {
    WriteReport(e, troop::kCharacter, characterKey, text);
}

bool IsWaitOrder(int16_t order) {
    return order == characterorder::kWait || order == characterorder::kWaitForUnit ||
           order == characterorder::kWaitForCharacter;
}

// Searching, hiding and recruiting each slow a character down: half speed for one of them among the two
// slots, quarter speed for two.
int16_t SlowOrdersMode(const CharacterRow& c) {
    int count = 0;
    for (int16_t order : {c.order1, c.order2}) {
        if (order == characterorder::kSearch || order == characterorder::kHide ||
            order == characterorder::kRecruit)
            ++count;
    }
    if (count == 1) return movemode::kHalf;
    if (count == 2) return movemode::kQuarter;
    return movemode::kFull;
}

// Joins the character to the unit: it takes the unit's route and travels with it from now on.
void JoinUnit(Engine& e, CharacterRow& c, int32_t unitKey) {
    e.Trap(kActionCharacterOrder,
           [&] { SychroniseMovement(e, c.key, unitKey, follow::kCharacterFollowsUnit); });
    SetMoveMode(e, c, movemode::kAttached);
    e.db.Exec("UPDATE Character SET AttachedTo = ? WHERE CharacterKey = ?", unitKey, c.key);
    c.attachedTo = unitKey;
}

// Chances in percent of finding a trail by its age: rangers read a trail far better than anyone else, and a
// character's trail is harder to read than a unit's.
constexpr TrailChances kFollowUnitRanger = {100, 90, 80, 70, 50};
constexpr TrailChances kFollowUnitOther = {80, 70, 50, 10, 0};
constexpr TrailChances kFollowCharacterRanger = {90, 80, 70, 50, 50};
constexpr TrailChances kFollowCharacterOther = {60, 40, 10, 0, 0};

// Follow unit and Follow character: the follow order is carried on to the next hex.
void Follow(Engine& e, const CharacterRow& c, int16_t order, int32_t targetKey,
            const std::string& targetName) {
    bool ranger = c.type == charactertype::kRanger;
    bool followUnit = order == characterorder::kFollowUnit;
    const auto& chances = followUnit ? (ranger ? kFollowUnitRanger : kFollowUnitOther)
                                     : (ranger ? kFollowCharacterRanger : kFollowCharacterOther);
    FollowTrail(e, kCharacterMoves, c.key, c.x, c.y, followUnit ? kUnitMoves : kCharacterMoves, targetKey,
                chances, order, targetKey, targetName);
}

// The orders themselves. Each returns whether the order is completed.

bool Wait(Engine& e, CharacterRow& c, int32_t condition, bool firstSlot) {
    SetMoveMode(e, c, movemode::kStill);
    int32_t remaining = RoundToInt32(static_cast<double>(int64_t{condition} - 1));
    e.db.Exec(firstSlot ? "UPDATE Character SET Condition1 = ? WHERE CharacterKey = ?"
                        : "UPDATE Character SET Condition2 = ? WHERE CharacterKey = ?",
              remaining, c.key);
    if (condition > 0) return false;
    Report(e, c.key, "I have waited for specified time, ready to proceed.");
    SetMoveMode(e, c, movemode::kFull);
    return true;
}

bool WaitFor(Engine& e, CharacterRow& c, int16_t order, int32_t awaited) {
    SetMoveMode(e, c, movemode::kStill);
    bool unit = order == characterorder::kWaitForUnit;
    auto other = e.db.QueryRow(unit ? "SELECT Name FROM Unit WHERE UnitKey = ? AND X = ? AND Y = ?"
                                    : "SELECT Name FROM Character WHERE CharacterKey = ? AND X = ? AND Y = ?",
                               awaited, c.x, c.y);
    if (!other) return false;
    SetMoveMode(e, c, movemode::kFull);
    Report(e, c.key,
           other->Text("Name") +
               (unit ? " have arrived, ready to proceed." : " has arrived, ready to proceed."));
    return true;
}

bool Attach(Engine& e, CharacterRow& c, int32_t unitKey) {
    if (c.attachedTo == unitKey) return false;
    auto unit =
        e.db.QueryRow("SELECT Name FROM Unit WHERE UnitKey = ? AND X = ? AND Y = ?", unitKey, c.x, c.y);
    if (!unit) return false;
    JoinUnit(e, c, unitKey);
    Report(e, c.key, "I have joined with " + unit->Text("Name"));
    return true;
}

bool Recruit(Engine& e, CharacterRow& c, int32_t troopType) {
    auto zone = e.db.QueryRow(
        "SELECT Zone.ZoneKey, Zone.KingdomKey FROM Zone INNER JOIN Location ON Zone.ZoneKey = "
        "Location.ZoneKey "
        "WHERE Location.X = ? AND Location.Y = ?",
        c.x, c.y);
    if (zone && zone->Int32("KingdomKey") == c.kingdom) {
        int16_t type = RoundToInt16(troopType);
        e.Trap(kActionCharacterOrder,
               [&] { DoProductionUnitActivate(e, c.kingdom, zone->Int32("ZoneKey"), type); });
    }
    if (c.moveMode != movemode::kAttached) SetMoveMode(e, c, SlowOrdersMode(c));
    return true;
}

// One attempt to slip into the unit; rangers almost always manage, and anyone has it harder among another
// race.
bool TryInfiltrate(Engine& e, CharacterRow& c, const Row& unit) {
    double chance = c.type == charactertype::kRanger ? 990 : 500;
    if (unit.Int32("RaceKey") != c.race) chance = RoundHalfEven(chance / 2);
    double r = e.Rnd();
    std::string name = unit.Text("Name");
    if (!(chance > r * 1000)) {
        Report(e, c.key, "I have failed to infiltrate " + name);
        return false;
    }
    JoinUnit(e, c, unit.Int32("UnitKey"));
    Report(e, c.key, "I have successfully infiltrated " + name);
    return true;
}

bool Infiltrate(Engine& e, CharacterRow& c, int32_t condition) {
    if (condition == -1) {
        // Only the first hostile unit present is tried, and only by a character travelling on its own.
        if (c.attachedTo != 0) return false;
        auto units = e.db.Query(
            "SELECT UnitKey, KingdomKey, RaceKey, Name FROM Unit WHERE X = ? AND Y = ? ORDER BY "
            "UnitKey",
            c.x, c.y);
        for (const auto& unit : units) {
            if (e.m_oEncounter.EncounterReaction(c.kingdom, unit.Int32("KingdomKey")) < reaction::kEnemies)
                continue;
            return TryInfiltrate(e, c, unit);
        }
        return false;
    }
    if (c.attachedTo == condition) return false;
    auto unit = e.db.QueryRow(
        "SELECT UnitKey, KingdomKey, RaceKey, Name FROM Unit WHERE UnitKey = ? AND X = ? AND "
        "Y = ?",
        condition, c.x, c.y);
    if (!unit) return false;
    return TryInfiltrate(e, c, *unit);
}

bool Cast(Engine& e, CharacterRow& c, int16_t spellCode, int32_t condition) {
    const SpellCharge charge = ChargeSpell(c.type, spellCode, c.mana);
    if (charge == SpellCharge::NotAMage) return false;
    e.db.Exec("UPDATE Character SET Mana = ? WHERE CharacterKey = ?", c.mana, c.key);
    if (charge == SpellCharge::TooLittle) {
        Report(e, c.key, "I do not have sufficient power to cast the " + SpellName(spellCode) + " spell.");
        return true;
    }
    e.Trap(kActionCharacterOrder, [&] { CastSpell(e, c.key, spellCode, condition, c.x, c.y); });
    return true;
}

// Orders whose only effect is on the character's movement mode, which the row read for them follows.
bool OnlySetsMoveMode(int16_t order) {
    return order == characterorder::kNone || order == characterorder::kSearch ||
           order == characterorder::kHide;
}

// Carries out one order (the table of the character orders); true when it is completed.
bool CarryOutOrder(Engine& e, CharacterRow& c, int16_t order, int32_t condition, bool firstSlot) {
    switch (order) {
        case characterorder::kWait:
            return Wait(e, c, condition, firstSlot);
        case characterorder::kWaitForUnit:
        case characterorder::kWaitForCharacter:
            return WaitFor(e, c, order, condition);
        case characterorder::kSearch:
            SetMoveMode(e, c, SlowOrdersMode(c));
            return false;
        case characterorder::kAttach:
            return Attach(e, c, condition);
        case characterorder::kDetach:
            // An attached character is set free once a turn, before anything moves; a free one has nothing
            // to detach from, and the order is done (see the unit's Detach).
            if (c.attachedTo >= 1) return false;
            Report(e, c.key, "Detached, ready to proceed.");
            return true;
        case characterorder::kFollowUnit:
            Follow(e, c, order, condition,
                   e.db.Scalar("SELECT Name FROM Unit WHERE UnitKey = ?", condition).AsText());
            return false;
        case characterorder::kFollowCharacter: {
            auto target = e.db.QueryRow("SELECT Type, Name FROM Character WHERE CharacterKey = ?", condition);
            // Nobody follows a ranger.
            if (target && target->Int("Type") == charactertype::kRanger) return true;
            Follow(e, c, order, condition, target ? target->Text("Name") : std::string());
            return false;
        }
        case characterorder::kHide:
            if (c.moveMode != movemode::kAttached) SetMoveMode(e, c, SlowOrdersMode(c));
            return false;
        case characterorder::kRecruit:
            return Recruit(e, c, condition);
        case characterorder::kInfiltrate:
            return Infiltrate(e, c, condition);
        default:
            return IsSpellOrder(order) && Cast(e, c, order, condition);
    }
}

// Slot bookkeeping after an order: empty slots are refilled from the standing orders at every action phase.
// Most characters have nothing queued, so only a row that changes is written; after an order that only set
// the movement mode (known) the row read for it tells, otherwise the statement itself tests the row.
void RefillSlots(Engine& e, CharacterRow& c, bool firstSlot, bool completed, bool known) {
    const auto& stored = c.stored;
    if (firstSlot) {
        if (!known || stored.order1 != 0 || stored.condition1 != 0) {
            e.db.Exec(
                "UPDATE Character SET Order1 = 0, Condition1 = 0 WHERE CharacterKey = ? AND (Order1 <> 0 OR "
                "Condition1 <> 0)",
                c.key);
            c.order1 = 0;
            c.stored.order1 = 0;
            c.stored.condition1 = 0;
        }
        return;
    }
    if (c.order1 == characterorder::kNone &&
        (!known || stored.order1 != stored.standingOrder1 || stored.condition1 != stored.standingCondition1))
        e.db.Exec(
            "UPDATE Character SET Order1 = StandingOrder1, Condition1 = StandingCondition1 WHERE CharacterKey = ? AND "
            "(Order1 <> StandingOrder1 OR Condition1 <> StandingCondition1)",
            c.key);
    if ((c.order2 == characterorder::kNone || completed) &&
        (!known || stored.order2 != stored.standingOrder2 || stored.condition2 != stored.standingCondition2))
        e.db.Exec(
            "UPDATE Character SET Order2 = StandingOrder2, Condition2 = StandingCondition2 WHERE CharacterKey = ? AND "
            "(Order2 <> StandingOrder2 OR Condition2 <> StandingCondition2)",
            c.key);
}

// ActionCharacterOrder. When held has a row, it is the character's row as it stands and is not read again;
// when the order leaves the row as held (see OnlySetsMoveMode), held is left with it for the next order.
void CarryOutCharacterOrder(Engine& e, int32_t characterKey, int16_t order, int32_t condition, bool firstSlot,
                            std::optional<CharacterRow>& held) {
    e.Trap(kActionCharacterOrder, [&] {
        CharacterRow c = held ? *held : ReadCharacter(e, characterKey);
        held.reset();

        // A waiting character does not carry out its second order.
        if (!firstSlot && IsWaitOrder(c.order1)) return;

        if (c.moveMode != movemode::kAttached) SetMoveMode(e, c, movemode::kFull);
        const bool completed = CarryOutOrder(e, c, order, condition, firstSlot);

        const bool known = OnlySetsMoveMode(order);
        if (completed || c.order1 == characterorder::kNone) RefillSlots(e, c, firstSlot, completed, known);
        if (known && (firstSlot || (!completed && c.order1 != characterorder::kNone))) held = c;
    });
}

}  // namespace

void ActionCharacterOrder(Engine& e, int32_t characterKey, int16_t order, int32_t condition, bool firstSlot) {
    std::optional<CharacterRow> unread;
    CarryOutCharacterOrder(e, characterKey, order, condition, firstSlot, unread);
}

void ActionCharacterOrders(Engine& e, int32_t characterKey, int16_t order1, int32_t condition1,
                           int16_t order2, int32_t condition2) {
    std::optional<CharacterRow> held;
    CarryOutCharacterOrder(e, characterKey, order1, condition1, true, held);
    CarryOutCharacterOrder(e, characterKey, order2, condition2, false, held);
}

}  // namespace skar
