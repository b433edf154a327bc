/*
 * Checks the world generator and the skar-newgame tool by making worlds in temporary folders and
 * reading their skar.dat and Start.dat back through Db. One seed must always give the same
 * database digest, and MaxKingdoms together with CheckWorldOptions must refuse maps too small for
 * the kingdoms asked for. GeneratedWorldTest makes a single world for its whole suite, and each of
 * its tests opens its own connection to it. FairWorldTest reads parameterised worlds through
 * WorldView, which finds the land masses, and RiverSystems, which joins river sides into systems,
 * to check fair starts, rivers and zone sizes. The tool is run as a child process through popen,
 * and its exit status and printed output are checked.
 */
#include "core/maintenance/world_generator.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <set>

#include "core/common/password.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/rules/map.h"
#include "tests/fixtures/digest.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempFolder;

// A 32 × 26 world with three kingdoms; only the seed differs between calls.
WorldOptions SmallWorld(uint64_t seed) {
    WorldOptions options;
    options.name = "Atlas";
    options.width = 32;
    options.height = 26;
    options.kingdoms = 3;
    options.seed = seed;
    options.password = "Secret";
    return options;
}

TEST(WorldGeneratorTest, TheSameSeedGivesTheSameGame) {
    TempFolder home;
    test::RecordingUi ui;
    // Three worlds in sibling folders: A and B from the same seed, C from another.
    GenerateWorld(home / "A", SmallWorld(5), ui);
    GenerateWorld(home / "B", SmallWorld(5), ui);
    GenerateWorld(home / "C", SmallWorld(6), ui);
    auto digest = [&](const char* name) {
        Db db;
        db.Open((home / name / "skar.dat").string());
        // Password columns are left out of the digest.
        return test::DatabaseDigest(db, {"Password"});
    };
    EXPECT_EQ(digest("A"), digest("B"));
    EXPECT_NE(digest("A"), digest("C"));
}

TEST(WorldGeneratorTest, AMapRefusesMoreKingdomsThanItHoldsAndSaysHowManyFit) {
    WorldOptions options = SmallWorld(1);
    options.width = 20;
    options.height = 20;
    options.kingdoms = 16;
    // The number of kingdoms that fit depends on the map's size and shape; for a 20 × 20 map of
    // continents it lies between 2 and 15.
    int most = MaxKingdoms(20, 20, WorldShape::Continents);
    EXPECT_GE(most, 2);
    EXPECT_LT(most, 16);
    EXPECT_EQ(CheckWorldOptions(options),
              "The map is too small for 16 kingdoms: a 20 x 20 map (continents) holds at "
              "most " +
                  std::to_string(most) + ".");
    // Exactly the number MaxKingdoms gives is accepted.
    options.kingdoms = most;
    EXPECT_EQ(CheckWorldOptions(options), "");
    EXPECT_EQ(MaxKingdoms(120, 130, WorldShape::Archipelago), 16);
    EXPECT_LT(MaxKingdoms(20, 20, WorldShape::Archipelago), MaxKingdoms(20, 20, WorldShape::OneLand));
    // More on-line players than kingdoms is refused, even though the kingdom count itself fits.
    options.onlinePlayers = most + 1;
    EXPECT_NE(CheckWorldOptions(options), "");
}

class GeneratedWorldTest : public ::testing::Test {
  protected:
    // The world is made once for the whole suite, from seed 11, in a folder that lives until
    // TearDownTestSuite deletes it. Each test opens its own connection in SetUp, and the tests
    // shown here only read.
    static void SetUpTestSuite() {
        home = new TempFolder;
        test::RecordingUi ui;
        GenerateWorld(*home / "Atlas", SmallWorld(11), ui);
    }
    static void TearDownTestSuite() { delete home; }
    void SetUp() override { db.Open((*home / "Atlas" / "skar.dat").string()); }
    int64_t Count(const std::string& sql) { return db.Scalar(sql).AsInt(); }

    static TempFolder* home;
    Db db;
};
TempFolder* GeneratedWorldTest::home = nullptr;

