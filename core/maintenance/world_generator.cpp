#include "core/maintenance/world_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <system_error>
#include <vector>

#include "core/common/errors.h"
#include "core/common/password.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/keys.h"
#include "core/database/schema.h"
#include "core/database/session.h"
#include "core/engine/engine.h"
#include "core/engine/recruitment.h"
#include "core/maintenance/maintenance.h"
#include "core/platform/random.h"
#include "core/rules/map.h"
#include "core/rules/movement_rules.h"
#include "core/rules/zones.h"

namespace skar {

namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------------------------------------- geometry

struct Hex {
    int x;
    int y;
};

// Hex distance on the grid whose odd rows are shifted right by half a hex.
int HexDistance(int x1, int y1, int x2, int y2) {
    int q1 = x1 - (y1 - (y1 & 1)) / 2, q2 = x2 - (y2 - (y2 & 1)) / 2;
    int dq = q1 - q2, dr = y1 - y2;
    return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

// Sides in clockwise order, starting from the right.
constexpr std::array<int16_t, 6> kClockwise = {2, 6, 1, 5, 3, 4};

int16_t NextSideClockwise(int16_t side) {
    for (size_t i = 0; i < kClockwise.size(); ++i)
        if (kClockwise[i] == side) return kClockwise[(i + 1) % kClockwise.size()];
    return side;
}

// ------------------------------------------------------------------------------------------------ noise

// Smooth value noise from a seed: lattice values hashed from the seed, blended with a smooth step.
class Noise {
  public:
    explicit Noise(uint64_t seed) : seed_(seed) {}

    double At(double x, double y) const {
        double total = 0, amplitude = 1, norm = 0, frequency = 1;
        for (int octave = 0; octave < 5; ++octave) {
            total += amplitude * Value(x * frequency, y * frequency, octave);
            norm += amplitude;
            amplitude *= 0.5;
            frequency *= 2.0;
        }
        return total / norm;  // 0 to 1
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
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    }
    uint64_t seed_;
};

// ------------------------------------------------------------------------------------------------ names

const char* const kSyllablesFirst[] = {"Ar",  "Bel", "Cor", "Dun", "El",  "Fen", "Gal", "Har", "Ist", "Kar",
                                       "Lor", "Mor", "Nor", "Ost", "Ral", "Sar", "Tor", "Ul",  "Val", "Wyn"};
const char* const kSyllablesMiddle[] = {"a", "e", "i", "o", "an", "en", "or", "ul", "ar", "is"};
const char* const kSyllablesLast[] = {"dor",  "mar", "heim", "ford",  "gard", "wick", "thal", "mont",
                                      "rath", "wen", "moor", "stead", "holt", "dell", "mere", "burg"};

template <size_t N>
const char* Pick(const char* const (&list)[N], Random& random) {
    return list[static_cast<size_t>(random.Next() * N) % N];
}

std::string MakeName(Random& random) {
    std::string name = Pick(kSyllablesFirst, random);
    if (random.Next() < 0.5) name += Pick(kSyllablesMiddle, random);
    name += Pick(kSyllablesLast, random);
    return name;
}

// Names not used before in this world.
class NameBook {
  public:
    explicit NameBook(Random& random) : random_(random) {}
    std::string Next() {
        for (;;) {
            std::string name = MakeName(random_);
            if (std::find(used_.begin(), used_.end(), name) == used_.end()) {
                used_.push_back(name);
                return name;
            }
        }
    }

  private:
    Random& random_;
    std::vector<std::string> used_;
};

// ------------------------------------------------------------------------------------------------ races

struct RaceData {
    const char* name;
    int16_t alignment, terrain, habitat1, habitat2, attack, defence;
    int16_t moveMilitia, moveInfantry, moveCavalry, moveNavy, moveAir;
};

// Good, neutral and evil peoples with homes, habitats and fighting values that fit them; -99 where a people
// cannot field a troop type. Humans and orcs live anywhere, so every zone (cities included) finds people.
constexpr RaceData kRaces[] = {
    {"Men of the West", 0, 1, 9, -1, 5, 5, 0, 0, 0, 0, -99},
    {"High Elves", 0, 2, 1, 4, 6, 5, 0, 1, 2, -99, 0},
    {"Hill Dwarves", 0, 3, 4, 9, 6, 7, 0, -1, -99, -99, -99},
    {"Halflings", 0, 1, 4, 2, 3, 4, 0, 0, -99, -99, -99},
    {"Sea Folk", 1, 5, 1, 9, 4, 4, 0, 0, -2, 4, -99},
    {"Desert Nomads", 1, 6, 1, 3, 5, 4, 0, 0, 2, -99, -99},
    {"Northmen", 1, 7, 2, 5, 6, 5, 0, 0, -1, 2, -99},
    {"Marsh Folk", 1, 8, 2, 5, 4, 4, 0, 0, -99, 1, -99},
    {"Orcs", 2, 4, 3, -1, 6, 4, 0, 0, 0, -99, -99},
    {"Goblins", 2, 3, 2, 4, 4, 3, 0, 1, -99, -99, -99},
    {"Trolls", 2, 8, 2, 3, 8, 6, 0, -1, -99, -99, -99},
    {"Dark Riders", 2, 6, 1, 9, 6, 5, 0, 0, 2, -99, 2},
};

// -------------------------------------------------------------------------------------------- the world

class WorldBuilder {
  public:
    WorldBuilder(Session& session, const WorldOptions& options)
        : session_(session),
          db_(session.db()),
          random_(session.random()),
          options_(options),
          w_(options.width),
          h_(options.height),
          terrain_(static_cast<size_t>(w_ * h_), terrain::kOcean),
          elevation_(static_cast<size_t>(w_ * h_), 0.0),
          river_(static_cast<size_t>(w_ * h_), 0),
          road_(static_cast<size_t>(w_ * h_), false),
          town_(static_cast<size_t>(w_ * h_), false) {}

    void Build() {
        ShapeLand();
        PlaceCities();
        LayRoads();
        RunRivers();
        WriteMap();
        WriteRaces();
        AutoZone(session_);
        NameZones();
        FoundKingdoms();
    }

    const std::vector<int32_t>& Kingdoms() const { return kingdoms_; }

  private:
    size_t At(int x, int y) const { return static_cast<size_t>(y * w_ + x); }
    bool OnMap(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    bool IsWater(int x, int y) const { return TerrainClass(terrain_[At(x, y)]) == terrainclass::kWater; }
    std::vector<Hex> Neighbours(int x, int y) const {
        std::vector<Hex> out;
        for (int16_t side = 1; side <= 6; ++side) {
            int nx, ny;
            Neighbour(x, y, side, nx, ny);
            if (OnMap(nx, ny)) out.push_back({nx, ny});
        }
        return out;
    }

    // Elevation, moisture and warmth give each hex its terrain; the map's rim sinks into the sea.
    void ShapeLand() {
        Noise height(options_.seed * 3 + 1), wet(options_.seed * 3 + 2), warm(options_.seed * 3 + 3);
        const double scale = 7.0 / std::max(w_, h_) * std::sqrt(std::max(w_, h_) / 40.0);
        std::vector<double> raw(elevation_.size());
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                double cx = x + 0.5 * (y & 1), cy = y * 0.866;
                double ex = std::min(x, w_ - 1 - x) / (w_ * 0.18), ey = std::min(y, h_ - 1 - y) / (h_ * 0.18);
                double rim = std::min(1.0, std::min(ex, ey));
                raw[At(x, y)] = height.At(cx * scale, cy * scale) * (0.35 + 0.65 * rim);
            }
        }
        std::vector<double> sorted = raw;
        std::sort(sorted.begin(), sorted.end());
        const double sea = sorted[sorted.size() * 52 / 100];
        const double top = sorted.back();
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                double cx = x + 0.5 * (y & 1), cy = y * 0.866;
                size_t i = At(x, y);
                double latitude = std::fabs((y + 0.5) / h_ - 0.5) * 2;  // 0 at the middle, 1 at the poles
                double warmth = 1.0 - latitude * 1.15 + (warm.At(cx * scale * 2, cy * scale * 2) - 0.5) * 0.5;
                if (raw[i] <= sea) {
                    elevation_[i] = -1;
                    terrain_[i] = warmth < 0.05 ? terrain::kIceFlow : terrain::kOcean;
                    continue;
                }
                double e = (raw[i] - sea) / std::max(1e-9, top - sea);
                elevation_[i] = e;
                double m = wet.At(cx * scale * 1.7 + 31, cy * scale * 1.7 + 17);
                warmth -= e * 0.35;
                terrain_[i] = LandTerrain(e, m, warmth);
            }
        }
        MarkLakesAndIslands();
    }

    int16_t LandTerrain(double e, double m, double t) {
        double r = random_.Next();
        if (e > 0.62) {
            if (r < 0.02) return terrain::kVolcano;
            if (r < 0.04) return terrain::kChasm;
            if (t < 0.2) return 9;              // glacial
            if (m > 0.62) return 8;             // wooded
            if (t > 0.65 && m < 0.4) return 7;  // desert mountains
            return terrain::kMountain;
        }
        if (e > 0.42) {
            if (m < 0.3) return 26;   // rock
            if (r < 0.12) return 24;  // crags
            return terrain::kHills;
        }
        if (t < 0.22) return m > 0.55 ? 25 : terrain::kTundra;
        if (t > 0.7) {
            if (m < 0.42) return r < 0.03 ? 17 : terrain::kDesert;
            if (m > 0.6) return terrain::kJungle;
            return 27;  // scrub
        }
        if (m > 0.66 && e < 0.12) return terrain::kSwamp;
        if (m > 0.6) return t < 0.42 ? 3 : 2;
        if (m > 0.5) return terrain::kWoods;
        if (m < 0.3) return 27;
        return terrain::kPlain;
    }

    // Water not joined to the open sea is a lake; a lone hex of land in the sea is an island.
    void MarkLakesAndIslands() {
        std::vector<int> region(terrain_.size(), -1);
        int regions = 0;
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                if (!IsWater(x, y) || region[At(x, y)] >= 0) continue;
                std::vector<Hex> members, work{{x, y}};
                region[At(x, y)] = regions;
                bool open = false;
                while (!work.empty()) {
                    Hex hex = work.back();
                    work.pop_back();
                    members.push_back(hex);
                    if (hex.x == 0 || hex.y == 0 || hex.x == w_ - 1 || hex.y == h_ - 1) open = true;
                    for (const Hex& n : Neighbours(hex.x, hex.y)) {
                        if (IsWater(n.x, n.y) && region[At(n.x, n.y)] < 0) {
                            region[At(n.x, n.y)] = regions;
                            work.push_back(n);
                        }
                    }
                }
                ++regions;
                if (!open && members.size() < 60)
                    for (const Hex& hex : members)
                        terrain_[At(hex.x, hex.y)] = terrain::kLake;
            }
        }
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                if (IsWater(x, y)) continue;
                bool alone = true;
                for (const Hex& n : Neighbours(x, y))
                    alone = alone && IsWater(n.x, n.y);
                if (!alone) continue;
                int16_t t = terrain_[At(x, y)];
                terrain_[At(x, y)] = TerrainClass(t) == terrainclass::kMountain ? 13
                                     : TerrainClass(t) == terrainclass::kDesert ? 15
                                                                                : 14;
                elevation_[At(x, y)] = -1;
            }
        }
    }

    bool GoodForCity(int x, int y) const {
        if (x < 1 || y < 1 || x > w_ - 2 || y > h_ - 2) return false;
        int16_t cls = TerrainClass(terrain_[At(x, y)]);
        return cls == terrainclass::kPlain || cls == terrainclass::kForest || cls == terrainclass::kHill ||
               cls == terrainclass::kDesert;
    }

    // Thrones first, spread as far apart as the land allows, then further cities in the gaps.
    void PlaceCities() {
        std::vector<Hex> candidates;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (GoodForCity(x, y)) candidates.push_back({x, y});
        if (candidates.size() < static_cast<size_t>(options_.kingdoms))
            throw RuntimeFault(fault::kInvalidCall, "The map has too little land for this many kingdoms.");
        size_t land = 0;
        for (int16_t t : terrain_)
            land += TerrainClass(t) != terrainclass::kWater;
        size_t wanted = std::max<size_t>(static_cast<size_t>(options_.kingdoms) * 2, land / 110);
        wanted = std::min(wanted, candidates.size());

        std::vector<int> nearest(candidates.size(), 1 << 20);
        size_t first = static_cast<size_t>(random_.Next() * candidates.size()) % candidates.size();
        for (size_t placed = 0; placed < wanted; ++placed) {
            size_t best = first;
            if (placed > 0) {
                int bestDistance = -1;
                for (size_t i = 0; i < candidates.size(); ++i) {
                    if (nearest[i] > bestDistance) {
                        bestDistance = nearest[i];
                        best = i;
                    }
                }
                if (bestDistance < 3) break;
            }
            Hex city = candidates[best];
            cities_.push_back(city);
            terrain_[At(city.x, city.y)] = terrain::kCity;
            for (size_t i = 0; i < candidates.size(); ++i)
                nearest[i] =
                    std::min(nearest[i], HexDistance(candidates[i].x, candidates[i].y, city.x, city.y));
        }
    }

    int StepCost(int x, int y) const {
        switch (TerrainClass(terrain_[At(x, y)])) {
            case terrainclass::kWater:
                return -1;
            case terrainclass::kMountain:
                return 8;
            case terrainclass::kSwamp:
                return 5;
            case terrainclass::kHill:
                return 3;
            case terrainclass::kForest:
                return 2;
            default:
                return terrain_[At(x, y)] == terrain::kChasm ? -1 : 1;
        }
    }

    // Each city is joined by road to its two nearest neighbours on the same land; towns stand along roads.
    void LayRoads() {
        for (size_t c = 0; c < cities_.size(); ++c) {
            std::vector<int> dist(terrain_.size(), -1);
            std::vector<int> from(terrain_.size(), -1);
            using Item = std::pair<int, int>;
            std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
            size_t start = At(cities_[c].x, cities_[c].y);
            dist[start] = 0;
            open.push({0, static_cast<int>(start)});
            while (!open.empty()) {
                auto [d, i] = open.top();
                open.pop();
                if (d != dist[static_cast<size_t>(i)]) continue;
                int x = i % w_, y = i / w_;
                for (const Hex& n : Neighbours(x, y)) {
                    int cost = StepCost(n.x, n.y);
                    if (cost < 0) continue;
                    if (road_[At(n.x, n.y)]) cost = 1;  // old roads are reused
                    size_t ni = At(n.x, n.y);
                    if (dist[ni] < 0 || d + cost < dist[ni]) {
                        dist[ni] = d + cost;
                        from[ni] = i;
                        open.push({d + cost, static_cast<int>(ni)});
                    }
                }
            }
            std::vector<std::pair<int, size_t>> reachable;
            for (size_t other = 0; other < cities_.size(); ++other) {
                int d = dist[At(cities_[other].x, cities_[other].y)];
                if (other != c && d > 0) reachable.push_back({d, other});
            }
            std::sort(reachable.begin(), reachable.end());
            for (size_t k = 0; k < reachable.size() && k < 2; ++k) {
                if (reachable[k].first > 60) break;
                int i = static_cast<int>(At(cities_[reachable[k].second].x, cities_[reachable[k].second].y));
                int steps = 0;
                while (i >= 0) {
                    road_[static_cast<size_t>(i)] = true;
                    if (++steps % 7 == 0 && terrain_[static_cast<size_t>(i)] != terrain::kCity)
                        town_[static_cast<size_t>(i)] = true;
                    i = from[static_cast<size_t>(i)];
                }
            }
        }
    }

    // Rivers rise in the high ground and run downhill to the sea, along the sides of the hexes they pass.
    void RunRivers() {
        size_t land = 0;
        for (double e : elevation_)
            land += e >= 0;
        int rivers = static_cast<int>(land / 140) + 1;
        for (int attempt = 0; rivers > 0 && attempt < rivers * 20; ++attempt) {
            int x = static_cast<int>(random_.Next() * w_) % w_,
                y = static_cast<int>(random_.Next() * h_) % h_;
            if (elevation_[At(x, y)] < 0.45 || terrain_[At(x, y)] == terrain::kCity) continue;
            --rivers;
            for (int length = 0; length < w_ + h_; ++length) {
                Hex next{-1, -1};
                double lowest = elevation_[At(x, y)];
                int16_t side = 0;
                for (int16_t s = 1; s <= 6; ++s) {
                    int nx, ny;
                    Neighbour(x, y, s, nx, ny);
                    if (!OnMap(nx, ny)) continue;
                    double e = IsWater(nx, ny) ? -1 : elevation_[At(nx, ny)];
                    if (e < lowest) {
                        lowest = e;
                        next = {nx, ny};
                        side = s;
                    }
                }
                if (next.x < 0) break;
                // The river runs along the side next to the direction of flow; now and then both banks
                // record it.
                int16_t bank = NextSideClockwise(side);
                river_[At(x, y)] |= static_cast<int16_t>(1 << (bank - 1));
                int bx, by;
                Neighbour(x, y, bank, bx, by);
                if (OnMap(bx, by) && random_.Next() < 0.5)
                    river_[At(bx, by)] |= static_cast<int16_t>(1 << (OppositeSide(bank) - 1));
                if (IsWater(next.x, next.y)) break;
                x = next.x;
                y = next.y;
            }
        }
    }

    void WriteMap() {
        Db::Savepoint transaction(db_);
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                size_t i = At(x, y);
                bool water = IsWater(x, y);
                db_.Exec(
                    "UPDATE Location SET Terrain = ?, River = ?, Road = ?, Building = ? WHERE X = ? AND Y = ?",
                    terrain_[i], water ? 0 : river_[i], !water && road_[i], !water && town_[i] ? 1 : 0, x, y);
            }
        }
        NameBook names(random_);
        for (const Hex& city : cities_) {
            cityNames_.push_back(names.Next());
            db_.Exec("INSERT INTO LocationName (X, Y, Name) VALUES (?, ?, ?)", city.x, city.y,
                     cityNames_.back());
        }
        transaction.Commit();
    }

    void WriteRaces() {
        Db::Savepoint transaction(db_);
        for (const RaceData& r : kRaces) {
            int32_t key = NextKey(db_, keytype::kRace);
            db_.Exec(
                "INSERT INTO Race (RaceKey, Name, Alignment, Terrain, Habitat1, Habitat2, Attack, Defence, "
                "MoveMilitia, MoveInfantry, MoveCavalry, MoveNavy, MoveAir) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                key, r.name, r.alignment, r.terrain, r.habitat1, r.habitat2, r.attack, r.defence,
                r.moveMilitia, r.moveInfantry, r.moveCavalry, r.moveNavy, r.moveAir);
        }
        transaction.Commit();
    }

    // Zones are named after the land they cover ("Lorwick Marshes").
    void NameZones() {
        static const char* const kLand[] = {"Badlands", "Plains", "Forest", "Mountains", "Hills",
                                            "Isles",    "Desert", "Wastes", "Marshes",   "Township"};
        Db::Savepoint transaction(db_);
        NameBook names(random_);
        for (const auto& zone : db_.Query("SELECT ZoneKey FROM Zone ORDER BY ZoneKey")) {
            int32_t key = zone.Int32("ZoneKey");
            int16_t land = DominantTerrainClass(db_, key);
            db_.Exec("UPDATE Zone SET Name = ? WHERE ZoneKey = ?",
                     names.Next() + " " + kLand[land >= 0 && land <= 9 ? land : 0], key);
        }
        transaction.Commit();
    }

    // One kingdom per throne city, with the zones around its throne, a player, characters and troops.
    void FoundKingdoms() {
        static const int16_t kAlignments[] = {alignment::kGood, alignment::kEvil, alignment::kNeutral};
        static const char* const kPlayerNames[] = {"Aldric", "Brenna", "Cedric", "Dagny", "Edwin",  "Freya",
                                                   "Godric", "Hilda",  "Ivor",   "Jorun", "Kendra", "Leofric",
                                                   "Maren",  "Njal",   "Osric",  "Petra"};
        int online = options_.onlinePlayers >= 0 ? options_.onlinePlayers : options_.kingdoms / 4;
        Db::Savepoint transaction(db_);
        for (int k = 0; k < options_.kingdoms; ++k) {
            const Hex throne = cities_[static_cast<size_t>(k)];
            int32_t key = NextKey(db_, keytype::kKingdom);
            kingdoms_.push_back(key);
            db_.Exec(
                "INSERT INTO Kingdom (KingdomKey, Name, Throne, ThroneX, ThroneY, Alignment, Gold, Power, "
                "Development, Government, Military, Economy, Religion) "
                "VALUES (?, ?, ?, ?, ?, ?, 20000, 20000, 0, 1, 1, 1, 1)",
                key, "Kingdom of " + cityNames_[static_cast<size_t>(k)], cityNames_[static_cast<size_t>(k)],
                throne.x, throne.y, kAlignments[k % 3]);
            for (const auto& zone :
                 db_.Query("SELECT DISTINCT ZoneKey FROM Location WHERE ZoneKey > 0 AND X >= ? "
                           "AND X <= ? AND Y >= ? AND Y <= ? ORDER BY ZoneKey",
                           throne.x - 3, throne.x + 3, throne.y - 3, throne.y + 3)) {
                int32_t zoneKey = zone.Int32("ZoneKey");
                auto owner = db_.Scalar("SELECT KingdomKey FROM Zone WHERE ZoneKey = ?", zoneKey).AsInt();
                bool near = false;
                for (const auto& hex : db_.Query("SELECT X, Y FROM Location WHERE ZoneKey = ?", zoneKey))
                    near = near || HexDistance(hex.Int32("X"), hex.Int32("Y"), throne.x, throne.y) <= 2;
                if (near && owner <= 0) AllocateZone(db_, random_, zoneKey, key);
            }
            // The throne's own zone always belongs to its kingdom.
            AllocateZone(db_, random_, GetLocationZone(db_, throne.x, throne.y), key);

            int32_t player = NextKey(db_, keytype::kPlayer);
            db_.Exec(
                "INSERT INTO Player (PlayerKey, Name, Password, KingdomKey, OnLine, TurnCompleted, Refresh) "
                "VALUES (?, ?, '', ?, ?, 0, FALSE)",
                player, kPlayerNames[k % 16], key, k >= options_.kingdoms - online);
            CreateCharacterSet(db_, random_, key);
        }
        transaction.Commit();
    }

    Session& session_;
    Db& db_;
    Random& random_;
    const WorldOptions& options_;
    int w_, h_;
    std::vector<int16_t> terrain_;
    std::vector<double> elevation_;
    std::vector<int16_t> river_;
    std::vector<bool> road_;
    std::vector<bool> town_;
    std::vector<Hex> cities_;
    std::vector<std::string> cityNames_;
    std::vector<int32_t> kingdoms_;
};

