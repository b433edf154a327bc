// Painting hexes and making zones by hand, and the zone editor's storing rules.
#include "core/maintenance/map_editing.h"

#include <gtest/gtest.h>

#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempGame;

// Dereferences the row unchecked, so the hex must already exist.
Row Hex(TempGame& g, int x, int y) {
    return *g.db().QueryRow("SELECT * FROM Location WHERE X = ? AND Y = ?", x, y);
}

TEST(PaintHexTest, AHexIsAddedWhenFirstPaintedAndKeepsWhatTheOtherBrushesGaveIt) {
    TempGame g;
    // The Game row is inserted with no Location rows, so the first paint on (3, 2) has to create
    // the hex.
    g.db().Exec("INSERT INTO Game (ControlKey, Name, X, Y) VALUES (1, 'Blank', 29, 24)");
    PaintHex(g.db(), brush::kRiver, 3, 2, 2);
    ASSERT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Location").AsInt(), 1);
    Row added = Hex(g, 3, 2);
    // A hex created by a non-terrain brush gets terrain -1, zone 0 and no road, and keeps the
    // river bit that was painted.
    EXPECT_EQ(added.Int("Terrain"), -1);  // not painted yet, but its river is there
    EXPECT_EQ(added.Int("River"), 2);
    EXPECT_EQ(added.Int("ZoneKey"), 0);
    EXPECT_FALSE(added["Road"].AsBool());

    // Terrain, road and town are each painted on top without clearing the river, and the hex stays
    // a single row.
    PaintHex(g.db(), 7, 3, 2, 4);
    PaintHex(g.db(), brush::kRoad, 3, 2, 4);
    PaintHex(g.db(), brush::kTown, 3, 2, 4);
    Row painted = Hex(g, 3, 2);
    EXPECT_EQ(painted.Int("Terrain"), 7);
    EXPECT_EQ(painted.Int("River"), 2);
    EXPECT_TRUE(painted["Road"].AsBool());
    EXPECT_EQ(painted.Int("Building"), 1);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Location").AsInt(), 1);
}

TEST(PaintHexTest, EachToolSwitchesItsOwnBitOnAndOffAgain) {
    TempGame g;
    g.AddGame(6, 5, 0);
    // River starts as 1 | 32, sides 1 and 6. Side n toggles bit 1 << (n - 1): for example, side 2
    // turns 33 into 35, and a second paint turns it back to 33.
    g.SetHex(2, 2, {{"River", 1 | 32}, {"Building", 2}});
    for (int side = 1; side <= 6; ++side) {
        SCOPED_TRACE(side);
        const int64_t before = Hex(g, 2, 2).Int("River");
        PaintHex(g.db(), brush::kRiver, 2, 2, side);
        EXPECT_EQ(Hex(g, 2, 2).Int("River"), before ^ (1 << (side - 1)));
        PaintHex(g.db(), brush::kRiver, 2, 2, side);
        EXPECT_EQ(Hex(g, 2, 2).Int("River"), before);
    }
    PaintHex(g.db(), brush::kRiver, 2, 2, 2);  // the right side: the neighbour keeps its own sides
    // Only the painted hex changes; its right-hand neighbour's river stays 0.
    EXPECT_EQ(Hex(g, 3, 2).Int("River"), 0);
    PaintHex(g.db(), brush::kTown, 2, 2, 1);
    // The town brush toggles bit 1 alone, so Building goes from 2 to 3 and back to 2; painting the
    // road twice leaves it off, and terrain stays 0.
    EXPECT_EQ(Hex(g, 2, 2).Int("Building"), 3);  // the town bit only
    PaintHex(g.db(), brush::kTown, 2, 2, 1);
    EXPECT_EQ(Hex(g, 2, 2).Int("Building"), 2);
    PaintHex(g.db(), brush::kRoad, 2, 2, 1);
    PaintHex(g.db(), brush::kRoad, 2, 2, 1);
    EXPECT_FALSE(Hex(g, 2, 2)["Road"].AsBool());
    EXPECT_EQ(Hex(g, 2, 2).Int("Terrain"), 0);
}

TEST(InsertZoneTest, AHexBecomesAPeopledZoneNamedAfterItOnlyWhenTheMapHasIt) {
    TempGame g;
    g.AddGame(5, 5, 2);
    g.Insert("Race", {{"RaceKey", 1}, {"Alignment", 0}, {"Terrain", -1}});
    g.Insert("Race", {{"RaceKey", 2}, {"Alignment", 2}, {"Terrain", -1}});
    g.SetLastKey(9, 11);
    g.db().Exec("DELETE FROM Location WHERE X = 4 AND Y = 4");
    // A hex missing from Location yields 0 and no zone row.
    EXPECT_EQ(InsertZone(g.db(), g.random(), 4, 4), 0);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Zone").AsInt(), 0);

    // The key is one past the counter of 11, and the zone takes the hex's "x,y" name.
    const int32_t zone = InsertZone(g.db(), g.random(), 3, 1);
    EXPECT_EQ(zone, 12);
    auto row = g.db().QueryRow("SELECT * FROM Zone WHERE ZoneKey = 12");
    EXPECT_EQ(row->Text("Name"), "3,1");
    EXPECT_GT(row->Int("PopulationGood") + row->Int("PopulationEvil"), 0);
    EXPECT_EQ(Hex(g, 3, 1).Int("ZoneKey"), 12);
    ASSERT_EQ(ZoneHexList(g.db(), 12).size(), 1u);
}

TEST(StoreZoneTest, InfluenceIsKeptWithin0To100AndNumbersAreWhole) {
    TempGame g;
    g.Insert("Zone", {{"ZoneKey", 4}, {"Name", "Old"}, {"RaceKeyGood", 1}});
    // Fields in order: name, good and evil populations, good and evil race keys, owner and
    // challenger influence. Here 1200.5 rounds to 1200, 250 is clamped to 100, and -5 to 0.
    ZoneDetails zone{"  Fenmoor ", 1200.5, 31, 3, 5, 250, -5};
    StoreZone(g.db(), 4, zone);
    ZoneDetails stored = *ReadZone(g.db(), 4);
    EXPECT_EQ(stored.name, "Fenmoor");
    EXPECT_EQ(stored.populationGood, 1200);  // halves to even
    EXPECT_EQ(stored.populationEvil, 31);
    EXPECT_EQ(stored.raceKeyGood, 3);
    EXPECT_EQ(stored.raceKeyEvil, 5);
    EXPECT_EQ(stored.influenceOwner, 100);
    EXPECT_EQ(stored.influenceChallenger, 0);

    // A number no column holds is left out; the other fields are stored.
    StoreZone(g.db(), 4, {"Marsh", 1e12, 7, 3, 5, 50, 20});
    stored = *ReadZone(g.db(), 4);
    EXPECT_EQ(stored.name, "Marsh");
    EXPECT_EQ(stored.populationGood, 1200);
    EXPECT_EQ(stored.populationEvil, 7);
    // An unknown zone reads back as an empty optional.
    EXPECT_FALSE(ReadZone(g.db(), 5).has_value());
}

}  // namespace
}  // namespace skar
