/*
 * Tests zone creation, terrain and first-hex lookups, race choice and repopulation against a
 * temporary game whose random source replays pushed draws in order. Each test seeds the database
 * through the TempGame fixture (game size, hexes, rows, last keys), calls one rules function, then
 * reads the Zone row back or inspects the draws. Drawn, Remaining and Overrun report how many
 * pushed values the code took, so the tests pin both the results and the number and order of
 * draws.
 */
#include "core/rules/zones.h"

#include <gtest/gtest.h>

#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

TEST(ZonesTest, CreateZoneTakesTheNextKeyAndRoundsItsInfluence) {
    test::TempGame g;
    // With the last zone key at 4, the two calls must return 5 and 6. Each call takes two draws,
    // so zone 5 uses 0.5, 0.5 and zone 6 uses 0.1, 0.1.
    g.SetLastKey(keytype::kZone, 4);
    g.random().Push({0.5, 0.5, 0.1, 0.1});
    EXPECT_EQ(CreateZone(g.db(), g.random(), "Kael's Reach"), 5);
    EXPECT_EQ(CreateZone(g.db(), g.random(), "Fen"), 6);
    auto row = g.db().QueryRow("SELECT * FROM Zone WHERE ZoneKey = 5");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Text("Name"), "Kael's Reach");
    EXPECT_EQ(row->Int("KingdomKey"), 0);
    EXPECT_EQ(row->Int("InfluenceOwner"), 50);
    EXPECT_EQ(row->Int("InfluenceChallenger"), 22);  // 22.5 to even
    EXPECT_EQ(row->Int("UnitKey"), 0);
    EXPECT_EQ(row->Int("MilitiaKey"), 0);
    row = g.db().QueryRow("SELECT * FROM Zone WHERE ZoneKey = 6");
    EXPECT_EQ(row->Int("InfluenceOwner"), 30);
    EXPECT_EQ(row->Int("InfluenceChallenger"), 12);  // 12.5 to even
}

TEST(ZonesTest, DominantTerrainClassPrefersTheHigherClassOnTies) {
    test::TempGame g;
    g.AddGame(5, 4);
    // Row y holds zone y + 1, its hexes filled from x = 0 with the listed terrains. Row 3 is never
    // filled, so zone 4 has no hexes at all.
    auto zone = [&](int y, std::initializer_list<int> terrains) {
        int x = 0;
        for (int t : terrains)
            g.SetHex(x++, y, {{"Terrain", t}, {"ZoneKey", y + 1}});
    };
    zone(0, {0, 27, 0, 1, 2});   // 3 Plain, 2 Forest
    zone(1, {0, 1, 0, 3});       // 2 Plain, 2 Forest
    zone(2, {terrain::kChasm});  // only class 0
    EXPECT_EQ(DominantTerrainClass(g.db(), 1), terrainclass::kPlain);
    // Two Plain and two Forest hexes tie, and Forest wins as the higher class.
    EXPECT_EQ(DominantTerrainClass(g.db(), 2), terrainclass::kForest);
    // Zone 3's single hex is of class 0, and that count of one still beats every class with none.
    EXPECT_EQ(DominantTerrainClass(g.db(), 3), terrainclass::kNone);
    // With no hexes every class ties at zero, so the tie rule gives the answer kCity.
    EXPECT_EQ(DominantTerrainClass(g.db(), 4), terrainclass::kCity);  // no hexes
}

