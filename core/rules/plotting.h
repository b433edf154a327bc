// Plotting a route: the rule that every route step obeys, whoever writes it (a click on the client's map,
// the robot player, a step read from an orders file).
#pragma once

#include <cstdint>

namespace skar {

class Db;

// Appends one step to a troop's pending route, as a click on the map does: the hex must be next to the
// newest pending step (or, for the first step, to the troop's own hex); militia never gets a route.
// Returns false when the step was refused.
bool AddMoveStep(Db& db, bool character, int32_t troopKey, int x, int y);

}  // namespace skar