TEST_F(GeneratedWorldTest, EveryLandHexHasAZoneAndWaterNone) {
    // One row per hex: 32 × 26 = 832.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Location"), 32 * 26);
    // Terrains 10 to 12 stand for water in these checks. No such hex is in a zone, every other hex
    // is, and every zone key on the map names a zone that exists.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Location WHERE Terrain IN (10, 11, 12) AND ZoneKey <> 0"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Location WHERE Terrain NOT IN (10, 11, 12) AND ZoneKey = 0"), 0);
    EXPECT_EQ(
        Count(
            "SELECT COUNT(*) FROM Location WHERE ZoneKey NOT IN (SELECT ZoneKey FROM Zone) AND ZoneKey <> 0"),
        0);
    // Terrains 10 to 15 carry neither a river nor a road.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Location WHERE Terrain BETWEEN 10 AND 15 AND (River <> 0 OR Road)"),
              0);
    EXPECT_GT(Count("SELECT COUNT(*) FROM Location WHERE Terrain IN (10, 11, 12)"), 0);
    EXPECT_GT(Count("SELECT COUNT(DISTINCT Terrain) FROM Location"), 6);
    EXPECT_GT(Count("SELECT COUNT(*) FROM Location WHERE Road = TRUE"), 0);
    EXPECT_GT(Count("SELECT COUNT(*) FROM Location WHERE River <> 0"), 0);
    // No hex of a fresh world is marked as changed.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Location WHERE Changed"), 0);
}

TEST_F(GeneratedWorldTest, EveryKingdomHasAThroneOnACityItOwnsAPlayerCharactersAndTroops) {
    auto kingdoms = db.Query("SELECT * FROM Kingdom ORDER BY KingdomKey");
    ASSERT_EQ(kingdoms.size(), 3u);
    for (const auto& k : kingdoms) {
        // The throne hex must be a city owned by the kingdom itself.
        auto hex = db.QueryRow("SELECT Terrain, KingdomKey FROM Location WHERE X = ? AND Y = ?",
                               k.Int("ThroneX"), k.Int("ThroneY"));
        ASSERT_TRUE(hex);
        EXPECT_EQ(hex->Int("Terrain"), terrain::kCity) << k.Text("Name");
        EXPECT_EQ(hex->Int("KingdomKey"), k.Int("KingdomKey")) << k.Text("Name");
        // Each kingdom gets exactly one player who is not on-line, and four characters.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Player WHERE OnLine = FALSE AND KingdomKey = " +
                        k.Text("KingdomKey")),
                  1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Character WHERE KingdomKey = " + k.Text("KingdomKey")), 4);
        // The first levy are the garrisons of the kingdom's own zones.
        EXPECT_GT(Count("SELECT COUNT(*) FROM Unit WHERE KingdomKey = " + k.Text("KingdomKey")), 0);
        // Any unit of the kingdom that is not the garrison of one of its own zones makes this
        // count nonzero.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Unit WHERE KingdomKey = " + k.Text("KingdomKey") +
                        " AND UnitKey NOT IN (SELECT UnitKey FROM Zone WHERE KingdomKey = " +
                        k.Text("KingdomKey") + ")"),
                  0);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Unit WHERE Movement <= 0 OR Number <= 0"), 0);
    // Four races with alignment 0 and four with alignment 2.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Race WHERE Alignment = 0"), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Race WHERE Alignment = 2"), 4);
}

