/*
 * Builds the in-memory world: the grid's neighbour table and hex distance, the plan's per-hex
 * layers with their starting values, river sides stored as bits, and land mass numbering.
 */
#include "core/maintenance/world_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/database/code_tables.h"
#include "core/rules/map.h"

namespace skar {

// Each hex's six neighbours are computed once by skar::Neighbour and stored, with -1 where a step
// leaves the map.
WorldGrid::WorldGrid(int width, int height) : width_(width), height_(height), neighbours_(width * height) {
    for (int i = 0; i < Size(); ++i) {
        for (int16_t side = 1; side <= 6; ++side) {
            int nx, ny;
            skar::Neighbour(X(i), Y(i), side, nx, ny);
            bool on = nx >= 0 && ny >= 0 && nx < width_ && ny < height_;
            neighbours_[i][side - 1] = on ? Index(nx, ny) : -1;
        }
    }
}

int WorldGrid::Distance(int a, int b) const {
    // Axial coordinates of the grid whose odd rows are shifted right by half a hex.
    int ya = Y(a), yb = Y(b);
    // For example, hex (2,3) gets q = 2 - (3-1)/2 = 1; the distance from (0,0) to (1,1) is then
    // (1+1+2)/2 = 2.
    int qa = X(a) - (ya - (ya & 1)) / 2, qb = X(b) - (yb - (yb & 1)) / 2;
    int dq = qa - qb, dr = ya - yb;
    return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

WorldPlan::WorldPlan(int width, int height)
    : grid(width, height),
      elevation(grid.Size(), -1.0),
      terrain(grid.Size(), terrain::kOcean),
      river(grid.Size(), 0),
      road(grid.Size(), 0),
      town(grid.Size(), 0),
      mass(grid.Size(), -1),
      territory(grid.Size(), -1),
      zone(grid.Size(), -1) {}

bool WorldPlan::IsWater(int i) const {
    return TerrainClass(terrain[i]) == terrainclass::kWater;
}

// A river may be recorded on either bank, so this hex's bit and the neighbour's opposite-side bit
// are both checked.
bool WorldPlan::HasRiverBetween(int a, int16_t side) const {
    int b = grid.Neighbour(a, side);
    if (river[a] & (1 << (side - 1))) return true;
    return b >= 0 && (river[b] & (1 << (OppositeSide(side) - 1)));
}

void WorldPlan::SetRiver(int a, int16_t side) {
    river[a] = static_cast<int16_t>(river[a] | (1 << (side - 1)));
}

// Numbers the masses afresh on each call, in scan order; massSize[id] holds each one's hex count.
void FindLandMasses(WorldPlan& plan) {
    std::fill(plan.mass.begin(), plan.mass.end(), -1);
    plan.massSize.clear();
    for (int start = 0; start < plan.grid.Size(); ++start) {
        if (plan.IsWater(start) || plan.mass[start] >= 0) continue;
        int id = static_cast<int>(plan.massSize.size());
        auto hexes = plan.grid.Region(start, plan.mass, id, [&](int n) { return plan.IsLand(n); });
        plan.massSize.push_back(static_cast<int>(hexes.size()));
    }
}

}  // namespace skar
