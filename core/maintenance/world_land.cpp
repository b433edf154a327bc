// The shape of the land and the terrain of every hex.
//
// Land is raised around a few centres (one per continent or island, ellipses of random size, stretch and
// bearing) and the seas between neighbouring centres are deepened, so that continents stay apart; fractal
// noise and a warp of the plane give the coasts their ragged outline. The sea level is set so that land
// covers the share the shape asks for. On land, ridged noise raises mountain chains; height, latitude,
// warmth and moisture then give each hex its terrain, and a smoothing pass removes stray specks.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/database/code_tables.h"
#include "core/maintenance/world_plan.h"
#include "core/platform/random.h"

namespace skar {

namespace {

// Smooth value noise from a seed: lattice values hashed from the seed, blended with a smooth step and
// summed over octaves. Gives 0 to 1.
class Noise {
  public:
    explicit Noise(uint64_t seed) : seed_(seed) {}

    double At(double x, double y, int octaves = 5) const {
        double total = 0, amplitude = 1, norm = 0, frequency = 1;
        for (int octave = 0; octave < octaves; ++octave) {
            total += amplitude * Value(x * frequency, y * frequency, octave);
            norm += amplitude;
            amplitude *= 0.5;
            frequency *= 2.0;
        }
        return total / norm;
    }

