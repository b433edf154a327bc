// Rivers run along hex sides, from corner to corner. Every corner where three land hexes meet drains to a
// neighbouring corner, found by flooding the land upwards from the coasts (a priority flood): the drainage
// so found always reaches a lake or the sea, over any hollow. Rivers rise at corners in the hills and
// mountains and follow the drainage down to the water; a river that meets another joins it. Below two
// or more joined headwaters a river is a great river, recorded on both banks, which makes it harder to cross.
#include <algorithm>
#include <array>
#include <limits>
#include <queue>
#include <vector>

#include "core/database/code_tables.h"
#include "core/maintenance/world_plan.h"
#include "core/platform/random.h"
#include "core/rules/map.h"

namespace skar {

namespace {

// Corners: each hex owns its top corner (2 * hex) and its bottom corner (2 * hex + 1); its other four
// corners are the top or bottom corners of its neighbours.
enum CornerOfHex { kTop, kUpperRight, kLowerRight, kBottom, kLowerLeft, kUpperLeft };

class Corners {
  public:
    explicit Corners(const WorldGrid& grid) : g_(grid) {}

    int Count() const { return 2 * g_.Size(); }

    int Of(int hex, CornerOfHex which) const {
        auto owned = [&](int16_t side, int bottom) {
            int n = g_.Neighbour(hex, side);
            return n < 0 ? -1 : 2 * n + bottom;
        };
        switch (which) {
            case kTop:
                return 2 * hex;
            case kBottom:
                return 2 * hex + 1;
            case kUpperRight:
                return owned(4, 1);
            case kLowerRight:
                return owned(6, 0);
            case kLowerLeft:
                return owned(1, 0);
            case kUpperLeft:
            default:
                return owned(3, 1);
        }
    }

    // The two corners at the ends of side 1 to 6 of a hex.
    std::array<int, 2> EndsOf(int hex, int16_t side) const {
        switch (side) {
            case 4:
                return {Of(hex, kTop), Of(hex, kUpperRight)};
            case 2:
                return {Of(hex, kUpperRight), Of(hex, kLowerRight)};
            case 6:
                return {Of(hex, kLowerRight), Of(hex, kBottom)};
            case 1:
                return {Of(hex, kBottom), Of(hex, kLowerLeft)};
            case 5:
                return {Of(hex, kLowerLeft), Of(hex, kUpperLeft)};
            case 3:
            default:
                return {Of(hex, kUpperLeft), Of(hex, kTop)};
        }
    }

    // The three hexes that meet at a corner; -1 for those off the map.
    std::array<int, 3> Hexes(int corner) const {
        int hex = corner / 2;
        if (corner % 2 == 0) return {hex, g_.Neighbour(hex, 3), g_.Neighbour(hex, 4)};
        return {hex, g_.Neighbour(hex, 1), g_.Neighbour(hex, 6)};
    }

    bool OnMap(int corner) const {
        for (int h : Hexes(corner))
            if (h < 0) return false;
        return true;
    }

    double X(int corner) const { return g_.CentreX(corner / 2); }
    double Y(int corner) const { return g_.CentreY(corner / 2) + (corner % 2 == 0 ? -0.57735 : 0.57735); }

