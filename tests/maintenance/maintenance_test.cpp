/*
 * Checks the map and game setup routines against small fixture games. It covers new maps,
 * automatic zoning by connected terrain, giving a zone to a kingdom and taking it back, a
 * kingdom's starting characters, and writing Start.dat. Each test builds its own TempGame. Where
 * rolls matter, values are pushed into the fixture's random source first so the outcome is fixed.
 */
#include "core/maintenance/maintenance.h"

#include <gtest/gtest.h>

#include "core/database/keys.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempGame;

TEST(CreateNewMapTest, OneRowPerHexOrNoneWithoutADefaultTerrain) {
    TempGame g;
    // A 20 by 20 map with default terrain 5 gives 400 rows, all unowned (-1). Game stores the last
    // index, 19, not the width.
    CreateNewMap(g.db(), "Iron Crown", "", 20, 20, 5);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Location WHERE Terrain = 5 AND KingdomKey = -1").AsInt(),
              400);
    auto game = g.db().QueryRow("SELECT * FROM Game");
    EXPECT_EQ(game->Int("X"), 19);
    EXPECT_EQ(game->Int("Y"), 19);
    EXPECT_EQ(game->Int("Turn"), 0);

    TempGame blank;
    // A default terrain of -1 writes no hexes at all.
    CreateNewMap(blank.db(), "Blank", "", 30, 25, -1);
    EXPECT_EQ(blank.db().Scalar("SELECT COUNT(*) FROM Location").AsInt(), 0);
}

class AutoZoneTest : public ::testing::Test {
  protected:
    // A 6 x 4 map of plain, split by a column of ocean, with one hill hex.
    void SetUp() override {
        // The ocean column at x = 3 (terrain 11) splits the plain in two, and the hill at (0, 0)
        // forms a region of its own.
        g.AddGame(6, 4, 0);
        for (int y = 0; y < 4; ++y)
            g.SetHex(3, y, {{"Terrain", 11}});
        g.SetHex(0, 0, {{"Terrain", 5}});
        // One race per alignment gives every new zone both a good and an evil population, which
        // the test checks.
        g.Insert("Race", {{"RaceKey", 1}, {"Alignment", 0}, {"Terrain", 1}});
        g.Insert("Race", {{"RaceKey", 2}, {"Alignment", 2}, {"Terrain", -1}});
        // The old zone 40 and a counter at 40 show that AutoZone clears existing zones and
        // restarts keys at 1.
        g.Insert("Zone", {{"ZoneKey", 40}, {"Name", "Old"}});
        g.SetLastKey(9, 40);
        g.random().Push({});
    }
    TempGame g;
};

TEST_F(AutoZoneTest, OneZonePerConnectedRegionOfOneTerrainAndNoneOnWater) {
    std::vector<double> progress;
    AutoZone(g.session(), [&](double p) { progress.push_back(p); });
    Db& db = g.db();
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Zone").AsInt(), 3);  // the hill, the west plain, the east plain
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Zone WHERE ZoneKey = 40").AsInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT MIN(ZoneKey) FROM Zone").AsInt(), 1);  // keys start again at 1
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Location WHERE Terrain = 11 AND ZoneKey <> 0").AsInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Location WHERE Terrain <> 11 AND ZoneKey = 0").AsInt(), 0);
    EXPECT_NE(db.Scalar("SELECT ZoneKey FROM Location WHERE X = 0 AND Y = 0").AsInt(),
              db.Scalar("SELECT ZoneKey FROM Location WHERE X = 1 AND Y = 0").AsInt());
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Zone WHERE PopulationGood = 0 OR RaceKeyEvil = 0").AsInt(), 0);
    // A new zone is named after a hex's "x,y" coordinates.
    EXPECT_EQ(db.Scalar("SELECT Name FROM Zone WHERE ZoneKey = 1").AsText(), "0,0");
    // 20 progress calls match the 24 hexes less the four of ocean.
    EXPECT_EQ(progress.size(), 20u);
}

TEST_F(AutoZoneTest, InfluenceSpentOnTheOldZonesGoesWithThem) {
    // Gold spent this turn on old zone 1 would otherwise fall on the new zone 1, land of another name.
    g.Insert("Zone", {{"ZoneKey", 1}, {"Name", "Fenn"}});
    g.Insert("Influence", {{"InfluenceKey", 5}, {"KingdomKey", 3}, {"ZoneKey", 1}, {"Influence", 400}});
    AutoZone(g.session());
    // Zone 1 exists again, now as the new zone, while the 400 gold spent on old zone 1 is gone.
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Zone WHERE ZoneKey = 1").AsInt(), 1);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 0);
}

TEST_F(AutoZoneTest, ARiverPartsARegion) {
    g.SetHex(1, 1, {{"River", 2}});  // along the right side of (1, 1): (2, 1) is cut off from it
    g.SetHex(2, 0, {{"Terrain", 5}});
    g.SetHex(2, 2, {{"Terrain", 5}});
    g.SetHex(1, 2, {{"Terrain", 5}});
    g.SetHex(2, 3, {{"Terrain", 5}});
    // Given these hills, the test expects (1, 1) and (2, 1) in different zones, so the river side
    // does not join them.
    AutoZone(g.session());
    EXPECT_NE(g.db().Scalar("SELECT ZoneKey FROM Location WHERE X = 1 AND Y = 1").AsInt(),
              g.db().Scalar("SELECT ZoneKey FROM Location WHERE X = 2 AND Y = 1").AsInt());
}

