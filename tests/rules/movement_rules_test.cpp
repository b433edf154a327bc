/*
 * Tests the movement rules: the terrain cost table by troop type, base movement, race-adjusted
 * allowances, character movement rates, and the cost of entering one hex from another. The hex
 * entry tests read a CMap and a CRace loaded once in SetUp, after every row is written, so rows
 * changed after loading are not seen. Costs of -1 mark moves that are not allowed.
 */
#include "core/rules/movement_rules.h"

#include <gtest/gtest.h>

#include "core/common/errors.h"
#include "core/database/code_tables.h"
#include "core/rules/map.h"
#include "core/rules/race.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

TEST(MovementRulesTest, TerrainMoveCostTable) {
    struct Case {
        int16_t terrain, troopType, cost;
    } cases[] = {
        {0, 1, 1},
        {27, 2, 1},
        {0, 3, 16},
        {16, 2, 2},
        {3, 3, 48},
        {25, 1, 2},
        {24, 3, 64},
        {28, 2, 4},
        {11, 1, -1},
        {14, 3, 1},
        {11, -1, 1},
        {12, 2, 4},
        {12, 3, 2},
        {18, 3, 16},
        {19, -1, 2},
        {20, 1, 1},
        {20, 2, 2},
        {20, 3, 0},
        {20, -1, 0},
        {21, 3, 8},
        {29, 4, 2},
        {22, 3, 1},
        {23, 4, 2},
        {23, -1, 8},
        {23, 2, -1},
        {-1, 1, 0},
        {30, -1, 0},
        {0, 0, -1},
        {22, 0, -1},
        {23, 0, -1},  // militia never moves
                      // by route
        {22, 7, 1},
        {21, 7, 1},
        {29, 7, 1},
        {23, 7, -1},
        {0, 7, 0},
        {11, -2, 0},  // other troop types
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerrainMoveCost(c.terrain, c.troopType), c.cost) << c.terrain << "/" << c.troopType;
    // Type 0 has a base of 3 and type 4 a base of 20; type 5 has none.
    EXPECT_EQ(BaseMovement(0), 3);
    EXPECT_EQ(BaseMovement(4), 20);
    EXPECT_EQ(BaseMovement(5), 0);
}

