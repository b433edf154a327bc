// A robot player: gives one turn's orders for a kingdom the way a careful player would in the client, so
// that games can be played headless (demo runs, tests, benchmarks).
#pragma once

#include <cstdint>

#include "core/rules/plotting.h"

namespace skar {

class Db;
class Session;

// What the robot did, for summaries.
struct RobotTurn {
    int routes = 0;
    int steps = 0;
    int orders = 0;
    int spells = 0;
    int influenceRows = 0;
};

// Gives the orders of the logged-on player's kingdom (session.CurrentKingdomKey()) in the open database:
// routes for its units and characters over legal hexes, postures, unit and character orders, spells its
// mages can afford, stances, influence within its gold, development within its power, a message and a
// zone name. The seed makes the choices repeatable.
RobotTurn PlayRobotTurn(Session& session, uint64_t seed);

}  // namespace skar