  private:
    double Lattice(int64_t x, int64_t y, int octave) const {
        uint64_t h = seed_ * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(x) * 0xBF58476D1CE4E5B9ull) ^
                     (static_cast<uint64_t>(y) * 0x94D049BB133111EBull) ^
                     (static_cast<uint64_t>(octave) << 56);
        h ^= h >> 31;
        h *= 0xD6E8FEB86659FD93ull;
        h ^= h >> 32;
        return static_cast<double>(h >> 11) * 0x1.0p-53;
    }
    double Value(double x, double y, int octave) const {
        double fx = std::floor(x), fy = std::floor(y);
        auto ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
        double tx = x - fx, ty = y - fy;
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        double a = Lattice(ix, iy, octave), b = Lattice(ix + 1, iy, octave);
        double c = Lattice(ix, iy + 1, octave), d = Lattice(ix + 1, iy + 1, octave);
        double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        return top + (bottom - top) * ty;
    }
    uint64_t seed_;
};

// A centre the land rises around: an ellipse of the given radius, stretch and bearing.
struct Centre {
    double x, y, radius, stretch, bearing;
};

struct ShapeParameters {
    int centres;
    double landShare;
    double parting;  // how deep the seas between neighbouring centres are cut
    double roughness;
};

ShapeParameters DrawParameters(WorldShape shape, double area, Random& random) {
    switch (shape) {
        case WorldShape::Archipelago: {
            double share = 0.24 + 0.10 * random.Next();
            int centres = static_cast<int>(area * share / (90 + 60 * random.Next()));
            return {std::clamp(centres, 4, 32), share, 1.0, 0.55};
        }
        case WorldShape::OneLand:
            return {3 + static_cast<int>(3 * random.Next()), 0.50 + 0.14 * random.Next(), 0.0, 0.5};
        case WorldShape::Continents:
        default: {
            int centres = 2 + static_cast<int>(random.Next() * (1 + area / 4000));
            return {std::min(centres, 6), 0.36 + 0.14 * random.Next(), 0.8, 0.5};
        }
    }
}

// Centres spread over the inner part of the plane: of a dozen random candidates, the one farthest from
// the centres already placed.
std::vector<Centre> PlaceCentres(const ShapeParameters& p, double width, double height, Random& random) {
    std::vector<Centre> centres;
    // One land is a cluster of overlapping ellipses near the middle; continents and islands spread out.
    const bool one = p.parting == 0;
    const double radius = std::sqrt(width * height * p.landShare / p.centres / std::numbers::pi);
    for (int c = 0; c < p.centres; ++c) {
        double bestX = width / 2, bestY = height / 2, bestDistance = -1;
        for (int attempt = 0; attempt < 12; ++attempt) {
            double spread = one ? 0.35 : 0.7;
            double x = width * (0.5 + spread * (random.Next() - 0.5));
            double y = height * (0.5 + spread * (random.Next() - 0.5));
            double nearest = 1e9;
            for (const Centre& other : centres)
                nearest = std::min(nearest, std::hypot(x - other.x, y - other.y));
            if (nearest > bestDistance) {
                bestDistance = nearest;
                bestX = x;
                bestY = y;
            }
        }
        double r = radius * (one             ? 1.3
                             : p.centres > 6 ? 0.45 + 1.1 * random.Next()
                                             : 0.75 + 0.55 * random.Next());
        centres.push_back({bestX, bestY, r, 0.65 + 0.85 * random.Next(), std::numbers::pi * random.Next()});
    }
    return centres;
}

double Quantile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    size_t k = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

double SmoothStep(double edge0, double edge1, double x) {
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The climate of a land hex, all from 0 to 1.
struct Climate {
    double height;    // rank of the hex's height among the land
    double moisture;  // 1 wettest
    double warmth;    // 0 polar, 1 tropical
};

int16_t Mountain(const Climate& c) {
    if (c.warmth < 0.2) return terrain::kMountainGlacial;
    if (c.moisture > 0.62) return terrain::kMountainWooded;
    if (c.warmth > 0.65 && c.moisture < 0.4) return terrain::kMountainDesert;
    return terrain::kMountain;
}

int16_t Lowland(const Climate& c) {
    if (c.warmth < 0.22) return c.moisture > 0.55 ? terrain::kForestFrozen : terrain::kTundra;
    if (c.warmth > 0.72) {
        if (c.moisture < 0.42) return terrain::kDesert;
        if (c.moisture > 0.62) return terrain::kJungle;
        return terrain::kScrub;
    }
    if (c.moisture > 0.66 && c.height < 0.14) return terrain::kSwamp;
    if (c.moisture > 0.6) return c.warmth < 0.42 ? terrain::kForestFir : terrain::kForestOld;
    if (c.moisture > 0.5) return terrain::kWoods;
    if (c.moisture < 0.3) return terrain::kScrub;
    return terrain::kPlain;
}

int16_t LandTerrain(const Climate& c) {
    if (c.height > 0.88) return Mountain(c);
    if (c.height > 0.70) return c.moisture < 0.28 ? terrain::kRock : terrain::kHills;
    return Lowland(c);
}

// Ranks of the values among themselves, 0 for the lowest and 1 for the highest.
std::vector<double> Ranks(const std::vector<double>& values) {
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size(), 0);
    for (size_t k = 0; k < order.size(); ++k)
        ranks[order[k]] =
            order.size() > 1 ? static_cast<double>(k) / static_cast<double>(order.size() - 1) : 0;
    return ranks;
}

// Hexes within three steps of the sea are wetter; the distance is counted over the grid.
std::vector<int> DistanceToWater(const WorldPlan& plan, int limit) {
    std::vector<int> distance(plan.grid.Size(), limit);
    std::vector<int> frontier;
    for (int i = 0; i < plan.grid.Size(); ++i) {
        if (plan.IsWater(i)) {
            distance[i] = 0;
            frontier.push_back(i);
        }
    }
    for (int step = 1; step < limit && !frontier.empty(); ++step) {
        std::vector<int> next;
        for (int i : frontier) {
            for (int n : plan.grid.Neighbours(i)) {
                if (n >= 0 && distance[n] > step) {
                    distance[n] = step;
                    next.push_back(n);
                }
            }
        }
        frontier.swap(next);
    }
    return distance;
}

// Water that does not reach the map's edge is a lake, unless it is an inland sea.
void MarkLakes(WorldPlan& plan) {
    const WorldGrid& g = plan.grid;
    std::vector<int> seen(g.Size(), -1);
    for (int start = 0; start < g.Size(); ++start) {
        if (!plan.IsWater(start) || seen[start] >= 0) continue;
        std::vector<int> members = g.Region(start, seen, 0, [&](int n) { return plan.IsWater(n); });
        bool open = false;
        for (int i : members)
            open = open || g.X(i) == 0 || g.Y(i) == 0 || g.X(i) == g.Width() - 1 || g.Y(i) == g.Height() - 1;
        if (!open && members.size() < 150)
            for (int i : members)
                plan.terrain[i] = terrain::kLake;
    }
}

// A land hex whose terrain class no neighbour shares takes the terrain most of its land neighbours have,
// when at least three of them agree.
void SmoothSpecks(WorldPlan& plan) {
    std::vector<int16_t> smoothed = plan.terrain;
    for (int i = 0; i < plan.grid.Size(); ++i) {
        if (plan.IsWater(i)) continue;
        int16_t own = TerrainClass(plan.terrain[i]);
        int16_t best = -1;
        int bestCount = 0;
        bool alone = true;
        for (int n : plan.grid.Neighbours(i)) {
            if (n < 0 || plan.IsWater(n)) continue;
            int16_t t = plan.terrain[n];
            if (TerrainClass(t) == own) alone = false;
            int count = 0;
            for (int m : plan.grid.Neighbours(i))
                count += m >= 0 && plan.terrain[m] == t;
            if (count > bestCount) {
                bestCount = count;
                best = t;
            }
        }
        if (alone && bestCount >= 3) smoothed[i] = best;
    }
    plan.terrain.swap(smoothed);
}

// The rare sights: a few volcanoes and chasms in the high ground, crags in clusters on the hills, an oasis
// now and then in the desert.
void AddRareTerrain(WorldPlan& plan, const Noise& crags, double scale, Random& random) {
    for (int i = 0; i < plan.grid.Size(); ++i) {
        int16_t& t = plan.terrain[i];
        int16_t cls = TerrainClass(t);
        double r = random.Next();
        if (cls == terrainclass::kMountain && r < 0.008)
            t = terrain::kVolcano;
        else if ((cls == terrainclass::kMountain || cls == terrainclass::kHill) && r > 0.995)
            t = terrain::kChasm;
        else if (t == terrain::kHills &&
                 crags.At(plan.grid.CentreX(i) * scale, plan.grid.CentreY(i) * scale, 3) > 0.66)
            t = terrain::kCrags;
        else if (t == terrain::kDesert && r < 0.03)
            t = terrain::kDesertOasis;
    }
}

// A hex of land with water all around is an island: terrain of the water class that ships sail round.
void MarkIslands(WorldPlan& plan) {
    for (int i = 0; i < plan.grid.Size(); ++i) {
        if (plan.IsWater(i)) continue;
        bool alone = true;
        for (int n : plan.grid.Neighbours(i))
            alone = alone && (n < 0 || plan.IsWater(n));
        if (!alone) continue;
        int16_t cls = TerrainClass(plan.terrain[i]);
        plan.terrain[i] = cls == terrainclass::kMountain ? terrain::kIslandMountain
                          : cls == terrainclass::kDesert ? terrain::kIslandDesert
                                                         : terrain::kIsland;
        plan.elevation[i] = -0.01;
    }
}

}  // namespace

