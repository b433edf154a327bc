// Roads join each city to its two nearest neighbours on the same land, along the cheapest way: round
// mountains and swamps, over rivers only where they must (a road crossing a river is a bridge) and along
// roads already built. Towns stand along the roads at about a day's march from each other.
#include <algorithm>
#include <queue>
#include <vector>

#include "core/database/code_tables.h"
#include "core/maintenance/world_plan.h"

namespace skar {

namespace {

constexpr double kFarthest = 60;      // cities farther apart than this are not joined
constexpr double kBridgeCost = 4;     // crossing a river
constexpr double kOldRoadCost = 0.5;  // walking along a road already there
constexpr int kTownSpacing = 7;

}  // namespace

void LayRoads(WorldPlan& plan) {
    const WorldGrid& g = plan.grid;
    const auto n = static_cast<size_t>(g.Size());
    std::vector<int> cityAt(n, -1);
    for (size_t c = 0; c < plan.cities.size(); ++c)
        cityAt[plan.cities[c]] = static_cast<int>(c);

    std::vector<double> cost(n);
    std::vector<int> from(n);
    for (int start : plan.cities) {
        std::fill(cost.begin(), cost.end(), -1.0);
        std::fill(from.begin(), from.end(), -1);
        using Item = std::pair<double, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        cost[start] = 0;
        open.push({0, start});
        std::vector<std::pair<double, int>> reached;
        while (!open.empty()) {
            auto [d, hex] = open.top();
            open.pop();
            if (d != cost[hex]) continue;
            if (hex != start && cityAt[hex] >= 0) reached.push_back({d, hex});
            for (int16_t side = 1; side <= 6; ++side) {
                int next = g.Neighbour(hex, side);
                if (next < 0 || plan.IsWater(next)) continue;
                double step = plan.road[next] && plan.road[hex] ? kOldRoadCost
                                                                : LandStepCost(plan, hex, side, kBridgeCost);
                double total = d + step;
                double& known = cost[next];
                if (total <= kFarthest && (known < 0 || total < known)) {
                    known = total;
                    from[next] = hex;
                    open.push({total, next});
                }
            }
        }
        for (size_t k = 0; k < reached.size() && k < 2; ++k) {
            int steps = 0;
            for (int hex = reached[k].second; hex >= 0; hex = from[hex]) {
                bool fresh = !plan.road[hex];
                plan.road[hex] = 1;
                if (!fresh || ++steps % kTownSpacing != 0 || cityAt[hex] >= 0) continue;
                bool crowded = false;
                for (int m : g.Neighbours(hex))
                    crowded = crowded || (m >= 0 && (plan.town[m] || cityAt[m] >= 0));
                if (!crowded) plan.town[hex] = 1;
            }
        }
    }
}

}  // namespace skar
