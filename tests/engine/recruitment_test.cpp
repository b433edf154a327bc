#include <gtest/gtest.h>

#include <string>

#include "core/database/code_tables.h"
#include "core/engine/engine.h"
#include "core/engine/recruitment.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

using test::TempGame;

// A 6 x 6 map; zone z holds the hexes (0..3, 2z - 2) unless a test says otherwise.
class RecruitmentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.AddGame(6, 6);
        e.CurrentTurn = 1;
        e.CurrentStep() = 22;
        game.SetLastKey(4, 100);
    }
    void AddZone(int key, int kingdom, const test::Fields& fields) {
        test::Fields all = {{"ZoneKey", key}, {"KingdomKey", kingdom}};
        all.insert(all.end(), fields.begin(), fields.end());
        game.Insert("Zone", all);
        game.db().Exec("UPDATE Location SET ZoneKey = ?, KingdomKey = ? WHERE Y = ? AND X < 4", key, kingdom,
                       2 * key - 2);
    }
    void AddRecruiter(int key, int kingdom, int type, int x, int y) {
        test::AddCharacter(game, key,
                           {{"KingdomKey", kingdom}, {"Type", type}, {"X", x}, {"Y", y}, {"Order2", 10}});
    }
    Row Zone(int key) { return *game.db().QueryRow("SELECT * FROM Zone WHERE ZoneKey = ?", key); }
    std::optional<Row> Unit(int key) {
        return game.db().QueryRow("SELECT * FROM Unit WHERE UnitKey = ?", key);
    }
    std::string News(int kingdom) {
        return game.db()
            .Scalar("SELECT Message FROM Message WHERE KingdomToKey = ? AND KingdomFromKey = 0", kingdom)
            .AsText();
    }
    TempGame game;
    Engine e{game.session()};
};

TEST_F(RecruitmentTest, WaitingZonesCountUpWithAPenaltyOnTheirChance) {
    game.Insert("Kingdom", {{"KingdomKey", 1}, {"Alignment", 0}, {"Religion", 1}});
    // Owner 50 against 0 gives 5, the leader 40, religion 5.
    AddZone(1, 1, {{"UnitKey", -3}, {"MilitiaKey", -3}, {"InfluenceOwner", 50}, {"PopulationGood", 1000}});
    AddRecruiter(1, 1, 3, 0, 0);
    game.SetHex(1, 0, {{"Terrain", 22}});
    // Each draw sits exactly on the chance, which must beat it: at -2 the penalty is 10 x (-3), at -1 it is
    // 10 x (-2), at 0 there is none.
    game.random().Push({0.20, 0.30, 0.50});

    for (int64_t expected : {-2, -1, 0}) {
        DoProductionUnitActivate(e);
        DoProductionMilitiaActivate(e);
        EXPECT_EQ(Zone(1).Int("UnitKey"), expected);
        EXPECT_EQ(Zone(1).Int("MilitiaKey"), expected);
    }
    EXPECT_EQ(game.random().Remaining(), 0u);
    EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Unit").AsInt(), 0);
    EXPECT_EQ(e.log.ErrorCount(), 0);
}

TEST_F(RecruitmentTest, RecruitOrderRaisesTheAskedTypeWithTheRecruitersInfluence) {
    game.Insert("Race", {{"RaceKey", 1}, {"Alignment", 0}, {"Attack", 3}, {"Defence", 4}, {"MoveNavy", 2}});
    game.Insert("Kingdom", {{"KingdomKey", 1}, {"Alignment", 0}, {"Gold", 1000}});
    AddZone(1, 1,
            {{"InfluenceOwner", 60},
             {"InfluenceChallenger", 20},
             {"PopulationGood", 1000},
             {"PopulationEvil", 500},
             {"RaceKeyGood", 1},
             {"RaceKeyEvil", 2}});
    game.SetHex(2, 0, {{"River", 4}});
    AddZone(2, 1, {{"UnitKey", -2}, {"InfluenceOwner", 100}});  // another zone: left alone
    AddRecruiter(1, 1, 3, 1, 0);
    game.Insert("Influence", {{"InfluenceKey", 1}, {"ZoneKey", 1}, {"KingdomKey", 1}, {"Influence", 400}});
    game.random().Push(0.5);

    DoProductionUnitActivate(e, 1, 1, 3);

    // Chance 4 + (40 + 5 x sqrt(400 / 4)) = 94; a fraction of 94^0.25 x 0.15 raises 467 of 1000, 280 of them
    // as sea-going men, a tenth of whom make the crew.
    auto unit = Unit(101);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Text("Name"), "(New) Sea going");
    EXPECT_EQ(unit->Int("TroopType"), 3);
    EXPECT_EQ(unit->Int("Number"), 28);
    EXPECT_EQ(unit->Int("Attack"), 3);
    EXPECT_EQ(unit->Int("Defence"), 40);
    EXPECT_EQ(unit->Int("Movement"), 18);
    EXPECT_EQ(unit->Int("KingdomKey"), 1);
    EXPECT_EQ(unit->Int("RaceKey"), 1);
    EXPECT_EQ(unit->Int("Order"), 1);
    EXPECT_EQ(unit->Int("X"), 2);  // on the river
    EXPECT_EQ(unit->Int("Y"), 0);
    EXPECT_EQ(News(1), "A new unit awaits your orders at 2,0");
    Row zone = Zone(1);
    EXPECT_EQ(zone.Int("UnitKey"), 101);
    EXPECT_EQ(zone.Int("PopulationGood"), 720);
    EXPECT_EQ(zone.Int("PopulationEvil"), 500);
    EXPECT_EQ(game.db().Scalar("SELECT Gold FROM Kingdom").AsInt(), 600);
    EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 0);
    EXPECT_EQ(Zone(2).Int("UnitKey"), -2);
    EXPECT_EQ(game.random().Remaining(), 0u);
    EXPECT_EQ(e.log.ErrorCount(), 0);
}

