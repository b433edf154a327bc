/*
 * Turns a target's trail into the next step of a follower's route. FollowTrail finds the target's
 * latest trail row at the follower's hex and draws once against the chance for that visit's age.
 * On success it takes the target's next trail row after that visit and hands it to RouteTo, which
 * rewrites the follower's pending rows (TurnNumber 0). The two MoveTable constants name the table,
 * key columns, key type and report type for each kind of troop, so one path serves any mix of unit
 * and character as follower or target.
 */
#include "core/engine/trails.h"

#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/engine/engine.h"

namespace skar {

const MoveTable kUnitMoves{"UnitOrder", "UnitKey", "UnitOrderKey", keytype::kUnitOrder, troop::kUnit};
const MoveTable kCharacterMoves{"CharacterOrder", "CharacterKey", "CharacterOrderKey",
                                keytype::kCharacterOrder, troop::kCharacter};

namespace {

// The age is the current turn minus the visit's turn, so a visit in turn 9 seen in turn 10 has age
// 1. Negative ages, like ages of 7 and above, take byAge[4].
int TrailChance(const TrailChances& byAge, int age) {
    if (age == 0 || age == 1) return byAge[0];
    if (age == 2) return byAge[1];
    if (age == 3 || age == 4) return byAge[2];
    if (age == 5 || age == 6) return byAge[3];
    return byAge[4];
}

// The follower's pending route becomes the one step (x, y): a first pending step already there is kept
// and everything after it goes; otherwise the whole route goes and a new step carrying the order is added.
void RouteTo(Engine& e, const MoveTable& t, int32_t followerKey, const Row& next, int16_t order1,
             int32_t condition1) {
    const std::string table = t.table, troopKey = t.troopKey, rowKey = t.rowKey;
    auto first = e.db.QueryRow("SELECT " + rowKey + ", X, Y FROM " + table + " WHERE " + troopKey +
                                   " = ? AND TurnNumber = 0 ORDER BY " + rowKey,
                               followerKey);
    // The first pending step keeps its own orders when it already leads to the hex, so order1 is
    // added only on a new step.
    if (first && first->Int("X") == next.Int("X") && first->Int("Y") == next.Int("Y")) {
        e.db.Exec(
            "DELETE FROM " + table + " WHERE " + troopKey + " = ? AND TurnNumber = 0 AND " + rowKey + " > ?",
            followerKey, first->Int(rowKey));
        return;
    }
    e.db.Exec("DELETE FROM " + table + " WHERE " + troopKey + " = ? AND TurnNumber = 0", followerKey);
    // The new step takes a fresh key of the follower's order type. MoveRemaining 0 and turn 0 mark
    // it as pending.
    int32_t key = NextKey(e.db, t.keyType);
    e.db.Exec(
        "INSERT INTO " + table + " (" + rowKey + ", " + troopKey +
            ", X, Y, Terrain, TurnNumber, MoveRemaining, Order1, Order1Condition, Order2, Order2Condition) "
            "VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, 0, 0)",
        key, followerKey, next.Int("X"), next.Int("Y"), next.Int("Terrain"), order1, condition1);
}

}  // namespace

void FollowTrail(Engine& e, const MoveTable& followerMoves, int32_t followerKey, int64_t x, int64_t y,
                 const MoveTable& targetMoves, int32_t targetKey, const TrailChances& chances, int16_t order1,
                 int32_t condition1, const std::string& targetName) {
    const std::string table = targetMoves.table, troopKey = targetMoves.troopKey, rowKey = targetMoves.rowKey;
    // The latest visit to this hex: after a target passed twice in one turn, the later visit leads on.
    auto found = e.db.QueryRow("SELECT " + rowKey + ", TurnNumber FROM " + table + " WHERE " + troopKey +
                                   " = ? AND TurnNumber > 0 AND X = ? AND Y = ? ORDER BY TurnNumber DESC, " +
                                   rowKey + " DESC",
                               targetKey, x, y);
    if (!found) return;

    int chance = TrailChance(chances, e.CurrentTurn - found->Int32("TurnNumber"));
    double r = e.Rnd();
    // With a chance of 40, the trail is taken when the draw times 100 falls below 40; a chance of
    // 0 never passes.
    if (!(chance > r * 100)) return;

    auto next = e.db.QueryRow("SELECT X, Y, Terrain FROM " + table + " WHERE " + troopKey +
                                  " = ? AND TurnNumber > 0 AND " + rowKey + " > ? ORDER BY " + rowKey,
                              targetKey, found->Int(rowKey));
    // When the found visit is the target's last trail row, the route is left as it was, but the
    // follower still reports that it is following.
    if (next) RouteTo(e, followerMoves, followerKey, *next, order1, condition1);
    WriteReport(e, followerMoves.reportType, followerKey, "Following " + targetName + "...");
}

}  // namespace skar