// A Ui that keeps quiet: the generator's own steps show nothing.
class SilentUi : public Ui {
  public:
    Answer Message(std::string_view, Icon, std::string_view, Buttons buttons) override {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    void SetCaption(std::string_view) override {}
    void SetClipboardText(std::string_view) override {}
    void SetBusy(bool) override {}
};

// Enters a folder and returns to where it was.
class FolderScope {
  public:
    explicit FolderScope(const fs::path& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
    ~FolderScope() {
        std::error_code ec;
        fs::current_path(saved_, ec);
    }

  private:
    fs::path saved_;
};

}  // namespace

std::string CheckWorldOptions(const WorldOptions& options) {
    if (options.width < 20 || options.width > 120) return "The width must be between 20 and 120.";
    if (options.height < 20 || options.height > 130) return "The height must be between 20 and 130.";
    if (options.kingdoms < 1 || options.kingdoms > 16)
        return "The number of kingdoms must be between 1 and 16.";
    if (options.onlinePlayers > options.kingdoms) return "There are more on-line players than kingdoms.";
    return {};
}

void GenerateWorld(const fs::path& folder, const WorldOptions& options, Ui& ui) {
    if (std::string problem = CheckWorldOptions(options); !problem.empty())
        throw RuntimeFault(fault::kInvalidCall, problem);
    if (fs::exists(folder))
        throw RuntimeFault(fault::kInvalidCall, "The folder " + folder.string() + " already exists.");
    fs::create_directories(folder);
    try {
        FolderScope inside(folder);
        CreateEmptyDatabase(kDatabaseFile);
        SilentUi quiet;
        SeededRandom random(options.seed);
        Session session(quiet, random);
        session.SetGameName(options.name);
        if (!OpenDatabase(session))
            throw RuntimeFault(fault::kInvalidCall, "The new game database cannot be opened.");

        ui.SetCaption("Shaping the world...");
        CreateNewMap(session.db(), options.name,
                     options.password.empty() ? "" : HashPassword(options.password), options.width,
                     options.height, terrain::kPlain);
        ReadGameSize(session);
        WorldBuilder world(session, options);
        world.Build();

        ui.SetCaption("Raising the first troops...");
        {
            Engine e(session);
            InitialiseAdjudication(e);
            e.CurrentTurn = 1;
            Db::Savepoint transaction(session.db());
            // The game master presses "Produce Units" for each kingdom until it has a few troops to start
            // with: one production raises a unit in a zone with a small chance only.
            for (int32_t kingdom : world.Kingdoms()) {
                for (int round = 0; round < 60; ++round) {
                    if (session.db()
                            .Scalar("SELECT COUNT(*) FROM Unit WHERE KingdomKey = ?", kingdom)
                            .AsInt() >= 3)
                        break;
                    DoProductionUnitActivate(e, kingdom);
                }
            }
            transaction.Commit();
            if (e.log.ErrorCount() > 0) throw RuntimeFault(fault::kInvalidCall, e.log.ErrorLogText());
        }
        session.db().Exec("UPDATE Location SET Changed = FALSE");
        session.db().Exec("UPDATE Player SET TurnCompleted = 0");

        ui.SetCaption("Writing the start position...");
        if (!ProduceStartPosition(session))
            throw RuntimeFault(fault::kInvalidCall, "Start.dat could not be written.");
        CloseDatabase(session);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        throw;
    }
}

}  // namespace skar