TEST_F(RecruitmentTest, TypeTheRaceCannotFieldFallsBackUnscaledAndZonesWithoutHexesGo) {
    // A neutral kingdom; the race fields foot troops only.
    game.Insert("Race", {{"RaceKey", 1},
                         {"Alignment", 1},
                         {"Attack", 2},
                         {"Defence", 2},
                         {"MoveCavalry", -99},
                         {"MoveNavy", -99},
                         {"MoveAir", -99}});
    game.Insert("Kingdom", {{"KingdomKey", 1}, {"Alignment", 1}});
    AddZone(1, 1,
            {{"InfluenceOwner", 30},
             {"InfluenceChallenger", 20},
             {"PopulationGood", 1000},
             {"PopulationEvil", 800},
             {"RaceKeyGood", 1},
             {"RaceKeyEvil", 2}});
    AddRecruiter(1, 1, 0, 3, 0);
    game.Insert("Zone", {{"ZoneKey", 9}, {"KingdomKey", 1}, {"InfluenceOwner", 100}});
    // Chance 1 + 20 = 21; the good people answer (0.3); 21^0.25 x 0.15 of 1000 is 321.
    game.random().Push({0.2, 0.3, 0.05});

    DoProductionUnitActivate(e, 1, 1, 2);
    DoProductionUnitActivate(e, 1, 9, 0);

    auto unit = Unit(101);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Int("TroopType"), 1);
    EXPECT_EQ(unit->Int("Number"), 321);
    EXPECT_EQ(unit->Int("Attack"), 2);
    EXPECT_EQ(unit->Int("X"), 0);
    // Half of 321 from each people, rounded half to even.
    EXPECT_EQ(Zone(1).Int("PopulationGood"), 840);
    EXPECT_EQ(Zone(1).Int("PopulationEvil"), 640);
    EXPECT_FALSE(game.db().QueryRow("SELECT * FROM Zone WHERE ZoneKey = 9"));
    EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Unit").AsInt(), 1);
    EXPECT_EQ(game.random().Remaining(), 0u);
    EXPECT_EQ(e.log.ErrorCount(), 0);
}

// Each zone's top row leads with another hex than its leftmost column, and the map is written column by
// column: zone 1's first hex is (1, 5); zone 2's first hex by the water is the lake at (3, 1), not the river
// at (5, 0).
TEST_F(RecruitmentTest, NewUnitsStandOnTheZonesFirstHexInRecordOrder) {
    game.Insert("Race", {{"RaceKey", 1}, {"Alignment", 0}, {"Attack", 1}, {"Defence", 1}});
    game.Insert("Kingdom", {{"KingdomKey", 1}, {"Alignment", 0}});
    for (int zone : {1, 2}) {
        game.Insert("Zone", {{"ZoneKey", zone},
                             {"KingdomKey", 1},
                             {"InfluenceOwner", 100},
                             {"PopulationGood", 1000},
                             {"RaceKeyGood", 1}});
    }
    game.db().Exec("UPDATE Location SET ZoneKey = 1 WHERE (Y = 4 AND X IN (2, 3)) OR (Y = 5 AND X = 1)");
    game.db().Exec("UPDATE Location SET ZoneKey = 2 WHERE (Y = 0 AND X IN (4, 5)) OR (Y = 1 AND X = 3)");
    game.SetHex(5, 0, {{"River", 8}});
    game.SetHex(3, 1, {{"Terrain", terrain::kLake}});
    game.random().Push({0.0, 0.0});

    DoProductionUnitActivate(e, 1, 1, trooptype::kFoot);
    DoProductionUnitActivate(e, 1, 2, trooptype::kSeaGoing);

    auto foot = Unit(101);
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->Int("X"), 1);
    EXPECT_EQ(foot->Int("Y"), 5);
    auto ships = Unit(102);
    ASSERT_TRUE(ships);
    EXPECT_EQ(ships->Int("X"), 3);
    EXPECT_EQ(ships->Int("Y"), 1);
    EXPECT_EQ(News(1), "A new unit awaits your orders at 1,5\r\nA new unit awaits your orders at 3,1");
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

