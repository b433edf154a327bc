// The game master's editing of the map and its zones, hex by hex: painting a hex with a terrain or one of
// the river, road and town tools, making a zone of a hex, and reading and storing a zone's details.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rules/zones.h"

namespace skar {

class Db;
class Random;

// The palette codes of the map editor: terrain codes 0 to 19 and 22 to 28, and three tools.
namespace brush {
inline constexpr int16_t kRiver = 20;  // switches the river on one side of the hex
inline constexpr int16_t kRoad = 21;   // switches the road
inline constexpr int16_t kTown = 29;   // switches the town
}  // namespace brush

// Paints hex (x, y) with a brush. A hex the map has no row for is added first (unpainted, no river, road,
// building or zone). The river tool switches the river on side 1 to 6 of this hex only (its neighbour keeps
// its own bit), the road and town tools switch the road and the town; any other brush is the terrain.
void PaintHex(Db& db, int16_t brush, int x, int y, int side);

// Makes a zone of hex (x, y), named "x,y" and peopled from its land, and returns its key; 0 (and no zone)
// when the map has no such hex.
int32_t InsertZone(Db& db, Random& random, int x, int y);

// The hexes of a zone, in record order.
std::vector<HexPosition> ZoneHexList(Db& db, int32_t zoneKey);

struct ZoneDetails {
    std::string name;
    double populationGood = 0;
    double populationEvil = 0;
    int32_t raceKeyGood = 0;
    int32_t raceKeyEvil = 0;
    double influenceOwner = 0;
    double influenceChallenger = 0;
};

std::optional<ZoneDetails> ReadZone(Db& db, int32_t zoneKey);
// Stores a zone's details, the name trimmed, populations and influence as whole numbers and each influence
// within 0 to 100. A field that cannot be stored is skipped and the others are stored.
void StoreZone(Db& db, int32_t zoneKey, const ZoneDetails& details);

}  // namespace skar