  private:
    const WorldGrid& g_;
};

// A side between two land hexes, seen from one of its corners.
struct Side {
    int to = -1;  // the corner at the other end
    int hex = -1;
    int16_t side = 0;  // the side of hex it is
};

// Where the water of every corner goes: the corner downstream, the side between, and how many sides on it
// reaches a lake or the sea. Mouths are the corners on the water.
struct Drainage {
    explicit Drainage(size_t corners)
        : height(corners, 0), mouth(corners, 0), down(corners, -1), outflow(corners), length(corners, 0) {}
    std::vector<double> height;
    std::vector<uint8_t> mouth;
    std::vector<int> down;
    std::vector<Side> outflow;
    std::vector<int> length;
};

// The priority flood: from the mouths upwards, lowest first, each corner drains to the corner it was
// reached from; a hollow is crossed at the height of its rim.
Drainage FloodFromTheCoasts(const WorldPlan& plan, const Corners& corners, Random& random) {
    const WorldGrid& g = plan.grid;
    const auto count = static_cast<size_t>(corners.Count());
    Drainage d(count);

    // The sides between two land hexes, from each of their corners.
    std::vector<std::array<Side, 3>> sides(count);
    std::vector<uint8_t> sideCount(count, 0);
    for (int hex = 0; hex < g.Size(); ++hex) {
        if (plan.IsWater(hex)) continue;
        for (int16_t s = 1; s <= 6; ++s) {
            int n = g.Neighbour(hex, s);
            if (n < hex || plan.IsWater(n)) continue;  // each side once, between two land hexes
            auto [a, b] = corners.EndsOf(hex, s);
            if (a < 0 || b < 0 || !corners.OnMap(a) || !corners.OnMap(b)) continue;
            sides[a][sideCount[a]++] = {b, hex, s};
            sides[b][sideCount[b]++] = {a, hex, s};
        }
    }
    for (int c = 0; c < corners.Count(); ++c) {
        if (!corners.OnMap(c)) continue;
        double sum = 0;
        for (int h : corners.Hexes(c)) {
            sum += plan.elevation[h];
            if (plan.IsWater(h)) d.mouth[c] = 1;
        }
        // A little unevenness lets rivers wander over flat land instead of running straight.
        d.height[c] = sum / 3 + 0.02 * random.Next();
    }

    std::vector<double> level(count, std::numeric_limits<double>::infinity());
    std::vector<uint8_t> done(count, 0);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    for (int c = 0; c < corners.Count(); ++c) {
        if (d.mouth[c] && sideCount[c] > 0) {
            level[c] = d.height[c];
            open.push({d.height[c], c});
        }
    }
    while (!open.empty()) {
        auto [f, c] = open.top();
        open.pop();
        if (done[c]) continue;
        done[c] = 1;
        if (d.down[c] >= 0) d.length[c] = d.length[d.down[c]] + 1;
        for (int k = 0; k < sideCount[c]; ++k) {
            const Side& side = sides[c][k];
            const int next = side.to;
            if (done[next] || d.mouth[next]) continue;
            double reached = std::max(d.height[next], f + 1e-9);
            if (reached < level[next]) {
                level[next] = reached;
                d.down[next] = c;
                d.outflow[next] = {c, side.hex, side.side};
                open.push({reached, next});
            }
        }
    }
    return d;
}

// Headwaters in the hills or mountains, well apart, high ones first, about one to eighty hexes of land.
// Returns for every corner the number of headwaters above the side that leaves it downstream.
std::vector<int> RiseAndRun(const WorldPlan& plan, const Corners& corners, const Drainage& d,
                            Random& random) {
    const WorldGrid& g = plan.grid;
    auto highGround = [&](int c) {
        for (int h : corners.Hexes(c)) {
            int16_t cls = TerrainClass(plan.terrain[h]);
            if (cls == terrainclass::kMountain || cls == terrainclass::kHill) return true;
        }
        return false;
    };
    std::vector<std::pair<double, int>> candidates;
    for (int c = 0; c < corners.Count(); ++c)
        if (d.down[c] >= 0 && d.length[c] >= 5 && highGround(c))
            candidates.push_back({d.height[c] + 0.3 * random.Next(), c});
    std::sort(candidates.begin(), candidates.end(), std::greater<>());

    int landHexes = 0;
    for (int hex = 0; hex < g.Size(); ++hex)
        landHexes += plan.IsLand(hex);
    const size_t wanted = std::max(1, landHexes / 80);
    std::vector<int> sources;
    std::vector<int> flow(d.down.size(), 0);
    for (const auto& [priority, source] : candidates) {
        if (sources.size() >= wanted) break;
        bool crowded = false;
        for (int other : sources)
            crowded = crowded || g.Distance(source / 2, other / 2) < 5;
        if (crowded) continue;
        // A headwater that would join a river within two sides is no river of its own.
        int fresh = 0;
        int c = source;
        for (; !d.mouth[c] && flow[c] == 0; c = d.down[c])
            ++fresh;
        if (!d.mouth[c] && fresh < 3) continue;
        sources.push_back(source);
        for (c = source; !d.mouth[c]; c = d.down[c])
            ++flow[c];
    }
    return flow;
}

}  // namespace

void RunRivers(WorldPlan& plan, Random& random) {
    const WorldGrid& g = plan.grid;
    const Corners corners(g);
    const Drainage d = FloodFromTheCoasts(plan, corners, random);
    const std::vector<int> flow = RiseAndRun(plan, corners, d, random);

    std::vector<uint8_t> mouthUsed(flow.size(), 0);
    for (int c = 0; c < corners.Count(); ++c) {
        if (flow[c] == 0) continue;
        const Side& side = d.outflow[c];
        const int other = g.Neighbour(side.hex, side.side);
        if (d.mouth[side.to]) mouthUsed[side.to] = 1;
        if (flow[c] >= 2) {
            plan.SetRiver(side.hex, side.side);
            plan.SetRiver(other, OppositeSide(side.side));
            continue;
        }
        // A lesser river is recorded on one bank, the same one looking downstream all along, so that the
        // hexes carrying it form a chain that boats can follow.
        double dx = corners.X(side.to) - corners.X(c), dy = corners.Y(side.to) - corners.Y(c);
        double hx = g.CentreX(side.hex) - corners.X(c), hy = g.CentreY(side.hex) - corners.Y(c);
        if (dx * hy - dy * hx > 0)
            plan.SetRiver(side.hex, side.side);
        else
            plan.SetRiver(other, OppositeSide(side.side));
    }
    plan.riverSystems = static_cast<int>(std::count(mouthUsed.begin(), mouthUsed.end(), 1));
}

}  // namespace skar
