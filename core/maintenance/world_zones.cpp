// Zones are drawn within each stretch of land that belongs to one start area or to the wilderness, so a
// kingdom's start is made of whole zones. Seeds are spread over the stretch, one for about every dozen
// hexes (a throne is the first seed of its start area), and twice moved to the middle of the hexes they
// gather; then every seed gathers the hexes cheapest to reach, where crossing a river costs much and a
// change of terrain a little, so that zone borders follow rivers and the lie of the land. A zone of one or
// two hexes joins the neighbour it shares the longest border with (only a lone island is a zone of one
// hex), and one of more than three dozen is parted in two.
#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include "core/database/code_tables.h"
#include "core/maintenance/world_plan.h"

namespace skar {

namespace {

constexpr double kZoneSize = 12;
constexpr int kLargestZone = 36;
constexpr double kRiverBorder = 4;  // the cost of gathering a hex across a river
constexpr double kOtherLand = 0.7;  // the cost of gathering a hex of another terrain class than the seed's

class StretchZoner {
  public:
    StretchZoner(const WorldPlan& plan, std::vector<int>& stretchOf)
        : plan_(plan),
          g_(plan.grid),
          stretchOf_(stretchOf),
          owner_(g_.Size(), -1),
          steps_(g_.Size(), 0),
          cost_(g_.Size(), 0) {}

    // Divides one stretch (hexes marked with the id in stretchOf) into zones; a throne, when given, seeds
    // the first and stays where it is.
    std::vector<std::vector<int>> Divide(const std::vector<int>& hexes, int id, int throne) {
        id_ = id;
        const int count = std::max(1, static_cast<int>(std::lround(hexes.size() / kZoneSize)));
        std::vector<int> seeds = SpreadSeeds(hexes, count, throne);
        for (int round = 0; round < 2 && count > 1; ++round) {
            Gather(hexes, seeds);
            std::vector<std::vector<int>> cells = Cells(hexes, seeds.size());
            for (size_t k = throne >= 0 ? 1 : 0; k < seeds.size(); ++k)
                if (!cells[k].empty()) seeds[k] = g_.Middle(cells[k], [](int) { return true; });
        }
        Gather(hexes, seeds);
        SplitLarge(hexes, seeds);
        MergeSmall(hexes, seeds.size());
        std::vector<std::vector<int>> zones = Cells(hexes, seeds.size());
        zones.erase(std::remove_if(zones.begin(), zones.end(), [](const auto& z) { return z.empty(); }),
                    zones.end());
        return zones;
    }

  private:
    bool In(int hex) const { return hex >= 0 && stretchOf_[hex] == id_; }

    // Farthest points: each new seed is the hex the most steps away from the seeds already placed.
    std::vector<int> SpreadSeeds(const std::vector<int>& hexes, int count, int throne) {
        std::vector<int> seeds;
        for (int hex : hexes)
            steps_[hex] = std::numeric_limits<int>::max();
        auto spread = [&](int from) {
            std::vector<int> frontier{from};
            steps_[from] = 0;
            for (size_t k = 0; k < frontier.size(); ++k) {
                int hex = frontier[k];
                for (int n : g_.Neighbours(hex)) {
                    if (!In(n) || steps_[n] <= steps_[hex] + 1) continue;
                    steps_[n] = steps_[hex] + 1;
                    frontier.push_back(n);
                }
            }
        };
        auto farthest = [&] {
            int best = hexes.front();
            for (int hex : hexes)
                if (steps_[hex] > steps_[best]) best = hex;
            return best;
        };
        if (throne >= 0) {
            seeds.push_back(throne);
        } else {
            spread(hexes.front());
            seeds.push_back(farthest());
            for (int hex : hexes)
                steps_[hex] = std::numeric_limits<int>::max();
        }
        spread(seeds.front());
        while (static_cast<int>(seeds.size()) < count) {
            seeds.push_back(farthest());
            spread(seeds.back());
        }
        return seeds;
    }

    // Every seed gathers the hexes cheapest to reach from it.
    void Gather(const std::vector<int>& hexes, const std::vector<int>& seeds) {
        for (int hex : hexes)
            cost_[hex] = std::numeric_limits<double>::max();
        using Item = std::pair<double, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        for (size_t k = 0; k < seeds.size(); ++k) {
            cost_[seeds[k]] = 0;
            owner_[seeds[k]] = static_cast<int>(k);
            open.push({0, seeds[k]});
        }
        while (!open.empty()) {
            auto [d, hex] = open.top();
            open.pop();
            if (d > cost_[hex]) continue;
            int k = owner_[hex];
            int16_t seedClass = TerrainClass(plan_.terrain[seeds[k]]);
            for (int16_t side = 1; side <= 6; ++side) {
                int n = g_.Neighbour(hex, side);
                if (!In(n)) continue;
                double step = 1;
                if (plan_.HasRiverBetween(hex, side)) step += kRiverBorder;
                if (TerrainClass(plan_.terrain[n]) != seedClass) step += kOtherLand;
                if (cost_[n] <= d + step) continue;
                cost_[n] = d + step;
                owner_[n] = k;
                open.push({d + step, n});
            }
        }
    }

