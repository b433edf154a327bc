#include "core/rules/map.h"

#include <gtest/gtest.h>

#include "core/database/code_tables.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

TEST(HexGeometryTest, Adjacency) {
    struct Case {
        int x1, y1, x2, y2;
        bool adjacent;
    } cases[] = {
        {2, 3, 3, 2, true},  // odd row reaches one column right
        {2, 4, 1, 3, true},  // even row reaches one column left
        {2, 4, 3, 3, false}, {2, 3, 1, 2, false}, {2, 3, 2, 2, true}, {2, 3, 2, 4, true},
        {2, 3, 3, 3, true},  {2, 3, 4, 3, false}, {2, 3, 2, 3, true},  // a hex is adjacent to itself
        {2, 3, 2, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAdjacent(c.x1, c.y1, c.x2, c.y2), c.adjacent)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

// Every side of a hex in an even and in an odd row leads to an adjacent hex, the side rule names that side
// from this hex and the opposite side from the neighbour.
TEST(HexGeometryTest, SidesNeighboursAndOppositesAgree) {
    EXPECT_EQ(OppositeSide(1), 4);
    EXPECT_EQ(OppositeSide(2), 5);
    EXPECT_EQ(OppositeSide(3), 6);
    EXPECT_EQ(OppositeSide(6), 3);
    for (int y : {4, 5}) {
        for (int16_t side = 1; side <= 6; ++side) {
            int nx = 0, ny = 0;
            Neighbour(3, y, side, nx, ny);
            EXPECT_TRUE(IsAdjacent(3, y, nx, ny)) << y << " side " << side;
            EXPECT_EQ(SideTowards(3, y, nx, ny), side) << y;
            EXPECT_EQ(SideTowards(nx, ny, 3, y), OppositeSide(side)) << y << " side " << side;
        }
    }
    int nx = 0, ny = 0;
    Neighbour(3, 4, 1, nx, ny);  // even row: lower left is one column left
    EXPECT_EQ(std::make_pair(nx, ny), std::make_pair(2, 5));
    Neighbour(3, 5, 4, nx, ny);  // odd row: upper right is one column right
    EXPECT_EQ(std::make_pair(nx, ny), std::make_pair(4, 4));
}

class MapTest : public ::testing::Test {
  protected:
    test::TempGame g;
    CMap map;
};

TEST_F(MapTest, LoadCopiesLocationRowsAndLeavesMissingHexesZero) {
    g.AddGame(4, 3, terrain::kHills);
    g.SetHex(
        1, 2,
        {{"KingdomKey", 7}, {"Terrain", 22}, {"River", 5}, {"Road", true}, {"Building", 3}, {"ZoneKey", 9}});
    g.db().Exec("DELETE FROM Location WHERE X = 3 AND Y = 0");
    g.Insert("Location", {{"X", 9}, {"Y", 1}, {"Terrain", 11}});  // outside the grid
    map.Load(g.session());

    EXPECT_EQ(map.MaxX(), 3);
    EXPECT_EQ(map.MaxY(), 2);
    EXPECT_EQ(map.Kingdom(1, 2), 7);
    EXPECT_EQ(map.Terrain(1, 2), 22);
    EXPECT_EQ(map.River(1, 2), 5);
    EXPECT_EQ(map.Road(1, 2), -1);
    EXPECT_EQ(map.Town(1, 2), 3);
    EXPECT_EQ(map.Zone(1, 2), 9);
    EXPECT_EQ(map.Terrain(0, 0), terrain::kHills);
    EXPECT_EQ(map.Road(0, 0), 0);
    EXPECT_EQ(map.Kingdom(0, 0), -1);
    EXPECT_EQ(map.Terrain(3, 0), 0);
    EXPECT_EQ(map.Kingdom(3, 0), 0);

    map.SetTerrain(0, 0, terrain::kSwamp);  // memory only
    EXPECT_EQ(map.Terrain(0, 0), terrain::kSwamp);
    EXPECT_EQ(LocationTerrain(g.db(), 0, 0), terrain::kHills);
}

TEST_F(MapTest, AcrossRiverCountsBanksOfTheCommonSide) {
    g.AddGame(8, 8);
    map.Load(g.session());
    EXPECT_EQ(map.AcrossRiver(5, 5, 6, 5), 0);
    g.SetHex(5, 5, {{"River", 2}});                // side 2 of (5, 5)
    g.SetHex(6, 5, {{"River", 16}});               // side 5 of (6, 5)
    g.SetHex(3, 4, {{"River", 32}});               // side 6 of (3, 4): towards (3, 5)
    g.SetHex(3, 5, {{"River", 1 | 2 | 16 | 32}});  // sides 1, 2, 5, 6 but not 3 (to (3, 4)) or 4 (to (4, 4))
    map.Load(g.session());

    struct Case {
        int x1, y1, x2, y2;
        int16_t count;
    } cases[] = {
        {5, 5, 6, 5, 2},  {6, 5, 5, 5, 2}, {3, 4, 3, 5, 1}, {3, 5, 3, 4, 1}, {3, 5, 4, 4, 0}, {3, 5, 4, 6, 1},
        {3, 5, 3, 6, 1},  {3, 5, 2, 5, 1}, {3, 5, 4, 5, 1}, {5, 5, 7, 5, 3},  // two columns away
        {0, 0, -1, 0, 3}, {7, 7, 8, 7, 3}, {5, 5, 5, 5, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.AcrossRiver(c.x1, c.y1, c.x2, c.y2), c.count)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;

    g.SetHex(6, 5, {{"River", 0}});
    map.Load(g.session());
    EXPECT_EQ(map.AcrossRiver(5, 5, 6, 5), 1);
}

TEST_F(MapTest, AlongRiverNeedsTwoWateredNeighbours) {
    g.AddGame(6, 6);
    g.SetHex(2, 2, {{"Terrain", terrain::kLake}});
    g.SetHex(3, 2, {{"River", 4}});
    g.SetHex(1, 2, {{"Terrain", terrain::kOcean}});
    g.SetHex(2, 3, {{"Terrain", terrain::kCity}});
    g.SetHex(0, 0, {{"Terrain", terrain::kIceFlow}});
    g.SetHex(5, 5, {{"River", 1}});
    map.Load(g.session());
    struct Case {
        int x1, y1, x2, y2;
        bool along;
    } cases[] = {
        {2, 2, 3, 2, true},  {2, 2, 1, 2, true},  {2, 2, 2, 3, true},  {0, 0, 1, 0, false},
        {4, 4, 4, 5, false}, {2, 2, 2, 2, false}, {2, 2, 4, 2, false},  // same hex, not neighbours
        {5, 5, 6, 5, false},                                            // off the map
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.AlongRiver(c.x1, c.y1, c.x2, c.y2), c.along)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

// A 6 x 4 map of Plain with a column of Hills at x = 3 splitting it; (1, 1) already has zone 5, and rivers
// cut (0, 3) off from each of its neighbours, recorded on one bank or the other.
TEST_F(MapTest, FloodFillZoneStopsAtTerrainZonesAndRivers) {
    g.AddGame(6, 4);
    for (int y = 0; y < 4; ++y)
        g.SetHex(3, y, {{"Terrain", terrain::kHills}});
    g.SetHex(1, 1, {{"ZoneKey", 5}});
    g.SetHex(0, 2, {{"River", 32}});  // side 6 of (0, 2): towards (0, 3)
    g.SetHex(1, 3, {{"River", 16}});  // side 5 of (1, 3): towards (0, 3)
    g.SetHex(0, 3, {{"River", 8}});   // side 4 of (0, 3): towards (1, 2)
    map.Load(g.session());

    FloodFillZone(g.db(), map, 0, 0, 8, terrain::kPlain);

    std::vector<std::pair<int, int>> zoned;
    for (const Row& r : g.db().Query("SELECT X, Y FROM Location WHERE ZoneKey = 8 ORDER BY Y, X"))
        zoned.emplace_back(static_cast<int>(r.Int("X")), static_cast<int>(r.Int("Y")));
    std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1},
                                                 {0, 2}, {1, 2}, {2, 2}, {1, 3}, {2, 3}};
    EXPECT_EQ(zoned, expected);
    for (auto [x, y] : expected)
        EXPECT_EQ(map.Zone(x, y), 8);
    EXPECT_EQ(map.Zone(1, 1), 5);
    EXPECT_EQ(map.Zone(0, 3), 0);
    EXPECT_EQ(map.Zone(4, 0), 0);

    // Started on a hex that has a zone, or of other terrain, nothing changes.
    FloodFillZone(g.db(), map, 1, 1, 9, terrain::kPlain);
    FloodFillZone(g.db(), map, 4, 0, 9, terrain::kHills);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Location WHERE ZoneKey = 9").AsInt(), 0);
}

TEST_F(MapTest, FloodFillZoneCoversTheLargestMapAndSkipsHexesWithoutRows) {
    g.AddGame(120, 130, terrain::kOcean);
    g.db().Exec("DELETE FROM Location WHERE X = 60 AND Y = 60");
    map.Load(g.session());
    map.SetTerrain(60, 60, terrain::kOcean);  // like its neighbours, but no row to hold a zone
    FloodFillZone(g.db(), map, 119, 129, 3, terrain::kOcean);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Location WHERE ZoneKey = 3").AsInt(), 120 * 130 - 1);
    EXPECT_EQ(map.Zone(0, 0), 3);
    EXPECT_EQ(map.Zone(60, 60), 0);
}

TEST_F(MapTest, SingleHexLookupsAndTheirDefaults) {
    g.AddGame(3, 3, terrain::kSwamp);
    g.SetHex(1, 1, {{"River", 12}, {"Road", true}, {"Building", 5}, {"ZoneKey", 4}});
    g.SetHex(2, 1, {{"Building", 2}});
    Db& db = g.db();
    EXPECT_EQ(LocationRiver(db, 1, 1), 12);
    EXPECT_EQ(LocationTerrain(db, 1, 1), terrain::kSwamp);
    EXPECT_EQ(TerrainOrChasm(db, 1, 1), terrain::kSwamp);
    EXPECT_TRUE(LocationRoad(db, 1, 1));
    EXPECT_TRUE(LocationHasTown(db, 1, 1));
    EXPECT_FALSE(LocationHasTown(db, 2, 1));  // only bit 0 makes a town
    EXPECT_EQ(GetLocationZone(db, 1, 1), 4);

    EXPECT_EQ(LocationRiver(db, -1, 0), 0);
    EXPECT_EQ(LocationTerrain(db, -1, 0), -1);
    EXPECT_EQ(TerrainOrChasm(db, 5, 0), terrain::kChasm);
    EXPECT_FALSE(LocationRoad(db, 5, 0));
    EXPECT_FALSE(LocationHasTown(db, 5, 0));
    EXPECT_EQ(GetLocationZone(db, 5, 0), 0);

    SetLocationZone(db, 2, 2, 6);
    SetLocationZone(db, 5, 5, 6);  // no such hex: nothing is added
    EXPECT_EQ(GetLocationZone(db, 2, 2), 6);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Location WHERE ZoneKey = 6").AsInt(), 1);
}

TEST_F(MapTest, GlobalMapIsLoadedAndReleased) {
    g.AddGame(3, 2, terrain::kDesert);
    LoadMap(g.session());
    ASSERT_NE(GlobalMap(), nullptr);
    EXPECT_EQ(GlobalMap()->MaxX(), 2);
    EXPECT_EQ(GlobalMap()->Terrain(2, 1), terrain::kDesert);
    ReleaseMap();
    EXPECT_EQ(GlobalMap(), nullptr);
}

}  // namespace
}  // namespace skar
