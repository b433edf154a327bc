// The world being generated, held in memory until it is written to the game database: the grid with its
// elevation, terrain, rivers, roads and towns, the land masses, the cities, the kingdoms' start areas and
// the zones. The steps below fill it in turn; each is repeatable from the Random it is given.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/maintenance/world_generator.h"

namespace skar {

class Random;

// The grid of a width x height map, hexes numbered row by row (index = y * width + x).
class WorldGrid {
  public:
    WorldGrid(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Size() const { return width_ * height_; }
    int Index(int x, int y) const { return y * width_ + x; }
    int X(int index) const { return index % width_; }
    int Y(int index) const { return index / width_; }
    // The neighbour across side 1 to 6, or -1 off the map.
    int Neighbour(int index, int16_t side) const { return neighbours_[index][side - 1]; }
    const std::array<int, 6>& Neighbours(int index) const { return neighbours_[index]; }
    int Distance(int a, int b) const;
    // The hex's centre in a plane where neighbours lie one unit apart (y grows downwards).
    double CentreX(int index) const { return X(index) + 0.5 * (Y(index) & 1); }
    double CentreY(int index) const { return Y(index) * 0.8660254037844386; }
    // Of the hexes that pass the test, the one nearest the middle of them all; -1 when none passes.
    template <class Accept>
    int Middle(const std::vector<int>& hexes, Accept accept) const {
        double cx = 0, cy = 0;
        for (int hex : hexes) {
            cx += CentreX(hex) / static_cast<double>(hexes.size());
            cy += CentreY(hex) / static_cast<double>(hexes.size());
        }
        int best = -1;
        double bestDistance = 0;
        for (int hex : hexes) {
            double d = std::hypot(CentreX(hex) - cx, CentreY(hex) - cy);
            if (accept(hex) && (best < 0 || d < bestDistance)) {
                bestDistance = d;
                best = hex;
            }
        }
        return best;
    }

    // The connected hexes around start that pass the test and are still unlabelled (-1) in label, which
    // gives them the id; start itself is taken as it is.
    template <class Within>
    std::vector<int> Region(int start, std::vector<int>& label, int id, Within within) const {
        std::vector<int> hexes{start};
        label[start] = id;
        for (size_t k = 0; k < hexes.size(); ++k) {
            for (int n : Neighbours(hexes[k])) {
                if (n < 0 || label[n] != -1 || !within(n)) continue;
                label[n] = id;
                hexes.push_back(n);
            }
        }
        return hexes;
    }

  private:
    int width_;
    int height_;
    std::vector<std::array<int, 6>> neighbours_;
};

struct PlannedZone {
    std::vector<int> hexes;
    int territory = 0;  // as WorldPlan::territory
};

struct WorldPlan {
    explicit WorldPlan(int width, int height);

    bool IsWater(int i) const;  // terrain of the water class (islands included)
    bool IsLand(int i) const { return !IsWater(i); }
    bool HasRiverBetween(int a, int16_t side) const;
    void SetRiver(int a, int16_t side);

    WorldGrid grid;
    std::vector<double> elevation;  // below 0 under water; land from 0 (the coast) to 1 (the highest peak)
    std::vector<int16_t> terrain;
    std::vector<int16_t> river;  // river sides, bit s-1 for side s, as Location.River
    std::vector<uint8_t> road;
    std::vector<uint8_t> town;

    // Land masses: connected land hexes (islands of one hex are water terrain and belong to none).
    std::vector<int> mass;  // per hex, -1 for water
    std::vector<int> massSize;

    std::vector<int> cities;   // hexes, thrones first in kingdom order
    std::vector<int> thrones;  // per kingdom
    int startAreaSize = 0;     // hexes in every kingdom's start area
    int extraCities = 0;       // cities in every start area besides the throne
    // Per hex: -1 water, 0 land of nobody, k + 1 the start area of kingdom k.
    std::vector<int> territory;

    std::vector<int> zone;  // per hex, index into zones; -1 for hexes without a zone
    std::vector<PlannedZone> zones;

    int riverSystems = 0;
};

// The shape of the land: oceans, continents or islands, lakes, mountains and the terrain of every hex.
void ShapeLand(WorldPlan& plan, WorldShape shape, uint64_t seed, Random& random);
// Numbers the land masses.
void FindLandMasses(WorldPlan& plan);
// Rivers rise in the high ground and run along hex sides down to a lake or the sea, merging as they meet.
void RunRivers(WorldPlan& plan, Random& random);
// Places the thrones and carves a start area of the same size for each kingdom on land masses large enough
// to share. Returns false when the land does not hold that many kingdoms.
bool PlanStartAreas(WorldPlan& plan, int kingdoms);
// The further cities: the same number in every start area, and the wilderness's own.
void PlaceCities(WorldPlan& plan, Random& random);
// Roads join each city to its nearest neighbours on the same land; towns stand along them.
void LayRoads(WorldPlan& plan);
// Every land and island hex gets a zone of playable size that keeps within one start area or the
// wilderness and follows rivers where it can.
void DrawZones(WorldPlan& plan);

// The cost of walking from a land hex across one of its sides onto the neighbouring land: rough ground costs
// more, and so does a river, by riverCost.
double LandStepCost(const WorldPlan& plan, int from, int16_t side, double riverCost);

// No zone is smaller, but for an island of one hex.
inline constexpr int kSmallestZone = 3;

// The land share below which a shape's worlds never fall, and the map a kingdom needs on that land.
double LeastLandShare(WorldShape shape);
inline constexpr int kLandHexesPerKingdom = 40;

}  // namespace skar
