// Plotting a route: the rule that every route step obeys, whoever writes it (a click on the client's map,
// the robot player, a step read from an orders file).
#pragma once

#include <cstdint>

namespace skar {

class Db;

// Why a step may not continue a troop's route.
enum class StepRefusal {
    None,         // the step may be added
    NoTroop,      // there is no such troop
    Militia,      // militia never get a route
    NotAdjacent,  // the hex is not next to the newest pending step (or, for the first, the troop's hex)
};

// Judges a step to (x, y) as a click on the map is judged: it must be next to the troop's newest pending
// step or, when the troop has none, to the troop's own hex (a hex counts as next to itself); militia
// units get no steps.
StepRefusal CheckMoveStep(Db& db, bool character, int32_t troopKey, int x, int y);

// One step of a pending route as it is stored.
struct MoveStep {
    int x = 0;
    int y = 0;
    int terrain = 0;  // of the hex when the step was plotted
    int order1 = 0;
    int order1Condition = 0;
    int order2 = 0;
    int order2Condition = 0;
    int moveRemaining = 0;  // move ticks already spent towards the hex
};

// Appends a step to the troop's pending route as it stands, without judging it. Returns its key.
int32_t InsertMoveStep(Db& db, bool character, int32_t troopKey, const MoveStep& step);

// Appends one step to a troop's pending route, as a click on the map does: judged by CheckMoveStep, with
// the hex's terrain from the map (Chasm off the map), no orders and no move ticks spent. Returns false
// when the step was refused.
bool AddMoveStep(Db& db, bool character, int32_t troopKey, int x, int y);

}  // namespace skar
