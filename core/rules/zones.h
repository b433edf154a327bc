// Zones: creating them and giving them people.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace skar {

class Db;
class Random;
class Value;

struct HexPosition {
    int64_t x = 0;
    int64_t y = 0;
};

// Which of a zone's hexes "the zone's first hex" is taken among.
enum class ZoneHexes {
    Any,
    City,       // terrain City
    Waterside,  // a river, or water or island terrain: where a sea-going unit is raised
};

// The zone's first hex of that kind, or nothing when it has none. "First" is record order: the order in
// which the hexes were written, column by column on a new map. Every rule that names a zone's first hex
// asks here, so all of them agree on which hex that is.
std::optional<HexPosition> FirstZoneHex(Db& db, int64_t zoneKey, ZoneHexes kind = ZoneHexes::Any);

// The name by which the news calls a zone: its Name when that is neither null nor blank, else "area X,Y"
// of its first hex, or "an area " when it has no hex.
std::string ZoneNameForNews(Db& db, int64_t zoneKey, const Value& name);

// Adds a zone with a new key, no ruler and random starting influence; returns its key.
int32_t CreateZone(Db& db, Random& random, const std::string& name);
// The terrain class (0 to 9) found most often among the zone's hexes; ties go to the higher class, and a
// zone without hexes gives 9.
int16_t DominantTerrainClass(Db& db, int32_t zoneKey);
// A race of the alignment (or neutral) that lives in the terrain class, chosen at random; 0 when none fits.
int32_t ChooseRace(Db& db, Random& random, int16_t alignment, int16_t terrainClass);
// Sets the zone's good and evil populations and races from its hexes.
void RepopulateZone(Db& db, Random& random, int32_t zoneKey);
void RepopulateAllZones(Db& db, Random& random);

}  // namespace skar
