#include "core/rules/race.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/common/errors.h"
#include "core/database/code_tables.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

int FaultNumber(const std::function<void()>& work) {
    try {
        work();
    } catch (const RuntimeFault& f) {
        return f.Number();
    }
    return 0;
}

TEST(CRaceTest, HomeTerrainComparesTheTerrainClass) {
    test::TempGame g;
    g.Insert("Race", {{"RaceKey", 1}, {"Terrain", terrainclass::kForest}});
    g.Insert("Race", {{"RaceKey", 3}, {"Terrain", terrainclass::kMountain}});
    CRace races;
    races.Load(g.db());
    EXPECT_TRUE(races.HomeTerrain(terrain::kJungle, 1));
    EXPECT_FALSE(races.HomeTerrain(terrain::kPlain, 1));
    EXPECT_TRUE(races.HomeTerrain(terrain::kVolcano, 3));
    EXPECT_TRUE(races.HomeTerrain(terrain::kTown, 2));  // no race 2: class 0, like a town
    EXPECT_FALSE(races.HomeTerrain(terrain::kPlain, 2));
    EXPECT_EQ(FaultNumber([&] { races.HomeTerrain(terrain::kPlain, 4); }), fault::kSubscript);
    EXPECT_EQ(FaultNumber([&] { races.HomeTerrain(terrain::kPlain, -1); }), fault::kSubscript);

    g.db().Exec("UPDATE Race SET Terrain = 1 WHERE RaceKey = 1");
    EXPECT_TRUE(races.HomeTerrain(terrain::kJungle, 1));  // a snapshot until loaded again
    races.Load(g.db());
    EXPECT_TRUE(races.HomeTerrain(terrain::kPlain, 1));
}

// Only a hand-edited database holds race keys like these: the homes still fit in memory, and a key beyond
// 32 bits, which no troop can name, is home nowhere.
TEST(CRaceTest, HugeRaceKeysNeedNoHugeTable) {
    test::TempGame g;
    g.Insert("Race", {{"RaceKey", 1}, {"Terrain", terrainclass::kForest}});
    g.Insert("Race", {{"RaceKey", INT32_MAX}, {"Terrain", terrainclass::kMountain}});
    g.Insert("Race", {{"RaceKey", int64_t{5000000000}}, {"Terrain", terrainclass::kPlain}});
    CRace races;
    races.Load(g.db());
    EXPECT_TRUE(races.HomeTerrain(terrain::kJungle, 1));
    EXPECT_TRUE(races.HomeTerrain(terrain::kVolcano, INT32_MAX));
    EXPECT_TRUE(races.Knows(1000000));
    EXPECT_TRUE(races.HomeTerrain(terrain::kTown, 1000000));  // no such race: class 0
    EXPECT_FALSE(races.HomeTerrain(terrain::kPlain, 1000000));
}

TEST(CEncounterTest, ReactionsFromTheTableWithNeutralDefault) {
    test::TempGame g;
    for (int k = 1; k <= 3; ++k)
        g.Insert("Kingdom", {{"KingdomKey", k}});
    test::SetReaction(g, 1, 2, 5);
    test::SetReaction(g, 3, 3, 4);
    test::SetReaction(g, 2, 7, 4);  // gone kingdom
    test::SetReaction(g, 0, 1, 5);
    CEncounter encounters;
    encounters.Load(g.db());
    struct Case {
        int32_t from, to;
        int16_t reaction;
    } cases[] = {
        {1, 2, 5}, {2, 1, 2}, {1, 3, 2},  {3, 3, 0},  // a kingdom is its own ally whatever a row says
        {1, 0, 2}, {0, 1, 2}, {-1, 2, 2}, {9, 9, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encounters.EncounterReaction(c.from, c.to), c.reaction) << c.from << "->" << c.to;
    EXPECT_EQ(FaultNumber([&] { encounters.EncounterReaction(4, 1); }), fault::kSubscript);
    EXPECT_EQ(FaultNumber([&] { encounters.EncounterReaction(1, 4); }), fault::kSubscript);
}

// Only a hand-edited database holds kingdom keys like these: the table still fits in memory, and a key
// beyond 32 bits, or a response beyond 16, is reported once the rest of the table is in place.
TEST(CEncounterTest, HugeKingdomKeysNeedNoHugeTable) {
    test::TempGame g;
    g.Insert("Kingdom", {{"KingdomKey", 1}});
    g.Insert("Kingdom", {{"KingdomKey", INT32_MAX}});
    test::SetReaction(g, 1, INT32_MAX, 4);
    CEncounter encounters;
    encounters.Load(g.db());
    EXPECT_EQ(encounters.EncounterReaction(1, INT32_MAX), 4);
    EXPECT_EQ(encounters.EncounterReaction(INT32_MAX, 1), 2);
    EXPECT_EQ(encounters.EncounterReaction(1, 1000000), 2);

    g.Insert("Kingdom", {{"KingdomKey", int64_t{5000000000}}});
    EXPECT_EQ(FaultNumber([&] { encounters.Load(g.db()); }), fault::kOverflow);
    EXPECT_EQ(encounters.EncounterReaction(1, INT32_MAX), 4);

    // 65540 would read as 4 (Enemies) if it were cut to 16 bits; the pair stays neutral instead.
    g.db().Exec("DELETE FROM Kingdom WHERE KingdomKey = 5000000000");
    test::SetReaction(g, INT32_MAX, 1, 65540);
    EXPECT_EQ(FaultNumber([&] { encounters.Load(g.db()); }), fault::kOverflow);
    EXPECT_EQ(encounters.EncounterReaction(1, INT32_MAX), 4);
    EXPECT_EQ(encounters.EncounterReaction(INT32_MAX, 1), 2);
}

TEST(CanEngageTest, FlyersAreReachedOnlyByFlyers) {
    struct Case {
        int16_t a, b;
        bool flyA, flyB, engage;
    } cases[] = {
        {1, 4, false, false, false}, {4, 1, false, false, true},   {1, 1, false, true, false},
        {1, 1, true, true, true},    {1, 4, true, false, true},    {0, 3, false, false, true},
        {3, 2, true, false, true},   {4, 4, false, true, true},    {1, 5, true, false, false},
        {5, 1, true, false, false},  {-1, 1, false, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanEngage(c.a, c.b, c.flyA, c.flyB), c.engage)
            << c.a << "," << c.b << "," << c.flyA << "," << c.flyB;
}

}  // namespace
}  // namespace skar
