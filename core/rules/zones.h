// Zones: creating them and giving them people.
#pragma once

#include <cstdint>
#include <string>

namespace skar {

class Db;
class Random;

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
