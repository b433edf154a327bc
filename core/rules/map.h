// The hex map: geometry of the grid, hex sides and rivers, and CMap, the in-memory copy of the Location
// rows that the engine and the client query per hex.
//
// Columns 0..MapMaxX, rows 0..MapMaxY, row 0 at the top; odd rows are shifted right by half a hex.
// Sides: 1 lower left, 2 right, 3 upper left, 4 upper right, 5 left, 6 lower right. A river on side s is
// bit s-1 of Location.River.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace skar {

class Db;
class Session;

// A rectangle of hexes, both corners included (an area of the map to draw or report on).
struct HexArea {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool operator==(const HexArea&) const = default;
};

class CMap {
  public:
    // Sizes the grid from the map size and fills it with one query over Location.
    void Load(Db& db, int16_t maxX, int16_t maxY);
    void Load(Session& session);

    int16_t MaxX() const { return maxX_; }
    int16_t MaxY() const { return maxY_; }
    bool OnMap(int x, int y) const { return x >= 0 && y >= 0 && x <= maxX_ && y <= maxY_; }

    // Cell accessors do not check their arguments: a hex off the grid is the caller's error.
    int16_t Terrain(int x, int y) const { return Cell(x, y).terrain; }
    void SetTerrain(int x, int y, int16_t terrain) { Cell(x, y).terrain = terrain; }
    int32_t Zone(int x, int y) const { return Cell(x, y).zone; }
    void SetZone(int x, int y, int32_t zone) { Cell(x, y).zone = zone; }
    int32_t Kingdom(int x, int y) const { return Cell(x, y).kingdom; }
    void SetKingdom(int x, int y, int32_t kingdom) { Cell(x, y).kingdom = kingdom; }
    int16_t River(int x, int y) const { return Cell(x, y).river; }
    int16_t Road(int x, int y) const { return Cell(x, y).road; }  // -1 true, 0 false
    int16_t Town(int x, int y) const { return Cell(x, y).town; }  // the whole Building value

    // How many of the two hexes record a river on their common side (0, 1 or 2); 3 when they are not
    // distinct neighbours on the map.
    int16_t AcrossRiver(int x1, int y1, int x2, int y2) const;
    // Both hexes are distinct neighbours on the map and both are watered (a river mask, or Lake, Ocean,
    // Ice Flow or City).
    bool AlongRiver(int x1, int y1, int x2, int y2) const;

  private:
    struct CellData {
        int32_t kingdom = 0;
        int32_t zone = 0;
        int16_t terrain = 0;
        int16_t road = 0;
        int16_t town = 0;
        int16_t river = 0;
    };
    CellData& Cell(int x, int y) { return cells_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)]; }
    const CellData& Cell(int x, int y) const {
        return cells_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)];
    }

    int16_t maxX_ = -1;
    int16_t maxY_ = -1;
    size_t width_ = 0;
    std::vector<CellData> cells_;
};

// Hex adjacency; a hex counts as adjacent to itself.
bool IsAdjacent(int x1, int y1, int x2, int y2);
// The side (1 to 6) of hex 1 that faces the adjacent hex 2.
int16_t SideTowards(int x1, int y1, int x2, int y2);
// The side opposite side s: 1-4, 2-5, 3-6.
int16_t OppositeSide(int16_t side);
// The neighbour of (x, y) across side s (1 to 6); it may lie off the map.
void Neighbour(int x, int y, int16_t side, int& nx, int& ny);

// The client's shared map.
CMap* GlobalMap();
void LoadMap(Session& session);
void ReleaseMap();

// Gives zone z to the connected region of hexes of terrain t around (x, y) that have no zone yet and no
// river between them, in the database and in the map. Works through an explicit list, so a region may
// hold every hex of the largest map.
void FloodFillZone(Db& db, CMap& map, int16_t x, int16_t y, int32_t zone, int16_t terrain);

// Single-hex lookups on Location.
int16_t LocationRiver(Db& db, int x, int y);    // 0 when there is no such hex
int16_t LocationTerrain(Db& db, int x, int y);  // -1 when there is no such hex
int16_t TerrainOrChasm(Db& db, int x, int y);   // 23 (Chasm) when there is no such hex
bool LocationRoad(Db& db, int x, int y);        // false when there is no such hex
bool LocationHasTown(Db& db, int x, int y);     // Building And 1; false when there is no such hex
int32_t GetLocationZone(Db& db, int x, int y);  // 0 when there is no such hex
void SetLocationZone(Db& db, int x, int y, int32_t zone);

}  // namespace skar
