// Trail following, shared by the units' Track orders and the characters' Follow orders: a troop looks for
// the trail its target left in the troop's own hex and, when it picks it up, takes the next hex the target
// went to as its route.
#pragma once

#include <cstdint>
#include <string>

namespace skar {

class Engine;

// The route rows of one kind of troop: a unit's or a character's. Rows with TurnNumber above 0 are the
// troop's trail, the hexes it has walked.
struct MoveTable {
    const char* table;
    const char* troopKey;
    const char* rowKey;
    int32_t keyType;     // record type for NextKey
    int16_t reportType;  // Report.TroopType of the troop
};
extern const MoveTable kUnitMoves;
extern const MoveTable kCharacterMoves;

// The chance in percent of finding a trail by its age: for the ages 0-1, 2, 3-4, 5-6 and any other age.
using TrailChances = int[5];

// The follower (whose route rows are in followerMoves) at (x, y) looks for the target's latest visit to
// that hex and, with the chance for the visit's age (one draw), follows the trail: its pending route
// becomes the hex the target went to next, and that new step carries order1 with condition1, so the
// follower keeps following on arrival. When the trail is found the follower reports "Following " and the
// target's name.
void FollowTrail(Engine& e, const MoveTable& followerMoves, int32_t followerKey, int64_t x, int64_t y,
                 const MoveTable& targetMoves, int32_t targetKey, const TrailChances& chances, int16_t order1,
                 int32_t condition1, const std::string& targetName);

}  // namespace skar