// The map is written column by column, as new maps are: the top of a zone's leftmost column comes first,
// not the left end of its top row.
TEST(ZonesTest, AZonesFirstHexIsTheFirstInRecordOrder) {
    test::TempGame g;
    g.AddGame(6, 4);
    // Zone 7 spans columns 1 to 4. In column order, (1,1) comes before (2,0) even though (2,0)
    // lies in an earlier row.
    for (auto [x, y] : {std::pair{2, 0}, {3, 0}, {4, 0}, {1, 1}, {3, 1}, {4, 2}})
        g.SetHex(x, y, {{"ZoneKey", 7}});
    // These calls set only terrain or river. The City case finding (3,1) in zone 7 relies on the
    // ZoneKey set above staying in place.
    g.SetHex(4, 0, {{"Terrain", terrain::kCity}});
    g.SetHex(3, 1, {{"Terrain", terrain::kCity}});
    g.SetHex(4, 2, {{"Terrain", terrain::kIsland}});
    g.SetHex(3, 0, {{"River", 2}});
    g.Insert("Zone", {{"ZoneKey", 7}, {"Name", "  "}});

    // The cities are (4,0) and (3,1), and column 3 comes first, so (3,1) wins over the city in row
    // 0. The river hex (3,0) likewise comes before the island at (4,2).
    struct Case {
        ZoneHexes kind;
        int64_t zone, x, y;
    } cases[] = {
        {ZoneHexes::Any, 7, 1, 1},
        {ZoneHexes::City, 7, 3, 1},
        {ZoneHexes::Waterside, 7, 3, 0},
    };
    for (const auto& c : cases) {
        auto hex = FirstZoneHex(g.db(), c.zone, c.kind);
        ASSERT_TRUE(hex) << static_cast<int>(c.kind);
        EXPECT_EQ(hex->x, c.x) << static_cast<int>(c.kind);
        EXPECT_EQ(hex->y, c.y) << static_cast<int>(c.kind);
    }
    // Zone 8 has no hexes, so no first hex is found for the default kind.
    EXPECT_FALSE(FirstZoneHex(g.db(), 8));
    // A name of only spaces is treated like a null one and falls back to the first hex's
    // coordinates. A real name is used as given.
    EXPECT_EQ(ZoneNameForNews(g.db(), 7, Value("  ")), "area 1,1");
    EXPECT_EQ(ZoneNameForNews(g.db(), 7, Value()), "area 1,1");
    EXPECT_EQ(ZoneNameForNews(g.db(), 7, Value("The Fens")), "The Fens");
    EXPECT_EQ(ZoneNameForNews(g.db(), 8, Value("")), "an area ");
}

TEST(ZonesTest, ChooseRaceWalksTheFittingRacesInKeyOrder) {
    test::TempGame g;
    // Habitat1 and Habitat2 widen where a race fits. Race 3 is a Forest race that also fits Plain,
    // and race 4 fits anywhere through Habitat2.
    auto race = [&](int key, int alignment, int terrain, int habitat1, int habitat2) {
        g.Insert("Race", {{"RaceKey", key},
                          {"Alignment", alignment},
                          {"Terrain", terrain},
                          {"Habitat1", habitat1},
                          {"Habitat2", habitat2}});
    };
    race(1, alignment::kGood, terrainclass::kPlain, 0, 0);
    race(2, alignment::kEvil, terrainclass::kPlain, 0, 0);
    race(5, alignment::kGood, terrainclass::kMountain, 0, 0);
    // Race 5 is Good but of Mountain, and races 1 and 2 are of Plain, so no race fits Swamp.
    EXPECT_EQ(ChooseRace(g.db(), g.random(), alignment::kGood, terrainclass::kSwamp), 0);
    EXPECT_EQ(g.random().Drawn(), 0);  // nothing fits: no draw

    race(6, alignment::kNeutral, terrainclass::kAnywhere, 0, 0);
    race(3, alignment::kNeutral, terrainclass::kForest, terrainclass::kPlain, 0);
    race(4, alignment::kGood, terrainclass::kMountain, 0, terrainclass::kAnywhere);
    // The expected races match picking index draw × count, rounded half to even, among the fitting
    // races in key order. Neutral races fit both Good and Evil. Good in Plain has four races:
    // 0.375 gives 1.5 and 0.625 gives 2.5, both round to 2, which is race 4. Evil in Plain has
    // three: 0.5 gives 1.5, rounded to 2, which is race 6.
    struct Case {
        int16_t alignment, terrainClass;
        double draw;
        int32_t race;
    } cases[] = {
        // Good in Plain: 1, 3, 4, 6.
        {0, 1, 0.0, 1},
        {0, 1, 0.3, 3},
        {0, 1, 0.375, 4},
        {0, 1, 0.625, 4},
        {0, 1, 0.7, 6},
        {0, 1, 0.9, 1},  // 3.6 rounds to 4, which wraps to the first
        // Evil in Plain: 2, 3, 6.
        {2, 1, 0.0, 2},
        {2, 1, 0.5, 6},
        // Good in Desert: only the races of anywhere, 4 and 6.
        {0, 6, 0.5, 6},
        {0, 6, 0.2, 4},
    };
    for (const auto& c : cases) {
        g.random().Push(c.draw);
        EXPECT_EQ(ChooseRace(g.db(), g.random(), c.alignment, c.terrainClass), c.race)
            << c.alignment << "/" << c.terrainClass << "/" << c.draw;
    }
    // Each case pushes one draw and each call takes exactly one, so no draw is read past the end.
    EXPECT_EQ(g.random().Overrun(), 0);
}

