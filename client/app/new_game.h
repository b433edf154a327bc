// File > New: a new game made by the game master, who is then logged on to it. A blank map, a copy of an
// earlier game's world, or a world made by the generator.
#pragma once

#include <string>
#include <vector>

#include "core/maintenance/new_game.h"
#include "core/maintenance/world_generator.h"

namespace skar::client {

class ClientSession;

// Makes the game (CreateGameFolder), opens it and logs the administrator on to it; the game is remembered
// as the last one logged on to. When it fails the user has been told why, and the game that was open
// before is open again.
NewGameResult CreateGame(ClientSession& client, const NewGameOptions& options);

// Makes a generated world as the game, with the start position and the results files of turn 0 that the
// players who play by files start from, opens it and logs the administrator on; then shows what the
// world holds and which files go to whom. Fails as CreateGame does.
NewGameResult GenerateGame(ClientSession& client, const WorldOptions& options);

// What a generated world holds, for the game master: the land, then one line per kingdom.
std::vector<std::string> WorldSummaryLines(const WorldSummary& summary);

}  // namespace skar::client
