// The movement phase: one move tick for every troop and beast at each step, terrain hazards, random
// moves, and copying a leader's route to a follower.
#pragma once

#include <cstdint>

namespace skar {

class Engine;
class Db;

void MovementPhase(Engine& e);
// Terrain hazards (water, chasm, volcano) for the troops that stand on them.
void CheckUnits(Engine& e);
// One random step to a neighbouring hex, kept inside the map; x and y are replaced.
void RandomMove(Engine& e, int16_t& x, int16_t& y);
// Every beast on the hex feeds on the troops there; true when a beast was there. Has no trap of its own: it
// fails into its caller.
bool FeedBeastsAt(Engine& e, int16_t x, int16_t y);
// Replaces the follower's route by the leader's. kind is one of follow:: (who follows whom); any other
// kind does nothing.
void SychroniseMovement(Engine& e, int32_t followerKey, int32_t leaderKey, int16_t kind);
// Whether the race can field the troop type (its movement adjustment is not -99).
bool TroopTypeAllowed(Engine& e, int32_t raceKey, int16_t troopType);
// The troop type of a unit newly raised in a zone.
int16_t SelectTroopType(Engine& e, int32_t raceKey, int32_t zoneKey);

}  // namespace skar
