// A new game made by the game master: a folder beside the other games holding skar.dat, either the empty
// database with a new map or a copy of an earlier game cleared of everything but its world.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace skar {

class Db;
class Session;

struct NewGameOptions {
    std::string name;      // the game's folder and name: a plain name
    std::string password;  // the administrator's, as typed (stored hashed)
    std::string copyFrom;  // the game whose world is copied; empty for a new map
    // A new map: its size in hexes and the terrain of every hex, or -1 for no hexes at all (the map editor
    // adds each hex when it is first painted).
    int width = 0;
    int height = 0;
    int16_t defaultTerrain = -1;
};

enum class NewGameResult {
    Created,      // the game is open in the session, the administrator logged on
    NameRefused,  // the folder could not be made or filled: another name may do (the user has been told)
    Failed,       // the new database could not be made ready (the user has been told)
};

// Makes the folder <programs>/<name> with skar.dat (a copy of skar0.dat with a new map, or of the other
// game's skar.dat cleared by ClearCopiedGame and repopulated), opens it in the session with the folder as
// the working directory, reads the map size and logs the administrator on. A name that is no plain folder
// name, or the name of a folder that exists, is refused. Whatever fails, no half-made game folder is left
// behind and the working directory is the programs' folder again.
NewGameResult CreateGameFolder(Session& session, const std::filesystem::path& programs,
                               const NewGameOptions& options);

// Clears the open database, a copy of another game, down to its world: the map, its place names, zones
// and races stay; troops, routes, sightings, beasts, reports, influence, reactions, messages, players,
// preferences and kingdoms go, and the key counters start again except those of races and zones. The game
// row is renamed and starts at turn 0 with the new password text; the file is compacted and reopened.
// False when the copy has no game row ("Invalid game selected, no game details").
bool ClearCopiedGame(Session& session, const std::string& name, const std::string& passwordText);

// Gives the game a new administrator's password (stored hashed, from the trimmed text).
void SetGamePassword(Db& db, const std::string& password);

}  // namespace skar