TEST_F(GeneratedWorldTest, PasswordsAreHashedAndTheStartPositionIsReady) {
    std::string stored = db.Scalar("SELECT Password FROM Game").AsText();
    EXPECT_TRUE(IsPasswordHash(stored));
    // The password is stored as a hash and matched without regard to case: "secret" opens
    // "Secret".
    EXPECT_TRUE(VerifyPassword(stored, "secret"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Player WHERE Password <> ''"), 0);

    Db start;
    start.Open((*home / "Atlas" / "Start.dat").string());
    // Start.dat holds the world at turn -1, with the full map but no units.
    EXPECT_EQ(start.Scalar("SELECT Turn FROM Game").AsInt(), -1);
    EXPECT_EQ(start.Scalar("SELECT COUNT(*) FROM Unit").AsInt(), 0);
    EXPECT_EQ(start.Scalar("SELECT COUNT(*) FROM Location").AsInt(), 32 * 26);
}

// ------------------------------------------------------------------------------ fair and real worlds

// A generated world read back from its database, as the game sees it.
class WorldView {
  public:
    // Game.X and Game.Y hold the largest coordinates, so each size is one more: a world 32 hexes
    // wide stores 31.
    explicit WorldView(Db& db) : db_(db) {
        width_ = static_cast<int>(db.Scalar("SELECT X FROM Game").AsInt()) + 1;
        height_ = static_cast<int>(db.Scalar("SELECT Y FROM Game").AsInt()) + 1;
        map_.Load(db, static_cast<int16_t>(width_ - 1), static_cast<int16_t>(height_ - 1));
        FindLandMasses();
    }

    const CMap& Map() const { return map_; }
    // Row-major order: hex (x, y) is entry y × width + x of mass_.
    int Index(int x, int y) const { return y * width_ + x; }
    bool Water(int x, int y) const { return TerrainClass(map_.Terrain(x, y)) == terrainclass::kWater; }
    // Water hexes have mass -1 and count as a mass of size 0.
    int MassSize(int x, int y) const { return mass_[Index(x, y)] < 0 ? 0 : massSize_[mass_[Index(x, y)]]; }
    int Mass(int x, int y) const { return mass_[Index(x, y)]; }
    int LargestMass() const {
        return massSize_.empty() ? 0 : *std::max_element(massSize_.begin(), massSize_.end());
    }
    // Each land hex belongs to exactly one mass, so the sizes add up to the number of land hexes.
    int Land() const { return std::accumulate(massSize_.begin(), massSize_.end(), 0); }

    template <class Visit>
    void ForEachNeighbour(int x, int y, Visit visit) const {
        // Visits sides 1 to 6 and skips neighbours that are off the map, so edge hexes get fewer
        // calls.
        for (int16_t side = 1; side <= 6; ++side) {
            int nx, ny;
            Neighbour(x, y, side, nx, ny);
            if (map_.OnMap(nx, ny)) visit(nx, ny, side);
        }
    }
    template <class Visit>
    void ForEachHex(Visit visit) const {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                visit(x, y);
    }

  private:
    // Flood-fills from each land hex not yet marked, using an explicit stack. A hex is marked when
    // it is pushed, so no hex is pushed twice and size counts each hex once. Mass ids are indexes
    // into massSize_, given in the order the scan, row by row, first meets each mass.
    void FindLandMasses() {
        mass_.assign(static_cast<size_t>(width_ * height_), -1);
        ForEachHex([&](int x, int y) {
            if (Water(x, y) || mass_[Index(x, y)] >= 0) return;
            int id = static_cast<int>(massSize_.size());
            std::vector<std::pair<int, int>> work{{x, y}};
            mass_[Index(x, y)] = id;
            int size = 0;
            while (!work.empty()) {
                auto [cx, cy] = work.back();
                work.pop_back();
                ++size;
                ForEachNeighbour(cx, cy, [&](int nx, int ny, int16_t) {
                    if (!Water(nx, ny) && mass_[Index(nx, ny)] < 0) {
                        mass_[Index(nx, ny)] = id;
                        work.push_back({nx, ny});
                    }
                });
            }
            massSize_.push_back(size);
        });
    }

    Db& db_;
    int width_ = 0, height_ = 0;
    CMap map_;
    // The land-mass id of each hex, or -1 for water.
    std::vector<int> mass_;
    // The number of hexes in each mass, indexed by mass id.
    std::vector<int> massSize_;
};

// A river side: the two hexes it parts, the lower index first.
using RiverSide = std::pair<int, int>;

// One connected set of river sides: how many sides it has, whether one of its corners lies on
// water, and whether a bank lies on hill or mountain.
struct RiverSystem {
    int sides = 0;
    bool reachesWater = false;
    bool touchesHighGround = false;
};

// The river sides of the map gathered into systems: two sides belong together when they meet at a corner,
// that is when they share a hex and their other hexes are neighbours.
std::vector<RiverSystem> RiverSystems(const WorldView& view) {
    const CMap& map = view.Map();
    std::map<RiverSide, int> sideIds;
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> sides;  // the two hexes, as (x, y)
    view.ForEachHex([&](int x, int y) {
        view.ForEachNeighbour(x, y, [&](int nx, int ny, int16_t) {
            // AcrossRiver is nonzero when a river runs between the two hexes.
            if (map.AcrossRiver(x, y, nx, ny) == 0) return;
            // Each side is met from both of its banks; keying by the sorted pair of indexes keeps
            // only the first meeting.
            RiverSide key = std::minmax(view.Index(x, y), view.Index(nx, ny));
            if (sideIds.emplace(key, static_cast<int>(sides.size())).second)
                sides.push_back({{x, y}, {nx, ny}});
        });
    });
    std::vector<int> parent(sides.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Union-find with path halving: each step points i at its grandparent.
    auto find = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    // Sides meeting at a hex: join those whose far hexes are neighbours.
    std::map<int, std::vector<std::pair<int, std::pair<int, int>>>> atHex;
    // Each side is listed at both of its hexes, together with the hex on its far side. Two sides
    // through one hex meet at a corner exactly when their far hexes are neighbours.
    for (size_t i = 0; i < sides.size(); ++i) {
        auto [a, b] = sides[i];
        atHex[view.Index(a.first, a.second)].push_back({static_cast<int>(i), b});
        atHex[view.Index(b.first, b.second)].push_back({static_cast<int>(i), a});
    }
    for (const auto& [hex, list] : atHex)
        for (const auto& [i, far1] : list)
            for (const auto& [j, far2] : list)
                if (i < j && far1 != far2 && IsAdjacent(far1.first, far1.second, far2.first, far2.second))
                    parent[find(i)] = find(j);

    // Systems are gathered under their root, so the order of the result follows the roots and
    // carries no meaning.
    std::map<int, RiverSystem> systems;
    for (size_t i = 0; i < sides.size(); ++i) {
        RiverSystem& s = systems[find(static_cast<int>(i))];
        auto [a, b] = sides[i];
        ++s.sides;
        for (auto [x, y] : {a, b}) {
            // If any bank of any side lies on hill or mountain, the whole system counts as
            // touching high ground.
            int16_t cls = TerrainClass(map.Terrain(x, y));
            s.touchesHighGround =
                s.touchesHighGround || cls == terrainclass::kHill || cls == terrainclass::kMountain;
        }
        // The corners of the side are the hexes next to both banks; a corner on water is a mouth.
        view.ForEachNeighbour(a.first, a.second, [&](int cx, int cy, int16_t) {
            if ((cx != b.first || cy != b.second) && IsAdjacent(cx, cy, b.first, b.second) &&
                view.Water(cx, cy))
                s.reachesWater = true;
        });
    }
    std::vector<RiverSystem> out;
    for (const auto& [root, s] : systems)
        out.push_back(s);
    return out;
}

// One parameter set. The last two values bound the share of all land that lies in the largest
// mass.
struct WorldCase {
    int width, height, kingdoms;
    WorldShape shape;
    uint64_t seed;
    double largestLandShareLow, largestLandShareHigh;  // of the land in the largest land mass
};

// Lets gtest print a case in failure messages.
std::ostream& operator<<(std::ostream& out, const WorldCase& c) {
    return out << c.width << "x" << c.height << " " << c.kingdoms << " " << WorldShapeName(c.shape)
               << " seed " << c.seed;
}

class FairWorldTest : public ::testing::TestWithParam<WorldCase> {};

// Within the band round the mean of the values.
void ExpectWithinBand(const std::vector<double>& values, double band, const std::string& what) {
    // Each value must lie within band × mean of the mean: with band 0.15 and mean 100, it must be
    // between 85 and 115.
    double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    for (double v : values) {
        EXPECT_GE(v, mean * (1 - band)) << what << ": mean " << mean;
        EXPECT_LE(v, mean * (1 + band)) << what << ": mean " << mean;
    }
}

TEST_P(FairWorldTest, StartsAreFairRiversRunToTheWaterAndZonesArePlayable) {
    const WorldCase& c = GetParam();
    TempFolder home;
    test::RecordingUi ui;
    WorldOptions options;
    options.name = "Fair";
    options.width = c.width;
    options.height = c.height;
    options.kingdoms = c.kingdoms;
    options.shape = c.shape;
    options.seed = c.seed;
    GenerateWorld(home / "Fair", options, ui);
    Db db;
    db.Open((home / "Fair" / "skar.dat").string());
    WorldView view(db);

    // Every start area of like size and worth, on land large enough to share.
    std::vector<double> hexes, people, cities, men, nearest;
    // Counts the thrones on each land mass, so that a mass shared by several kingdoms must be
    // larger.
    std::map<int, int> kingdomsOnMass;
    auto kingdoms = db.Query("SELECT KingdomKey, ThroneX, ThroneY FROM Kingdom ORDER BY KingdomKey");
    ASSERT_EQ(static_cast<int>(kingdoms.size()), c.kingdoms);
    for (const auto& k : kingdoms)
        ++kingdomsOnMass[view.Mass(k.Int32("ThroneX"), k.Int32("ThroneY"))];
    for (const auto& k : kingdoms) {
        int64_t key = k.Int("KingdomKey");
        int tx = k.Int32("ThroneX"), ty = k.Int32("ThroneY");
        hexes.push_back(db.Scalar("SELECT COUNT(*) FROM Location WHERE KingdomKey = ?", key).AsDouble());
        people.push_back(
            db.Scalar("SELECT SUM(PopulationGood + PopulationEvil) FROM Zone WHERE KingdomKey = ?", key)
                .AsDouble());
        cities.push_back(
            db.Scalar("SELECT COUNT(*) FROM Location WHERE KingdomKey = ? AND Terrain = 22", key).AsDouble());
        men.push_back(db.Scalar("SELECT SUM(Number) FROM Unit WHERE KingdomKey = ?", key).AsDouble());
        EXPECT_EQ(view.Map().Terrain(tx, ty), terrain::kCity);
        EXPECT_EQ(view.Map().Kingdom(tx, ty), key);
        // A mass must hold at least twice the land of all the kingdoms on it, reckoned from this
        // kingdom's area: three kingdoms of 20 hexes each need a mass of 120 hexes.
        EXPECT_GE(view.MassSize(tx, ty), 2 * hexes.back() * kingdomsOnMass[view.Mass(tx, ty)])
            << "the throne at " << tx << "," << ty << " shares too little land";
        // A large start value, which stays when there is no other kingdom.
        int closest = 1 << 20;
        for (const auto& other : kingdoms) {
            if (other.Int("KingdomKey") == key) continue;
            int ox = other.Int32("ThroneX"), oy = other.Int32("ThroneY");
            // Converts offset coordinates, with odd rows shifted, into axial ones, then takes the
            // hex distance (|dq| + |dr| + |dq + dr|) / 2. For (0, 0) to (1, 2): qa = 0, qb = 1 − 1
            // = 0, dr = −2, so the distance is 2.
            int qa = tx - (ty - (ty & 1)) / 2, qb = ox - (oy - (oy & 1)) / 2;
            int dq = qa - qb, dr = ty - oy;
            closest = std::min(closest, (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2);
        }
        nearest.push_back(closest);
    }
    // The first start area has at least 12 hexes, and the band checks keep the other areas close
    // to it.
    EXPECT_GE(hexes.front(), 12);
    ExpectWithinBand(hexes, 0.15, "hexes");
    ExpectWithinBand(people, 0.15, "people");
    ExpectWithinBand(cities, 0.15, "cities");
    ExpectWithinBand(men, 0.15, "men");
    if (c.kingdoms > 1) {
        std::sort(nearest.begin(), nearest.end());
        // The smallest nearest distance must be at least half the median: with a median of 10, no
        // throne may stand nearer than 5 to another.
        EXPECT_GE(nearest.front(), nearest[nearest.size() / 2] / 2) << "a throne crowded by its neighbour";
    }
    // The share of the land that lies in the largest mass, compared with the case's bounds.
    double largest = static_cast<double>(view.LargestMass()) / view.Land();
    EXPECT_GE(largest, c.largestLandShareLow);
    EXPECT_LE(largest, c.largestLandShareHigh);

    // Rivers: chains of sides from the high ground to a lake or the sea.
    std::vector<RiverSystem> rivers = RiverSystems(view);
    // A world must have rivers, and each river system must reach water, touch high ground and have
    // at least 3 sides.
    EXPECT_FALSE(rivers.empty());
    for (const RiverSystem& river : rivers) {
        EXPECT_TRUE(river.reachesWater) << "a river of " << river.sides << " sides";
        EXPECT_TRUE(river.touchesHighGround) << "a river of " << river.sides << " sides";
        EXPECT_GE(river.sides, 3);
    }

    // Zones of playable size; one hex only for an island; rivers part zones where they can.
    std::map<int32_t, int> zoneSize;
    // zoneTerrain keeps the terrain of the last hex met in each zone. It is read only for one-hex
    // zones, where that hex is the zone's only one.
    std::map<int32_t, int16_t> zoneTerrain;
    int riverSides = 0, riverBorders = 0;
    view.ForEachHex([&](int x, int y) {
        int32_t zone = view.Map().Zone(x, y);
        if (zone > 0) {
            ++zoneSize[zone];
            zoneTerrain[zone] = view.Map().Terrain(x, y);
        }
        view.ForEachNeighbour(x, y, [&](int nx, int ny, int16_t) {
            if (view.Map().AcrossRiver(x, y, nx, ny) == 0) return;
            ++riverSides;
            // Each river side is counted from both banks, in both counts alike, so the share is
            // unchanged. A side counts as a border when its two hexes lie in different zones.
            riverBorders += view.Map().Zone(nx, ny) != zone;
        });
    });
    int single = 0;
    for (const auto& [zone, size] : zoneSize) {
        // No zone has more than 40 hexes, and a zone of a single hex must be of an island terrain.
        EXPECT_LE(size, 40) << "zone " << zone;
        if (size > 1) continue;
        ++single;
        int16_t t = zoneTerrain[zone];
        EXPECT_TRUE(t == terrain::kIsland || t == terrain::kIslandMountain || t == terrain::kIslandDesert)
            << "a zone of one hex of terrain " << t;
    }
    // At most one zone in twenty, plus one, may have a single hex: 45 zones allow 3.
    EXPECT_LE(single, static_cast<int>(zoneSize.size()) / 20 + 1);
    // At least 60% of the river sides must part zones: 100 counted sides need 60 borders.
    EXPECT_GE(riverBorders, riverSides * 6 / 10);
}

// Archipelagos allow a small largest mass, while one land needs at least 90% of the land in a
// single mass.
INSTANTIATE_TEST_SUITE_P(SeedsAndSizes, FairWorldTest,
                         ::testing::Values(WorldCase{20, 20, 3, WorldShape::Continents, 4, 0.2, 1.0},
                                           WorldCase{24, 20, 2, WorldShape::Continents, 9, 0.2, 1.0},
                                           WorldCase{40, 40, 4, WorldShape::Continents, 1, 0.2, 0.8},
                                           WorldCase{48, 40, 6, WorldShape::Archipelago, 2, 0.0, 0.5},
                                           WorldCase{60, 60, 8, WorldShape::OneLand, 3, 0.9, 1.0},
                                           WorldCase{120, 130, 16, WorldShape::Continents, 20261213, 0.1,
                                                     0.8},
                                           WorldCase{120, 130, 16, WorldShape::Archipelago, 5, 0.0, 0.3}));

// ------------------------------------------------------------------------------------------ the tool

struct ToolRun {
    // Stays -1 when the command could not be started or did not exit normally.
    int status = -1;
    std::string output;
};

ToolRun RunTool(const TempFolder& home, const std::string& args, const std::string& environment = "") {
    // The environment text comes first, so it can be a command such as env that runs the tool.
    // SKAR_HOME points the tool at the temporary folder, and standard error is merged into the
    // output.
    std::string command = environment + " SKAR_HOME=" + home.Path().string() + " " + SKAR_BIN_DIR +
                          "/skar-newgame " + args + " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    // Reads until fread returns 0 at the end of the output.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    int rc = pclose(pipe);
    // Only a normal exit gives its status; ending by a signal gives -1.
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return run;
}

TEST(WorldGeneratorToolTest, RefusesAnExistingFolderNamesThatAreNotPlainAndMapsTooSmall) {
    TempFolder home;
    // Status 0 is success. The test expects 1 when the tool refuses the request: an existing game,
    // a name that leaves the folder, too many kingdoms, or an unusable password. It expects 2 for
    // an argument the tool does not accept: a width of 19 or an unknown shape.
    EXPECT_EQ(RunTool(home, "--width 20 --height 20 --kingdoms 2 --seed 3 Mini").status, 0);
    EXPECT_TRUE(std::filesystem::exists(home / "Mini" / "Start.dat"));
    EXPECT_EQ(RunTool(home, "--width 20 --height 20 Mini").status, 1);
    EXPECT_EQ(RunTool(home, "../Outside").status, 1);
    EXPECT_EQ(RunTool(home, "--width 19 Small").status, 2);
    EXPECT_EQ(RunTool(home, "--shape flat Small").status, 2);
    ToolRun crowded = RunTool(home, "--width 20 --height 20 --kingdoms 16 Small");
    EXPECT_EQ(crowded.status, 1);
    EXPECT_NE(
        crowded.output.find("holds at most " + std::to_string(MaxKingdoms(20, 20, WorldShape::Continents))),
        std::string::npos)
        << crowded.output;
    // A password is stored trimmed and checked as typed: one with a blank at an end could not be typed back.
    std::ofstream(home / "password.txt") << "Crown \n";
    ToolRun blank = RunTool(home, "--password-file " + (home / "password.txt").string() + " Small");
    EXPECT_EQ(blank.status, 1);
    EXPECT_NE(blank.output.find("A password cannot begin or end with a blank; nothing was made."),
              std::string::npos)
        << blank.output;
    // A password file that gives none (empty, or nothing on standard input) does not leave the game open.
    for (const std::string empty : {"--password-file /dev/null", "--password-file - </dev/null"}) {
        // Both a file with nothing in it and "-" with empty standard input are refused.
        ToolRun none = RunTool(home, empty + " Small");
        EXPECT_EQ(none.status, 1) << empty;
        EXPECT_NE(none.output.find("gives no password"), std::string::npos) << none.output;
    }
    // None of the refused runs left anything behind, neither outside the home folder nor as Small.
    EXPECT_FALSE(std::filesystem::exists(home.Path().parent_path() / "Outside"));
    EXPECT_FALSE(std::filesystem::exists(home / "Small"));
}

TEST(WorldGeneratorToolTest, DrawsThePictureOfTheWorldItMade) {
    TempFolder home;
    ToolRun run = RunTool(home, "--width 30 --height 24 --kingdoms 3 --seed 8 --map " +
                                    (home / "world.png").string() + " Pictured");
    ASSERT_EQ(run.status, 0) << run.output;
    // A PNG file as large as the map's surface: 22 pixels a column and 19 a row, and a tile and a half more.
    std::FILE* file = std::fopen((home / "world.png").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char header[24] = {};
    EXPECT_EQ(std::fread(header, 1, sizeof header, file), sizeof header);
    std::fclose(file);
    // A PNG file starts with one byte and then the letters PNG. Its width and height are
    // big-endian 32-bit words at bytes 16 and 20.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
    auto word = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    // 30 columns give 22 × 29 + 33 = 671 pixels, and 24 rows give 19 × 23 + 29 = 466.
    EXPECT_EQ(word(16), 22 * 29 + 33);
    EXPECT_EQ(word(20), 19 * 23 + 29);

    // A picture path inside a folder that does not exist makes the run fail with status 1.
    EXPECT_EQ(RunTool(home, "--width 30 --height 24 --kingdoms 3 --map " +
                                (home / "no" / "such" / "x.png").string() + " Unpictured")
                  .status,
              1);

    // No display is needed, whatever platform the environment names for the desktop.
    ToolRun headless = RunTool(home,
                               "--width 20 --height 20 --kingdoms 2 --seed 8 --map " +
                                   (home / "headless.png").string() + " Headless",
                               "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb");
    // With the display variables removed and xcb named anyway, the tool still runs and writes its
    // picture.
    EXPECT_EQ(headless.status, 0) << headless.output;
    EXPECT_TRUE(std::filesystem::exists(home / "headless.png"));
}

TEST(WorldGeneratorToolTest, PrintsWhatItMadeWithASeedThatMakesItAgain) {
    TempFolder home;
    // Without --seed, each run picks its own seed and prints it after "seed ".
    ToolRun first = RunTool(home, "--width 30 --height 24 --kingdoms 3 --online 1 --shape archipelago One");
    ToolRun second = RunTool(home, "--width 30 --height 24 --kingdoms 3 --online 1 --shape archipelago Two");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    // Takes the text after the first "seed " up to the end of that line, or an empty string when
    // no seed is printed.
    auto seedOf = [](const std::string& output) {
        size_t at = output.find("seed ");
        return at == std::string::npos ? std::string()
                                       : output.substr(at + 5, output.find('\n', at) - at - 5);
    };
    EXPECT_NE(seedOf(first.output), "");
    EXPECT_NE(seedOf(first.output), seedOf(second.output)) << "without --seed every world is another";
    EXPECT_NE(first.output.find("30 x 24, archipelago"), std::string::npos) << first.output;
    // One line per kingdom: its player, how the player plays, the capital, the start area and troops.
    Db db;
    db.Open((home / "One" / "skar.dat").string());
    for (
        const auto& k : db.Query(
            "SELECT Kingdom.Name AS Kingdom, Player.Name AS Player, OnLine, Throne FROM Kingdom INNER JOIN Player "
            "ON Player.KingdomKey = Kingdom.KingdomKey ORDER BY Kingdom.KingdomKey")) {
        // A kingdom's line is found by the kingdom's name. It must name the player, say "on-line"
        // or "by files", and give the throne followed by " (".
        size_t line = first.output.find(k.Text("Kingdom"));
        ASSERT_NE(line, std::string::npos) << first.output;
        std::string text = first.output.substr(line, first.output.find('\n', line) - line);
        EXPECT_NE(text.find(k.Text("Player")), std::string::npos) << text;
        EXPECT_NE(text.find(k.Bool("OnLine") ? "on-line" : "by files"), std::string::npos) << text;
        EXPECT_NE(text.find(k.Text("Throne") + " ("), std::string::npos) << text;
    }
    // --online 1 makes exactly one player on-line.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Player WHERE OnLine").AsInt(), 1);

    // Rerunning with the printed seed must rebuild the same world. Name and Password columns are
    // left out of the comparison, since the two games were made under different names.
    ToolRun again =
        RunTool(home, "--width 30 --height 24 --kingdoms 3 --online 1 --shape archipelago --seed " +
                          seedOf(first.output) + " Three");
    ASSERT_EQ(again.status, 0) << again.output;
    Db copy;
    copy.Open((home / "Three" / "skar.dat").string());
    EXPECT_EQ(test::DatabaseDigest(copy, {"Password", "Name"}),
              test::DatabaseDigest(db, {"Password", "Name"}));
}

}  // namespace
}  // namespace skar