TEST(AllocateZoneTest, TheKingdomTakesTheZoneAndItsHexes) {
    TempGame g;
    g.AddGame(3, 3);
    g.Insert("Zone", {{"ZoneKey", 2}});
    g.SetHex(1, 1, {{"ZoneKey", 2}});
    g.SetHex(2, 1, {{"ZoneKey", 2}});
    // The two pushed values fix the rolls behind the influence figures checked below. Both of the
    // zone's hexes must pass to kingdom 7 and be marked Changed.
    g.random().Push({0.5, 0.25});
    AllocateZone(g.db(), g.random(), 2, 7);
    auto zone = g.db().QueryRow("SELECT * FROM Zone");
    EXPECT_EQ(zone->Int("KingdomKey"), 7);
    EXPECT_EQ(zone->Int("InfluenceOwner"), 80);
    EXPECT_EQ(zone->Int("InfluenceChallenger"), 15);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Location WHERE KingdomKey = 7 AND Changed = TRUE").AsInt(),
              2);

    g.random().Push({0.5, 0.5});
    // After deallocation the zone's KingdomKey is 0, while all nine hexes of the 3 by 3 map carry
    // -1.
    DeallocateZone(g.db(), g.random(), 2);
    EXPECT_EQ(g.db().Scalar("SELECT KingdomKey FROM Zone").AsInt(), 0);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Location WHERE KingdomKey = -1").AsInt(), 9);
}

TEST(CreateCharacterSetTest, FourCharactersAtTheThroneWithTheirRates) {
    TempGame g;
    g.AddGame(3, 3);
    g.Insert("Race", {{"RaceKey", 1}, {"Alignment", 2}, {"Terrain", -1}, {"MoveInfantry", 2}});
    g.Insert("Kingdom", {{"KingdomKey", 3}, {"ThroneX", 2}, {"ThroneY", 1}, {"Alignment", 2}});
    // Characters come out in key order as types 0 to 3, each placed on the throne hex (2, 1) and
    // owned by kingdom 3, with its own movement rate.
    CreateCharacterSet(g.db(), g.random(), 3);
    auto rows = g.db().Query("SELECT * FROM Character ORDER BY CharacterKey");
    ASSERT_EQ(rows.size(), 4u);
    const char* names[] = {"Warrior", "Ranger", "Mage", "Leader"};
    const int rates[] = {12, 14, 10, 11};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].Text("Name"), names[i]);
        EXPECT_EQ(rows[i].Int("Type"), i);
        EXPECT_EQ(rows[i].Int("Movement"), rates[i]);
        EXPECT_EQ(rows[i].Int("X"), 2);
        EXPECT_EQ(rows[i].Int("Y"), 1);
        EXPECT_EQ(rows[i].Int("KingdomKey"), 3);
    }
}

TEST(ProduceStartPositionTest, TheStartHoldsTheWorldWithoutTroopsOneTurnEarlier) {
    TempGame g;
    g.AddGame(3, 3, 0, 4);
    g.Insert("Player", {{"PlayerKey", 1}, {"Name", "Aldric"}});
    g.Insert("Unit", {{"UnitKey", 1}});
    g.Insert("Character", {{"CharacterKey", 1}});
    g.Insert("Message", {{"KingdomFromKey", 1}});
    g.Insert("Preference", {{"User", -1}, {"Preference", 19}});
    // Start.dat is written to the current folder, so the test switches to the game folder and
    // closes the database before the call.
    test::ScopedCurrentPath here(g.Folder());
    g.db().Close();
    ASSERT_TRUE(ProduceStartPosition(g.session()));
    EXPECT_TRUE(g.db().IsOpen());
    // Only Start.dat is emptied of troops, characters, messages and preferences; the master
    // database is reopened afterwards and keeps its unit.
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Unit").AsInt(), 1);  // the master keeps its troops
    EXPECT_FALSE(std::filesystem::exists(g.Folder() / "start2.dat"));

    Db start;
    start.Open((g.Folder() / "Start.dat").string());
    // Start.dat keeps the map's nine hexes and flags its one player for refresh; start2.dat must
    // not be left behind.
    EXPECT_EQ(start.Scalar("SELECT Turn FROM Game").AsInt(), 3);
    for (const char* table : {"Unit", "Character", "Message", "Preference"})
        EXPECT_EQ(start.Scalar(std::string("SELECT COUNT(*) FROM ") + table).AsInt(), 0) << table;
    EXPECT_EQ(start.Scalar("SELECT COUNT(*) FROM Player WHERE Refresh = TRUE").AsInt(), 1);
    EXPECT_EQ(start.Scalar("SELECT COUNT(*) FROM Location").AsInt(), 9);
    EXPECT_EQ(g.ui().messages.back().text, "Game start position created in Start.dat");
}

TEST(ProduceStartPositionTest, AStartThatCannotBeWrittenIsReportedAsFailed) {
    TempGame g;
    g.AddGame(3, 3, 0, 4);
    test::ScopedCurrentPath here(g.Folder());
    // Start.dat cannot be written where a folder of that name stands.
    std::filesystem::create_directories(g.Folder() / "Start.dat" / "kept");
    g.db().Close();
    // On failure the master database is still reopened, a critical message is shown, and no
    // start2.dat remains.
    EXPECT_FALSE(ProduceStartPosition(g.session()));
    EXPECT_TRUE(g.db().IsOpen());
    ASSERT_FALSE(g.ui().messages.empty());
    EXPECT_EQ(g.ui().messages.back().text, kStartPositionFailed);
    EXPECT_EQ(g.ui().messages.back().icon, Icon::Critical);
    EXPECT_FALSE(std::filesystem::exists(g.Folder() / "start2.dat"));
}

}  // namespace
}  // namespace skar
