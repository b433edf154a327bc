// The administrator's tools for a game as a whole, as core functions that the client's commands and the
// command-line tools share: a new map, automatic zoning, allocating zones to kingdoms, a kingdom's set of
// characters and the start position handed to the players.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace skar {

class Db;
class Random;
class Session;

// Adds the Game row of a new game and, unless defaultTerrain is -1, one Location row per hex of a
// width x height map of that terrain. passwordText is stored as given (already hashed by the caller).
void CreateNewMap(Db& db, const std::string& name, const std::string& passwordText, int width, int height,
                  int16_t defaultTerrain);

// Rebuilds every zone from the terrain: each connected region of one terrain (not Lake, Ocean or Ice Flow)
// not parted by a river becomes a zone named after its first hex, and is populated. progress receives the
// share done (0 to 1) after each hex.
void AutoZone(Session& session, const std::function<void(double)>& progress = {});

// Gives the zone and its hexes to a kingdom with a strong hold on it.
void AllocateZone(Db& db, Random& random, int32_t zoneKey, int32_t kingdomKey);
// Takes the zone from its kingdom again.
void DeallocateZone(Db& db, Random& random, int32_t zoneKey);

// Whether the kingdom's throne is a hex of the map (a kingdom without a capital has its throne at -1, -1).
bool ThroneOnMap(Db& db, int32_t kingdomKey);
// Adds the four characters (Warrior, Ranger, Mage, Leader) of a kingdom at its throne. Nothing is added,
// and the result is false, when the throne is not on the map: characters off the map could never act.
bool CreateCharacterSet(Db& db, Random& random, int32_t kingdomKey);

// Said when Start.dat could not be written (the copy, its clearing or its compaction failed).
inline constexpr const char* kStartPositionFailed =
    "The game start position could not be written to Start.dat.";

// Writes Start.dat from the master database in the working directory: the game without troops, orders,
// sightings, beasts, reports, influence, reactions, messages and preferences, one turn earlier. The master
// is closed while the copy is made and reopened afterwards. Returns true when Start.dat was written.
bool ProduceStartPosition(Session& session);

}  // namespace skar