TEST(MovementRulesTest, MovementAllowanceAddsTheRaceAdjustmentAndNeverGoesNegative) {
    test::TempGame g;
    g.Insert("Race", {{"RaceKey", 1},
                      {"MoveMilitia", 1},
                      {"MoveInfantry", -6},
                      {"MoveCavalry", -99},
                      {"MoveNavy", 0},
                      {"MoveAir", 3}});
    struct Case {
        int16_t troopType, rate;
    } cases[] = {{0, 4}, {1, 0}, {2, 0}, {3, 16}, {4, 23}, {5, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MovementAllowance(g.session(), c.troopType, 1), c.rate) << c.troopType;

    // Type 5 reads no race column, so the missing race 99 raises no message here.
    EXPECT_EQ(MovementAllowance(g.session(), 5, 99), 0);  // no race read for a type without a column
    EXPECT_TRUE(g.ui().messages.empty());
    // Type 1 does read the race, so race 99 gives 0 and one critical message whose text is
    // compared exactly.
    EXPECT_EQ(MovementAllowance(g.session(), 1, 99), 0);
    ASSERT_EQ(g.ui().messages.size(), 1u);
    EXPECT_EQ(g.ui().messages[0].text, "No race forund for key 99");
    EXPECT_EQ(g.ui().messages[0].icon, Icon::Critical);
}

TEST(MovementRulesTest, CharacterRateTakesTheFirstPositiveAdjustment) {
    test::TempGame g;
    // Adds a race row with the four adjustments that CharacterMovementRate reads, given in the
    // order they are tried.
    auto race = [&](int key, int infantry, int cavalry, int air, int navy) {
        g.Insert("Race", {{"RaceKey", key},
                          {"MoveInfantry", infantry},
                          {"MoveCavalry", cavalry},
                          {"MoveAir", air},
                          {"MoveNavy", navy}});
    };
    race(1, 2, 5, 5, 5);
    race(2, -10, -10, 1, 5);  // air before navy
    race(3, -10, -10, -10, 5);
    race(4, -20, -20, -20, -20);
    race(5, -10, 3, 0, 0);
    struct Case {
        int16_t type;
        int32_t race;
        CharacterBases bases;
        int16_t rate;
    } cases[] = {
        {charactertype::kWarrior, 1, CharacterBases::Production, 12},
        {charactertype::kWarrior, 2, CharacterBases::Production, 11},
        {charactertype::kWarrior, 3, CharacterBases::Production, 15},
        {charactertype::kWarrior, 4, CharacterBases::Production, 10},
        {charactertype::kWarrior, 5, CharacterBases::Production, 13},
        {charactertype::kWarrior, 99, CharacterBases::Production, 10},  // no race: the base
        {charactertype::kMage, 1, CharacterBases::Administrator, 10},
        {charactertype::kLeader, 1, CharacterBases::Production, 11},
        {charactertype::kRanger, 1, CharacterBases::Production, 20},
        {charactertype::kRanger, 1, CharacterBases::Administrator, 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharacterMovementRate(g.db(), c.type, c.race, c.bases), c.rate) << c.type << "/" << c.race;
}

// An 8 x 8 map of Plain: a river on one bank between (2, 2) and (3, 2) and on both banks between (2, 4) and
// (3, 4); a road at (4, 6) beside a town at (5, 6); a Lake at (6, 0) beside a river hex at (7, 0).
class HexEntryCostTest : public ::testing::Test {
  protected:
    // The hexes and races are written first and only then is each table loaded, because both keep
    // what they read at loading time.
    void SetUp() override {
        g.AddGame(8, 8);
        // River value 2 is side 2 of (2, 2), the side facing (3, 2); (2, 4) and (3, 4) each record
        // their common side, giving two banks.
        g.SetHex(2, 2, {{"River", 2}});
        g.SetHex(2, 4, {{"River", 2}});
        g.SetHex(3, 4, {{"River", 16}});
        g.SetHex(4, 6, {{"Road", true}});
        g.SetHex(5, 6, {{"Building", 1}});
        g.SetHex(6, 0, {{"Terrain", terrain::kLake}});
        g.SetHex(7, 0, {{"River", 4}});
        // Race keys run 1 to 3 only, so any race key above 3 lies outside the loaded table.
        g.Insert("Race", {{"RaceKey", 1}, {"Terrain", terrainclass::kForest}});
        g.Insert("Race", {{"RaceKey", 2}, {"Terrain", terrainclass::kPlain}});
        g.Insert("Race", {{"RaceKey", 3}, {"Terrain", terrainclass::kDesert}});
        map.Load(g.session());
        races.Load(g.db());
    }
    test::TempGame g;
    CMap map;
    CRace races;
};

TEST_F(HexEntryCostTest, TerrainRiversRoadsHomeAndFlight) {
    // Each troop is given as whether it is a character, its troop type, its race key and whether
    // it flies.
    MovingTroop foot{false, trooptype::kFoot, 3, false};
    MovingTroop mounted{false, trooptype::kMounted, 3, false};
    MovingTroop sea{false, trooptype::kSeaGoing, 3, false};
    MovingTroop air{false, trooptype::kAirborn, 3, false};
    MovingTroop militia{false, trooptype::kMilitia, 3, false};
    MovingTroop character{true, 0, 3, false};
    MovingTroop flyingFoot{false, trooptype::kFoot, 3, true};
    MovingTroop forestFoot{false, trooptype::kFoot, 1, false};
    MovingTroop forestMounted{false, trooptype::kMounted, 1, false};
    MovingTroop forestAir{false, trooptype::kAirborn, 1, false};
    MovingTroop plainMilitia{false, trooptype::kMilitia, 2, false};

    struct Case {
        const char* what;
        MovingTroop troop;
        int x1, y1, x2, y2;
        // The cost uses this terrain, not the map's terrain, so a Plain hex can be entered as if
        // it were forest or chasm.
        int16_t terrain;  // as recorded in the waypoint
        int16_t cost;
    } cases[] = {
        {"mounted into old forest across one bank", mounted, 2, 2, 3, 2, 2, 5},
        {"the same, crossing back", mounted, 3, 2, 2, 2, 2, 5},
        {"mounted into old forest by road", mounted, 4, 6, 5, 6, 2, 1},
        {"foot across both banks", foot, 2, 4, 3, 4, 0, 3},
        {"foot into a lake", foot, 0, 0, 1, 0, 10, -1},
        {"flying foot into a lake", flyingFoot, 0, 0, 1, 0, 10, 1},
        {"character into an ocean", character, 0, 0, 1, 0, 11, 1},
        {"character pays no river", character, 2, 4, 3, 4, 0, 1},
        {"character into mountain by road", character, 4, 6, 5, 6, 6, 1},
        {"sea going into plain", sea, 0, 0, 1, 0, 0, 16},
        {"sea going by road", sea, 4, 6, 5, 6, 0, 8},
        {"sea going along watered hexes", sea, 6, 0, 7, 0, 0, 1},
        {"airborn into chasm", air, 0, 0, 1, 0, 23, 2},
        {"foot into chasm", foot, 0, 0, 1, 0, 23, -1},
        {"character into chasm", character, 0, 0, 1, 0, 23, 8},
        {"forest foot into jungle", forestFoot, 0, 0, 1, 0, 4, 1},
        {"forest mounted into jungle", forestMounted, 0, 0, 1, 0, 4, 1},
        {"forest airborn into jungle", forestAir, 0, 0, 1, 0, 4, 2},
        {"forest foot home across a river", forestFoot, 2, 2, 3, 2, 4, 2},
        {"militia into plain", militia, 0, 0, 1, 0, 0, -1},
        {"militia across a river", militia, 2, 4, 3, 4, 0, -1},
        {"militia on its race's home terrain", plainMilitia, 0, 0, 1, 0, 0, -1},
        // A hex that is not next to the troop is not entered in one move, flying or by road (a waypoint
        // far away: the next hex of a trail after its troop was teleported).
        {"foot to a hex three columns away", foot, 0, 0, 3, 0, 0, -1},
        {"character to a hex two rows away", character, 0, 0, 0, 2, 0, -1},
        {"flying foot to a hex far away", flyingFoot, 0, 0, 6, 6, 0, -1},
        {"sea going along a road far away", sea, 4, 6, 7, 0, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexEntryCost(map, races, c.troop, c.x1, c.y1, c.x2, c.y2, c.terrain), c.cost) << c.what;
}

TEST_F(HexEntryCostTest, RaceBeyondTheTableIsAFault) {
    // Race 9 lies beyond the loaded keys 1 to 3, so the lookup must raise a subscript fault; FAIL
    // runs only if nothing is thrown.
    MovingTroop stranger{false, trooptype::kFoot, 9, false};
    try {
        HexEntryCost(map, races, stranger, 0, 0, 1, 0, terrain::kPlain);
        FAIL() << "no fault";
    } catch (const RuntimeFault& f) {
        EXPECT_EQ(f.Number(), fault::kSubscript);
    }
}

}  // namespace
}  // namespace skar