    std::vector<std::vector<int>> Cells(const std::vector<int>& hexes, size_t count) const {
        std::vector<std::vector<int>> cells(count);
        for (int hex : hexes)
            cells[owner_[hex]].push_back(hex);
        return cells;
    }

    // A cell too large gets a second seed at its far end, and the seeds gather again.
    void SplitLarge(const std::vector<int>& hexes, std::vector<int>& seeds) {
        for (int round = 0; round < 8; ++round) {
            std::vector<std::vector<int>> cells = Cells(hexes, seeds.size());
            const size_t before = seeds.size();
            for (size_t k = 0; k < before; ++k) {
                if (static_cast<int>(cells[k].size()) <= kLargestZone) continue;
                auto farthest = std::max_element(cells[k].begin(), cells[k].end(), [&](int a, int b) {
                    return g_.Distance(a, seeds[k]) < g_.Distance(b, seeds[k]);
                });
                seeds.push_back(*farthest);
            }
            if (seeds.size() == before) return;
            Gather(hexes, seeds);
        }
    }

    // Cells too small join the neighbouring cell they share the most sides with (river sides count little).
    void MergeSmall(const std::vector<int>& hexes, size_t count) {
        if (static_cast<int>(hexes.size()) < kSmallestZone) return;
        for (bool merged = true; merged;) {
            merged = false;
            std::vector<std::vector<int>> cells = Cells(hexes, count);
            for (size_t k = 0; k < count; ++k) {
                if (cells[k].empty() || static_cast<int>(cells[k].size()) >= kSmallestZone) continue;
                std::vector<double> shared(count, 0);
                for (int hex : cells[k]) {
                    for (int16_t side = 1; side <= 6; ++side) {
                        int n = g_.Neighbour(hex, side);
                        if (!In(n) || owner_[n] == static_cast<int>(k)) continue;
                        shared[owner_[n]] += plan_.HasRiverBetween(hex, side) ? 0.25 : 1;
                    }
                }
                auto best = std::max_element(shared.begin(), shared.end());
                if (*best <= 0) continue;
                for (int hex : cells[k])
                    owner_[hex] = static_cast<int>(best - shared.begin());
                merged = true;
                break;
            }
        }
    }

    const WorldPlan& plan_;
    const WorldGrid& g_;
    std::vector<int>& stretchOf_;
    std::vector<int> owner_;
    std::vector<int> steps_;
    std::vector<double> cost_;
    int id_ = -1;
};

}  // namespace

void DrawZones(WorldPlan& plan) {
    const WorldGrid& g = plan.grid;
    std::fill(plan.zone.begin(), plan.zone.end(), -1);
    plan.zones.clear();
    auto add = [&](const std::vector<int>& hexes, int territory) {
        for (int hex : hexes)
            plan.zone[hex] = static_cast<int>(plan.zones.size());
        plan.zones.push_back({hexes, territory});
    };

    std::vector<uint8_t> isThrone(g.Size(), 0);
    for (int throne : plan.thrones)
        isThrone[throne] = 1;
    std::vector<int> stretchOf(g.Size(), -1);
    StretchZoner zoner(plan, stretchOf);
    int stretches = 0;
    for (int start = 0; start < g.Size(); ++start) {
        const int16_t t = plan.terrain[start];
        if (t == terrain::kIslandMountain || t == terrain::kIsland || t == terrain::kIslandDesert) {
            add({start}, 0);
            continue;
        }
        if (plan.IsWater(start) || stretchOf[start] >= 0) continue;
        const int territory = plan.territory[start];
        const int id = stretches++;
        std::vector<int> hexes = g.Region(
            start, stretchOf, id, [&](int n) { return plan.IsLand(n) && plan.territory[n] == territory; });
        int throne = -1;
        for (int hex : hexes)
            if (isThrone[hex]) throne = hex;
        for (const auto& zone : zoner.Divide(hexes, id, throne))
            add(zone, territory);
    }
}

}  // namespace skar