TEST_F(RecruitmentTest, CitiesRaiseMilitiaAndALeaderMakesItCertain) {
    game.Insert("Race",
                {{"RaceKey", 2}, {"Alignment", 2}, {"Attack", 5}, {"Defence", 6}, {"MoveMilitia", 1}});
    game.Insert("Kingdom", {{"KingdomKey", 2}, {"Alignment", 2}});
    AddZone(1, 2, {{"PopulationEvil", 1000}, {"RaceKeyEvil", 2}, {"UnitKey", 7}});
    game.SetHex(1, 0, {{"Terrain", 22}});
    game.SetHex(3, 0, {{"Terrain", 22}});
    AddRecruiter(1, 2, 3, 0, 0);
    AddZone(2, 2, {{"PopulationEvil", 1000}, {"MilitiaKey", 5}});  // has its militia
    game.SetHex(0, 2, {{"Terrain", 22}});
    AddZone(3, 2, {{"PopulationEvil", 1000}});  // no recruiter: 30 %
    game.SetHex(0, 4, {{"Terrain", 22}});
    game.random().Push({0.99, 0.99, 0.30});

    DoProductionMilitiaActivate(e);

    // Two cities in zone 1: a fifth of the evil people each time, doubled in the ranks.
    auto first = Unit(101);
    auto second = Unit(102);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Text("Name"), "(New Militia)");
    EXPECT_EQ(first->Int("Number"), 400);
    EXPECT_EQ(first->Int("X"), 1);
    EXPECT_EQ(first->Int("TroopType"), 0);
    EXPECT_EQ(first->Int("Attack"), 5);
    EXPECT_EQ(first->Int("Defence"), 6);
    EXPECT_EQ(first->Int("Movement"), 4);
    EXPECT_EQ(first->Int("Order"), 1);
    EXPECT_EQ(second->Int("Number"), 320);
    EXPECT_EQ(second->Int("X"), 3);
    EXPECT_EQ(Zone(1).Int("MilitiaKey"), 102);
    EXPECT_EQ(Zone(1).Int("PopulationEvil"), 640);
    EXPECT_EQ(Zone(3).Int("MilitiaKey"), 0);
    EXPECT_EQ(News(2),
              "A new militia has been raised to defend the city at 1,0\r\n"
              "A new militia has been raised to defend the city at 3,0");
    EXPECT_EQ(game.random().Remaining(), 0u);
    EXPECT_EQ(e.log.ErrorCount(), 0);
}