double LeastLandShare(WorldShape shape) {
    switch (shape) {
        case WorldShape::Archipelago:
            return 0.24;
        case WorldShape::OneLand:
            return 0.50;
        case WorldShape::Continents:
        default:
            return 0.36;
    }
}

namespace {

// The noises and proportions of one world's land and climate.
class LandShaper {
  public:
    LandShaper(const WorldGrid& grid, WorldShape shape, uint64_t seed, Random& random)
        : g_(grid),
          width_(grid.Width()),
          height_(grid.Height() * 0.8660254037844386),
          parameters_(DrawParameters(shape, width_ * height_, random)),
          centres_(PlaceCentres(parameters_, width_, height_, random)),
          warpX_(seed * 7 + 1),
          warpY_(seed * 7 + 2),
          rough_(seed * 7 + 3),
          ridges_(seed * 7 + 4),
          wet_(seed * 7 + 5),
          warm_(seed * 7 + 6),
          crags_(seed * 7 + 7) {
        // The size of the features of coasts, mountain chains and climate: that of a land, but no more than
        // about a quarter of the map.
        double feature = 0;
        for (const Centre& c : centres_)
            feature += c.radius / static_cast<double>(centres_.size());
        feature_ = std::min(feature, 0.22 * std::min(width_, height_) + 4);
    }

    double LandShare() const { return parameters_.landShare; }

    // Nearness to the centre of the nearest ellipse, less a channel where two ellipses meet, plus noise on
    // a warped plane; the map's rim sinks into the sea.
    double RawHeight(int i) const {
        const double x = g_.CentreX(i), y = g_.CentreY(i);
        const double warp = 1.2 / feature_;
        double wx = x + 0.9 * feature_ * (warpX_.At(x * warp, y * warp, 3) - 0.5);
        double wy = y + 0.9 * feature_ * (warpY_.At(x * warp, y * warp, 3) - 0.5);
        double first = 1e9, second = 1e9;
        for (const Centre& c : centres_) {
            double dx = wx - c.x, dy = wy - c.y;
            double along = dx * std::cos(c.bearing) + dy * std::sin(c.bearing);
            double across = -dx * std::sin(c.bearing) + dy * std::cos(c.bearing);
            double d = std::hypot(along / c.stretch, across * c.stretch) / c.radius;
            second = std::min(second, std::max(first, d));
            first = std::min(first, d);
        }
        double h = 1 - first;
        if (centres_.size() > 1) h -= parameters_.parting * std::max(0.0, 1 - (second - first) / 0.35);
        h += parameters_.roughness * (rough_.At(x * Rough(), y * Rough()) - 0.5) * 2;
        const double rim = std::max(2.5, 0.07 * std::min(width_, height_));
        double edge = std::min({x + 0.5, width_ - x, y + 0.5, height_ - y}) / rim;
        if (edge < 1) h -= 1.5 * (1 - edge) * (1 - edge);
        return h;
    }

