// Where the kingdoms start. The kingdoms are shared out among the land masses by their size, a mass taking
// only as many as it has room for (twice a start area each). On each mass the thrones are spread by
// relaxation: each moves to the middle of the land nearer to it than to any other throne, so thrones stand
// at like distances from each other. Then every kingdom claims land around its throne, one hex per turn in
// rotation, the cheapest to reach first, never next to another kingdom's land, until all have the same
// number of hexes. When a kingdom is hemmed in, every start area shrinks and the claim starts again.
#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include "core/database/code_tables.h"
#include "core/maintenance/world_plan.h"
#include "core/platform/random.h"

namespace skar {

namespace {

constexpr int kLeastStartArea = 12;
constexpr int kLargestStartArea = 100;

// Land good enough for a city: plains, forests and hills, away from the map's edge.
bool FitForCity(const WorldPlan& plan, int hex) {
    const WorldGrid& g = plan.grid;
    if (g.X(hex) < 1 || g.Y(hex) < 1 || g.X(hex) > g.Width() - 2 || g.Y(hex) > g.Height() - 2) return false;
    int16_t cls = TerrainClass(plan.terrain[hex]);
    return cls == terrainclass::kPlain || cls == terrainclass::kForest || cls == terrainclass::kHill;
}

// Steps over land from the given hexes, within the hexes that pass the filter; -1 where not reached.
template <class Within>
std::vector<int> LandSteps(const WorldPlan& plan, const std::vector<int>& from, Within within) {
    std::vector<int> steps(plan.grid.Size(), -1);
    std::vector<int> frontier;
    for (int hex : from) {
        steps[hex] = 0;
        frontier.push_back(hex);
    }
    for (size_t k = 0; k < frontier.size(); ++k) {
        int hex = frontier[k];
        for (int n : plan.grid.Neighbours(hex)) {
            if (n < 0 || steps[n] >= 0 || !plan.IsLand(n) || !within(n)) continue;
            steps[n] = steps[hex] + 1;
            frontier.push_back(n);
        }
    }
    return steps;
}

// Spreads count thrones over one land mass: farthest points first, then a few rounds of relaxation.
std::vector<int> SpreadThrones(const WorldPlan& plan, int massId, int count) {
    const WorldGrid& g = plan.grid;
    auto onMass = [&](int hex) { return plan.mass[hex] == massId; };
    std::vector<int> hexes, sites;
    for (int hex = 0; hex < g.Size(); ++hex) {
        if (!onMass(hex)) continue;
        hexes.push_back(hex);
        if (FitForCity(plan, hex)) sites.push_back(hex);
    }
    if (static_cast<int>(sites.size()) < count) return {};

    // The site nearest the middle of a set of hexes.
    auto middle = [&](const std::vector<int>& set) {
        return g.Middle(set, [&](int hex) { return FitForCity(plan, hex); });
    };

    std::vector<int> thrones{middle(hexes)};
    while (static_cast<int>(thrones.size()) < count) {
        std::vector<int> steps = LandSteps(plan, thrones, onMass);
        int best = -1;
        for (int site : sites)
            if (best < 0 || steps[site] > steps[best]) best = site;
        thrones.push_back(best);
    }
    for (int round = 0; round < 6 && count > 1; ++round) {
        // Each hex belongs to the throne it is fewest steps from (ties to the first reached).
        std::vector<int> owner(g.Size(), -1);
        std::vector<int> frontier;
        for (size_t k = 0; k < thrones.size(); ++k) {
            owner[thrones[k]] = static_cast<int>(k);
            frontier.push_back(thrones[k]);
        }
        for (size_t k = 0; k < frontier.size(); ++k) {
            for (int n : g.Neighbours(frontier[k])) {
                if (n < 0 || !onMass(n) || owner[n] >= 0) continue;
                owner[n] = owner[frontier[k]];
                frontier.push_back(n);
            }
        }
        std::vector<std::vector<int>> cells(thrones.size());
        for (int hex : hexes)
            if (owner[hex] >= 0) cells[owner[hex]].push_back(hex);
        for (size_t k = 0; k < thrones.size(); ++k) {
            int moved = middle(cells[k]);
            if (moved >= 0) thrones[k] = moved;
        }
    }
    std::sort(thrones.begin(), thrones.end());
    if (std::unique(thrones.begin(), thrones.end()) != thrones.end()) return {};
    return thrones;
}

// Wild land shut in by start areas and the sea, too small for a zone, goes to the start area that shares
// the most sides with it; that kingdom gives up as many hexes on the edge it shares with the open
// wilderness, so that every start area keeps its size.
void AbsorbPockets(const WorldPlan& plan, std::vector<int>& claim) {
    const WorldGrid& g = plan.grid;
    std::vector<int> stretch(g.Size(), -1);
    std::vector<std::vector<int>> stretches;
    for (int start = 0; start < g.Size(); ++start) {
        if (plan.IsWater(start) || claim[start] >= 0 || stretch[start] >= 0) continue;
        int id = static_cast<int>(stretches.size());
        stretches.push_back(
            g.Region(start, stretch, id, [&](int n) { return plan.IsLand(n) && claim[n] < 0; }));
    }
    auto open = [&](int hex) {
        return claim[hex] < 0 && static_cast<int>(stretches[stretch[hex]].size()) >= kSmallestZone;
    };
    // Whether the kingdom's land stays in one piece without the hex.
    auto whole = [&](int k, int without) {
        std::vector<int> label(g.Size(), -1);
        label[without] = 0;
        auto reached = g.Region(plan.thrones[k], label, 1, [&](int n) { return claim[n] == k; });
        return std::count(claim.begin(), claim.end(), k) == static_cast<long>(reached.size()) + 1;
    };

    for (const std::vector<int>& pocket : stretches) {
        if (static_cast<int>(pocket.size()) >= kSmallestZone) continue;
        std::vector<int> shared(plan.thrones.size(), 0);
        for (int hex : pocket)
            for (int n : g.Neighbours(hex))
                if (n >= 0 && claim[n] >= 0) ++shared[claim[n]];
        auto most = std::max_element(shared.begin(), shared.end());
        if (most == shared.end() || *most == 0) continue;  // a land mass of its own
        const int k = static_cast<int>(most - shared.begin());
        for (int hex : pocket)
            claim[hex] = k;
        for (size_t given = 0; given < pocket.size(); ++given) {
            int best = -1;
            for (int hex = 0; hex < g.Size(); ++hex) {
                if (claim[hex] != k || hex == plan.thrones[k]) continue;
                bool onWild = false;
                for (int n : g.Neighbours(hex))
                    onWild = onWild || (n >= 0 && !plan.IsWater(n) && open(n));
                if (!onWild || !whole(k, hex)) continue;
                if (best < 0 || g.Distance(hex, plan.thrones[k]) > g.Distance(best, plan.thrones[k]))
                    best = hex;
            }
            if (best < 0) break;
            // The hex given up joins the open wilderness beside it.
            claim[best] = -1;
            for (int n : g.Neighbours(best))
                if (n >= 0 && !plan.IsWater(n) && open(n)) stretch[best] = stretch[n];
        }
    }
}

// Every kingdom claims `size` hexes around its throne, in rotation. Returns false when one is hemmed in.
bool ClaimStartAreas(WorldPlan& plan, int size) {
    const WorldGrid& g = plan.grid;
    const int kingdoms = static_cast<int>(plan.thrones.size());
    std::vector<int> claim(g.Size(), -1);
    using Item = std::pair<double, int>;
    std::vector<std::priority_queue<Item, std::vector<Item>, std::greater<Item>>> frontier(
        static_cast<size_t>(kingdoms));
    std::vector<int> claimed(kingdoms, 0);

    auto free = [&](int hex, int k) {
        if (claim[hex] >= 0) return false;
        for (int n : g.Neighbours(hex))
            if (n >= 0 && claim[n] >= 0 && claim[n] != k) return false;
        return true;
    };
    auto take = [&](int hex, int k, double cost) {
        claim[hex] = k;
        ++claimed[k];
        for (int16_t side = 1; side <= 6; ++side) {
            int n = g.Neighbour(hex, side);
            if (n >= 0 && plan.IsLand(n) && claim[n] < 0)
                frontier[k].push({cost + LandStepCost(plan, hex, side, 2.5), n});
        }
    };
    for (int k = 0; k < kingdoms; ++k)
        take(plan.thrones[k], k, 0);

    for (int round = 0;; ++round) {
        bool growing = false;
        for (int j = 0; j < kingdoms; ++j) {
            int k = (round + j) % kingdoms;
            auto& open = frontier[k];
            if (claimed[k] >= size) continue;
            while (!open.empty()) {
                auto [cost, hex] = open.top();
                open.pop();
                if (free(hex, k)) {
                    take(hex, k, cost);
                    growing = true;
                    break;
                }
            }
        }
        if (!growing) break;
    }
    for (int k = 0; k < kingdoms; ++k)
        if (claimed[k] < size) return false;
    AbsorbPockets(plan, claim);

    for (int hex = 0; hex < g.Size(); ++hex)
        plan.territory[hex] = plan.IsWater(hex) ? -1 : claim[hex] + 1;
    return true;
}

// Shares the kingdoms out among the land masses, the larger first, each taking no more than it has room for.
std::vector<int> ShareOutKingdoms(const WorldPlan& plan, int kingdoms, int areaSize) {
    std::vector<int> share(plan.massSize.size(), 0);
    for (int k = 0; k < kingdoms; ++k) {
        int best = -1;
        double bestQuotient = 0;
        for (size_t m = 0; m < plan.massSize.size(); ++m) {
            if ((share[m] + 1) * 2 * areaSize > plan.massSize[m]) continue;
            double quotient = static_cast<double>(plan.massSize[m]) / (share[m] + 1);
            if (quotient > bestQuotient) {
                bestQuotient = quotient;
                best = static_cast<int>(m);
            }
        }
        if (best < 0) return {};
        ++share[best];
    }
    return share;
}

}  // namespace

double LandStepCost(const WorldPlan& plan, int from, int16_t side, double riverCost) {
    int to = plan.grid.Neighbour(from, side);
    double cost;
    switch (TerrainClass(plan.terrain[to])) {
        case terrainclass::kForest:
            cost = 1.5;
            break;
        case terrainclass::kSwamp:
        case terrainclass::kFrozen:
            cost = 2;
            break;
        case terrainclass::kMountain:
        case terrainclass::kNone:
            cost = 3;
            break;
        default:
            cost = 1;
            break;
    }
    return plan.HasRiverBetween(from, side) ? cost + riverCost : cost;
}

bool PlanStartAreas(WorldPlan& plan, int kingdoms) {
    int land = 0;
    for (int size : plan.massSize)
        land += size;
    int size =
        std::clamp(static_cast<int>(std::lround(0.25 * land / kingdoms)), kLeastStartArea, kLargestStartArea);
    for (; size >= kLeastStartArea; size = size * 85 / 100) {
        std::vector<int> share = ShareOutKingdoms(plan, kingdoms, size);
        if (share.empty()) continue;
        plan.thrones.clear();
        bool placed = true;
        for (size_t m = 0; m < share.size() && placed; ++m) {
            if (share[m] == 0) continue;
            std::vector<int> thrones = SpreadThrones(plan, static_cast<int>(m), share[m]);
            placed = !thrones.empty();
            plan.thrones.insert(plan.thrones.end(), thrones.begin(), thrones.end());
        }
        if (placed && ClaimStartAreas(plan, size)) {
            plan.startAreaSize = size;
            plan.cities = plan.thrones;
            return true;
        }
    }
    plan.thrones.clear();
    return false;
}

void PlaceCities(WorldPlan& plan, Random& random) {
    const WorldGrid& g = plan.grid;
    const int kingdoms = static_cast<int>(plan.thrones.size());

    // The nearest city, in steps on the map.
    auto nearestCity = [&](int hex) {
        int nearest = std::numeric_limits<int>::max();
        for (int city : plan.cities)
            nearest = std::min(nearest, g.Distance(hex, city));
        return nearest;
    };
    auto watered = [&](int hex) {
        if (plan.river[hex] != 0) return true;
        for (int n : g.Neighbours(hex))
            if (n >= 0 && plan.IsWater(n)) return true;
        return false;
    };
    // Inside a start area and not on its edge, so that a kingdom's cities are its own.
    auto inner = [&](int hex, int territory) {
        for (int n : g.Neighbours(hex))
            if (n >= 0 && plan.IsLand(n) && plan.territory[n] != territory) return false;
        return true;
    };

    // Every start area gets the same number of further cities: as many as the smallest finds room for.
    int wanted = plan.startAreaSize >= 80 ? 2 : plan.startAreaSize >= 36 ? 1 : 0;
    std::vector<std::vector<int>> extra(kingdoms);
    for (int k = 0; k < kingdoms; ++k) {
        std::vector<int>& sites = extra[k];
        std::vector<int> own{plan.thrones[k]};
        while (static_cast<int>(sites.size()) < wanted) {
            int best = -1;
            double bestScore = 0;
            for (int hex = 0; hex < g.Size(); ++hex) {
                if (plan.territory[hex] != k + 1 || !FitForCity(plan, hex) || !inner(hex, k + 1)) continue;
                int nearest = std::numeric_limits<int>::max();
                for (int city : own)
                    nearest = std::min(nearest, g.Distance(hex, city));
                if (nearest < 3) continue;
                double score = std::min(nearest, 6) + (watered(hex) ? 1.5 : 0);
                if (score > bestScore) {
                    bestScore = score;
                    best = hex;
                }
            }
            if (best < 0) break;
            sites.push_back(best);
            own.push_back(best);
        }
        wanted = std::min(wanted, static_cast<int>(sites.size()));
    }
    plan.extraCities = wanted;
    for (const auto& sites : extra)
        plan.cities.insert(plan.cities.end(), sites.begin(), sites.begin() + wanted);

    // The wilderness: a city to about every hundred hexes of land, four or more hexes from any other,
    // rivers and coasts preferred; none right at a start area's edge.
    std::vector<int> sites;
    for (int hex = 0; hex < g.Size(); ++hex)
        if (plan.territory[hex] == 0 && FitForCity(plan, hex) && inner(hex, 0)) sites.push_back(hex);
    const int wild = static_cast<int>(sites.size()) / 100;
    for (int placed = 0; placed < wild; ++placed) {
        int best = -1;
        double bestScore = 0;
        for (int attempt = 0; attempt < 24; ++attempt) {
            int hex =
                sites[static_cast<size_t>(random.Next() * static_cast<double>(sites.size())) % sites.size()];
            int nearest = nearestCity(hex);
            if (nearest < 4) continue;
            double score = std::min(nearest, 10) + (watered(hex) ? 2 : 0) + random.Next();
            if (score > bestScore) {
                bestScore = score;
                best = hex;
            }
        }
        if (best >= 0) plan.cities.push_back(best);
    }
    for (int city : plan.cities)
        plan.terrain[city] = terrain::kCity;
}

}  // namespace skar