// Zone 1: 3 Plain and 2 Forest hexes; zone 2: one Ocean hex. A good and an evil race for each.
class RepopulateTest : public ::testing::Test {
  protected:
    // Terrains 0 and 1 make zone 1's three Plain and two Forest hexes. Races 1 and 2 fit Plain and
    // races 7 and 8 fit water, one of each alignment, so every race draw has a single fitting
    // race.
    void SetUp() override {
        g.AddGame(5, 2);
        for (int x = 0; x < 5; ++x)
            g.SetHex(x, 0, {{"Terrain", x < 3 ? 0 : 1}, {"ZoneKey", 1}});
        g.SetHex(0, 1, {{"Terrain", terrain::kOcean}, {"ZoneKey", 2}});
        g.Insert("Zone", {{"ZoneKey", 1}});
        g.Insert("Zone", {{"ZoneKey", 2}});
        g.Insert("Race", {{"RaceKey", 1}, {"Alignment", 0}, {"Terrain", terrainclass::kPlain}});
        g.Insert("Race", {{"RaceKey", 2}, {"Alignment", 2}, {"Terrain", terrainclass::kPlain}});
        g.Insert("Race", {{"RaceKey", 7}, {"Alignment", 0}, {"Terrain", terrainclass::kWater}});
        g.Insert("Race", {{"RaceKey", 8}, {"Alignment", 2}, {"Terrain", terrainclass::kWater}});
    }
    // Assumes the zone row exists. Returns the two populations, then the two race keys, in the
    // order the expected vectors use.
    std::vector<int64_t> ZoneRow(int zone) {
        auto row = g.db().QueryRow(
            "SELECT PopulationGood, PopulationEvil, RaceKeyGood, RaceKeyEvil FROM Zone WHERE ZoneKey = ?",
            zone);
        return {row->Int("PopulationGood"), row->Int("PopulationEvil"), row->Int("RaceKeyGood"),
                row->Int("RaceKeyEvil")};
    }
    test::TempGame g;
};

TEST_F(RepopulateTest, PopulationFromHexesTerrainAndDraws) {
    // Draws go in this order: good population, evil population, good race, evil race. The 0.99
    // gives 5 × 1000 × 74.5 / 100 = 3725.
    g.random().Push({0.0, 0.99, 0.5, 0.5});
    RepopulateZone(g.db(), g.random(), 1);
    EXPECT_EQ(ZoneRow(1), (std::vector<int64_t>{1250, 3725, 1, 2}));  // 5 x 1000 x (25 + 50 r) / 100
    // None left over shows exactly four draws were taken.
    EXPECT_EQ(g.random().Remaining(), 0u);
}

TEST_F(RepopulateTest, AllZonesInKeyOrderWithHalvesToEven) {
    // Zone 1 draws first: populations, then the good race, then the evil race.
    g.random().Push({0.5, 0.5, 0.0, 0.0, 0.25, 0.75, 0.0, 0.0});
    RepopulateAllZones(g.db(), g.random());
    EXPECT_EQ(ZoneRow(1), (std::vector<int64_t>{2500, 2500, 1, 2}));
    EXPECT_EQ(ZoneRow(2), (std::vector<int64_t>{188, 312, 7, 8}));  // 187.5 and 312.5 to even
    // Eight draws, four per zone in key order, so zone 2's populations come from 0.25 and 0.75.
    EXPECT_EQ(g.random().Overrun(), 0);
}

}  // namespace
}  // namespace skar