TEST_F(RecruitmentTest, GarrisonsAreReinforcedFromThePeopleOfTheirKingdomsAlignment) {
    game.Insert("Kingdom", {{"KingdomKey", 1}, {"Alignment", 0}, {"Religion", 2}});
    game.Insert("Kingdom", {{"KingdomKey", 2}, {"Alignment", 2}});
    game.Insert("Kingdom", {{"KingdomKey", 3}, {"Alignment", 1}});
    // Good: foot garrison; chance (60 - 20) / 4 + 10 = 20.
    AddZone(1, 1,
            {{"UnitKey", 11},
             {"InfluenceOwner", 60},
             {"InfluenceChallenger", 20},
             {"PopulationGood", 1000},
             {"PopulationEvil", 1000}});
    game.Insert("Unit", {{"UnitKey", 11}, {"TroopType", 1}, {"Number", 100}});
    // Evil: mounted garrison takes half; a zone whose chance is held up at 10 misses on 0.1.
    AddZone(2, 2, {{"UnitKey", 21}, {"PopulationEvil", 1000}});
    game.Insert("Unit", {{"UnitKey", 21}, {"TroopType", 2}, {"Number", 10}});
    AddZone(3, 2, {{"UnitKey", 22}, {"InfluenceChallenger", 80}, {"PopulationEvil", 1000}});
    game.Insert("Unit", {{"UnitKey", 22}, {"TroopType", 2}, {"Number", 10}});
    // Neutral: the garrison is dead, the militia gets twice the recruits; both peoples pay in full.
    AddZone(4, 3, {{"UnitKey", 31}, {"MilitiaKey", 32}, {"PopulationGood", 1000}, {"PopulationEvil", 600}});
    game.Insert("Unit", {{"UnitKey", 31}, {"TroopType", 1}, {"Number", 0}});
    game.Insert("Unit", {{"UnitKey", 32}, {"TroopType", 0}, {"Number", 30}});
    // Neutral: garrison and militia both dead; nothing happens.
    AddZone(5, 3, {{"UnitKey", 33}, {"MilitiaKey", 34}, {"PopulationGood", 1000}, {"PopulationEvil", 1000}});
    game.Insert("Unit", {{"UnitKey", 33}, {"TroopType", 1}, {"Number", 0}});
    game.Insert("Unit", {{"UnitKey", 34}, {"TroopType", 0}, {"Number", 0}});
    game.random().Push({0.19, 0.09, 0.10, 0.0, 0.0});

    DoProductionUnitReinforce(e);

    auto number = [&](int key) { return Unit(key)->Int("Number"); };
    auto report = [&](int key) {
        return game.db()
            .Scalar("SELECT Report FROM Report WHERE TroopKey = ? AND TroopType = 0", key)
            .AsText();
    };
    EXPECT_EQ(number(11), 150);
    EXPECT_EQ(report(11), "We have been sent reinforcments. 50 new troops have swelled our ranks.");
    EXPECT_EQ(Zone(1).Int("PopulationGood"), 950);
    EXPECT_EQ(Zone(1).Int("PopulationEvil"), 1000);
    EXPECT_EQ(number(21), 35);
    EXPECT_EQ(report(21), "We have been sent reinforcments. 25 new troops have swelled our ranks.");
    EXPECT_EQ(Zone(2).Int("PopulationEvil"), 950);
    EXPECT_EQ(number(22), 10);
    EXPECT_EQ(Zone(3).Int("PopulationEvil"), 1000);
    EXPECT_EQ(number(31), 0);
    EXPECT_EQ(number(32), 30 + 80);
    EXPECT_EQ(Zone(4).Int("PopulationGood"), 960);
    EXPECT_EQ(Zone(4).Int("PopulationEvil"), 560);
    EXPECT_EQ(Zone(5).Int("PopulationGood"), 1000);
    EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Report").AsInt(), 3);
    EXPECT_EQ(game.random().Remaining(), 0u);
    EXPECT_EQ(e.log.ErrorCount(), 0);
}

// A neutral kingdom takes from both peoples what it raised from one (a levy) or from both (recruits); a
// people smaller than its share is used up, and never counts below nobody.
TEST_F(RecruitmentTest, APeopleSmallerThanItsShareIsUsedUpNotDrivenBelowNobody) {
    game.Insert("Race", {{"RaceKey", 1}, {"Alignment", 1}, {"Attack", 1}, {"Defence", 1}});
    game.Insert("Kingdom", {{"KingdomKey", 1}, {"Alignment", 1}});
    // Zone 1: a foot garrison gains 0.025 x 10000 + 0.025 x 100 = 252 (half to even) from each people.
    AddZone(1, 1, {{"UnitKey", 11}, {"PopulationGood", 10000}, {"PopulationEvil", 100}});
    game.Insert("Unit", {{"UnitKey", 11}, {"TroopType", 1}, {"Number", 100}});
    // Zone 2: its city raises a militia of 0.2 x 10000 good men, half of them paid by each people.
    AddZone(2, 1, {{"PopulationGood", 10000}, {"PopulationEvil", 100}, {"RaceKeyGood", 1}});
    game.SetHex(1, 2, {{"Terrain", 22}});
    game.random().Push({0.0, 0.0, 0.0});  // the reinforcement; the militia, then its good people

    DoProductionUnitReinforce(e);
    DoProductionMilitiaActivate(e);

    EXPECT_EQ(Unit(11)->Int("Number"), 352);
    EXPECT_EQ(Zone(1).Int("PopulationGood"), 9748);
    EXPECT_EQ(Zone(1).Int("PopulationEvil"), 0);
    EXPECT_EQ(Unit(101)->Int("Number"), 4000);
    EXPECT_EQ(Zone(2).Int("PopulationGood"), 9000);
    EXPECT_EQ(Zone(2).Int("PopulationEvil"), 0);
    EXPECT_EQ(game.random().Remaining(), 0u);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

}  // namespace
}  // namespace skar
