/*
 * Checks and writes the steps of a troop's pending route, for units and characters alike. TablesOf
 * picks the troop table, the route table, their key columns and the key type by the character
 * flag, and each function builds its SQL from those names. AddMoveStep judges a step with
 * CheckMoveStep before writing it with InsertMoveStep, while InsertMoveStep on its own writes
 * without judging. A new step's key comes from NextKey, and the newest step is the row with the
 * largest route key.
 */
#include "core/rules/plotting.h"

#include <string>

#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/keys.h"
#include "core/rules/lookups.h"
#include "core/rules/map.h"

namespace skar {

namespace {

// These names are spliced into SQL text, and TablesOf fills them only with fixed literals.
struct RouteTables {
    const char* troopTable;
    const char* routeTable;
    const char* troopColumn;
    const char* routeColumn;
    int32_t keyType;
};

RouteTables TablesOf(bool character) {
    return character ? RouteTables{"Character", "CharacterOrder", "CharacterKey", "CharacterOrderKey",
                                   keytype::kCharacterOrder}
                     : RouteTables{"Unit", "UnitOrder", "UnitKey", "UnitOrderKey", keytype::kUnitOrder};
}

}  // namespace

StepRefusal CheckMoveStep(Db& db, bool character, int32_t troopKey, int x, int y) {
    const RouteTables t = TablesOf(character);
    auto troop = db.QueryRow(
        std::string("SELECT * FROM ") + t.troopTable + " WHERE " + t.troopColumn + " = ?", troopKey);
    if (!troop) return StepRefusal::NoTroop;
    if (!character && troop->Int("TroopType") == trooptype::kMilitia) return StepRefusal::Militia;

    int fromX = troop->Int32("X"), fromY = troop->Int32("Y");
    // Only the single newest row is read, and it counts as the route's end only while its
    // TurnNumber is 0. Example: a troop at (5,5) whose newest row is (6,5) with TurnNumber 0 is
    // judged from (6,5), so (7,5) may be added; if that row's TurnNumber were not 0, the step
    // would be judged from (5,5).
    auto newest = db.QueryRow(std::string("SELECT X, Y, TurnNumber FROM ") + t.routeTable + " WHERE " +
                                  t.troopColumn + " = ? ORDER BY " + t.routeColumn + " DESC LIMIT 1",
                              troopKey);
    if (newest && newest->Int("TurnNumber") == 0) {
        fromX = newest->Int32("X");
        fromY = newest->Int32("Y");
    }
    return IsAdjacent(fromX, fromY, x, y) ? StepRefusal::None : StepRefusal::NotAdjacent;
}

int32_t InsertMoveStep(Db& db, bool character, int32_t troopKey, const MoveStep& step) {
    const RouteTables t = TablesOf(character);
    int32_t key = NextKey(db, t.keyType);
    // TurnNumber is written as 0, which marks the step as pending, so the next CheckMoveStep
    // continues from it.
    db.Exec(
        std::string("INSERT INTO ") + t.routeTable + " (" + t.routeColumn + ", " + t.troopColumn +
            ", X, Y, Terrain, TurnNumber, MoveRemaining, Order1, Order1Condition, Order2, Order2Condition) "
            "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)",
        key, troopKey, step.x, step.y, step.terrain, step.moveRemaining, step.order1, step.order1Condition,
        step.order2, step.order2Condition);
    return key;
}

bool AddMoveStep(Db& db, bool character, int32_t troopKey, int x, int y) {
    if (CheckMoveStep(db, character, troopKey, x, y) != StepRefusal::None) return false;
    // Fields left at their zero defaults give the step no orders and no spent move ticks.
    MoveStep step;
    step.x = x;
    step.y = y;
    step.terrain = TerrainOrChasm(db, x, y);
    InsertMoveStep(db, character, troopKey, step);
    return true;
}

}  // namespace skar