    // Ridged noise: chains of mountains across the land.
    double Ridge(int i) const {
        double n = ridges_.At(g_.CentreX(i) * Rough() * 0.8, g_.CentreY(i) * Rough() * 0.8, 4);
        double r = 1 - std::fabs(2 * n - 1);
        return r * r;
    }

    // Warm at the middle of the map, cold at the poles and on the peaks.
    double Warmth(int i, double height) const {
        double latitude = std::fabs(g_.CentreY(i) / height_ - 0.5) * 2;
        double scale = 2 / feature_;
        return 1.0 - latitude * 1.1 + (warm_.At(g_.CentreX(i) * scale, g_.CentreY(i) * scale) - 0.5) * 0.5 -
               0.3 * std::max(0.0, height - 0.7) / 0.3;
    }

    // Wetter near the sea.
    double Moisture(int i, int stepsToWater) const {
        double scale = 1.7 / feature_;
        return wet_.At(g_.CentreX(i) * scale + 31, g_.CentreY(i) * scale + 17) + 0.04 * (4 - stepsToWater);
    }

    const Noise& Crags() const { return crags_; }
    double Rough() const { return 2.5 / feature_; }

  private:
    const WorldGrid& g_;
    double width_, height_;
    ShapeParameters parameters_;
    std::vector<Centre> centres_;
    Noise warpX_, warpY_, rough_, ridges_, wet_, warm_, crags_;
    double feature_ = 1;
};

}  // namespace

void ShapeLand(WorldPlan& plan, WorldShape shape, uint64_t seed, Random& random) {
    const WorldGrid& g = plan.grid;
    const LandShaper shaper(g, shape, seed, random);

    // The sea level leaves the land its share of the map.
    std::vector<double> raw(g.Size());
    for (int i = 0; i < g.Size(); ++i)
        raw[i] = shaper.RawHeight(i);
    const double sea = Quantile(raw, 1 - shaper.LandShare());
    const double top = *std::max_element(raw.begin(), raw.end());
    const double bottom = *std::min_element(raw.begin(), raw.end());

    // Land heights with ridges of mountains, ranked: the highest eighth is mountains, the next sixth hills.
    std::vector<int> land;
    std::vector<double> heights;
    for (int i = 0; i < g.Size(); ++i) {
        if (raw[i] <= sea) {
            plan.elevation[i] = std::min(-0.01, (raw[i] - sea) / std::max(1e-9, sea - bottom));
            continue;
        }
        double e = (raw[i] - sea) / std::max(1e-9, top - sea);
        heights.push_back(0.6 * e + 0.4 * shaper.Ridge(i) * SmoothStep(0, 0.25, e));
        plan.terrain[i] = terrain::kPlain;  // land; its own terrain follows
        land.push_back(i);
    }
    const std::vector<double> ranks = Ranks(heights);
    const std::vector<int> toWater = DistanceToWater(plan, 4);
    for (size_t k = 0; k < land.size(); ++k) {
        int i = land[k];
        Climate c;
        c.height = ranks[k];
        c.warmth = shaper.Warmth(i, c.height);
        c.moisture = shaper.Moisture(i, toWater[i]);
        plan.elevation[i] = c.height;
        plan.terrain[i] = LandTerrain(c);
    }
    for (int i = 0; i < g.Size(); ++i)
        if (plan.IsWater(i) && shaper.Warmth(i, 0) < 0.05) plan.terrain[i] = terrain::kIceFlow;
    MarkLakes(plan);
    SmoothSpecks(plan);
    AddRareTerrain(plan, shaper.Crags(), shaper.Rough() * 2, random);
    MarkIslands(plan);
}

}  // namespace skar
