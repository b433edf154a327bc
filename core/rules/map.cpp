// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/rules/map.h"

#include "core/common/errors.h"

namespace skar {

void CMap::Load(Db& db, int16_t maxX, int16_t maxY) { ThrowFault(fault::kInvalidCall); }
void CMap::Load(Session& session) { ThrowFault(fault::kInvalidCall); }
int16_t CMap::AcrossRiver(int x1, int y1, int x2, int y2) const { ThrowFault(fault::kInvalidCall); }
bool CMap::AlongRiver(int x1, int y1, int x2, int y2) const { ThrowFault(fault::kInvalidCall); }
bool IsAdjacent(int x1, int y1, int x2, int y2) { ThrowFault(fault::kInvalidCall); }
int16_t SideTowards(int x1, int y1, int x2, int y2) { ThrowFault(fault::kInvalidCall); }
int16_t OppositeSide(int16_t side) { ThrowFault(fault::kInvalidCall); }
void Neighbour(int x, int y, int16_t side, int& nx, int& ny) { ThrowFault(fault::kInvalidCall); }
CMap* GlobalMap() { ThrowFault(fault::kInvalidCall); }
void LoadMap(Session& session) { ThrowFault(fault::kInvalidCall); }
void ReleaseMap() { ThrowFault(fault::kInvalidCall); }
void FloodFillZone(Db& db, CMap& map, int16_t x, int16_t y, int32_t zone, int16_t terrain) { ThrowFault(fault::kInvalidCall); }
int16_t LocationRiver(Db& db, int x, int y) { ThrowFault(fault::kInvalidCall); }
int16_t LocationTerrain(Db& db, int x, int y) { ThrowFault(fault::kInvalidCall); }
int16_t TerrainOrChasm(Db& db, int x, int y) { ThrowFault(fault::kInvalidCall); }
bool LocationRoad(Db& db, int x, int y) { ThrowFault(fault::kInvalidCall); }
bool LocationHasTown(Db& db, int x, int y) { ThrowFault(fault::kInvalidCall); }
int32_t GetLocationZone(Db& db, int x, int y) { ThrowFault(fault::kInvalidCall); }
void SetLocationZone(Db& db, int x, int y, int32_t zone) { ThrowFault(fault::kInvalidCall); }

}  // namespace skar
