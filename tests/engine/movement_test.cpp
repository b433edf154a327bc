#include "core/engine/movement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/database/code_tables.h"
#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

using test::Fields;
using test::TempGame;

// A 6 x 5 map of Plain, turn 1 being processed; new waypoint keys start above those the tests insert.
class MovementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g.AddGame(6, 5);
        g.Insert("Race", {{"RaceKey", 1}, {"Name", "Men"}, {"Terrain", 9}});
        g.SetLastKey(7, 100);
        g.SetLastKey(8, 100);
        e.CurrentTurn = 1;
    }

    // Troops of Men at (1, 1) that move at every step; characters are mages.
    void AddUnit(int key, const Fields& extra) {
        test::AddUnit(g, key, test::WithDefaults({{"RaceKey", 1}, {"Movement", 21}}, extra));
    }
    void AddCharacter(int key, const Fields& extra) {
        test::AddCharacter(
            g, key,
            test::WithDefaults({{"RaceKey", 1}, {"Type", charactertype::kMage}, {"Movement", 21}}, extra));
    }
    void AddWaypoint(const char* table, int key, int owner, int x, int y, const Fields& extra = {}) {
        test::AddWaypoint(g, table, key, owner, x, y, extra);
    }
    std::string ReportOf(int type, int key) {
        return g.db()
            .Scalar("SELECT Report FROM Report WHERE TroopType = ? AND TroopKey = ? AND TurnNumber = 1", type,
                    key)
            .AsText();
    }
    int64_t Field(const char* sql, int key) { return g.db().Scalar(sql, key).AsInt(); }
    void Step(int step) {
        e.CurrentStep() = static_cast<int16_t>(step);
        MovementPhase(e);
    }

    TempGame g;
    Engine e{g.session()};
};

// Waypoints on the troop's own hex cost nothing, so each move tick reaches one: the reached rows show the
// steps at which the troop moved.
TEST_F(MovementTest, MoveModesAndFlyingDecideTheStepsOfMoving) {
    struct Case {
        int movement;
        int moveMode;
        bool fly;
        std::vector<int> steps;
    } cases[] = {
        {7, 0, false, {3, 6, 9, 12, 15, 18, 21}},
        {7, 2, false, {5, 10, 15, 21}},      // half of 7 is 3.5, rounded to 4
        {10, 2, false, {4, 8, 12, 16, 21}},  // 5
        {10, 4, false, {10, 21}},            // a quarter of 10 is 2.5, rounded to 2
        {14, 4, false, {5, 10, 15, 21}},     // 3.5, rounded to 4
        {21, 1, false, {}},
        {21, 3, false, {}},
        {21, 5, false, {}},
        {7, 9, false, {3, 6, 9, 12, 15, 18, 21}},  // an unknown mode goes at the normal rate
        {21, 1, true, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {0, 5, true, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
    };
    int key = 0;
    for (const auto& c : cases) {
        ++key;
        AddCharacter(key, {{"Movement", c.movement}, {"MoveMode", c.moveMode}, {"Fly", c.fly}});
        for (int i = 0; i < 21; ++i)
            AddWaypoint("CharacterOrder", key * 100 + i, key, 1, 1);
    }
    std::vector<std::vector<int>> moved(key + 1);
    for (int step = 1; step <= 21; ++step) {
        Step(step);
        for (int k = 1; k <= key; ++k) {
            auto reached = static_cast<size_t>(
                Field("SELECT COUNT(*) FROM CharacterOrder WHERE CharacterKey = ? AND TurnNumber = 1", k));
            if (reached > moved[k].size()) moved[k].push_back(step);
        }
    }
    for (int k = 1; k <= key; ++k) {
        const auto& c = cases[k - 1];
        EXPECT_EQ(moved[k], c.steps) << "movement " << c.movement << " mode " << c.moveMode << " fly "
                                     << c.fly;
    }
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

TEST_F(MovementTest, AWaypointOnTheOwnHexIsReachedSilentlyAndItsOrdersAreTakenUp) {
    AddUnit(1, {{"StandingOrder1", 12},
                {"StandingCondition1", 1},
                {"StandingOrder2", 10},
                {"StandingCondition2", 3}});
    AddWaypoint("UnitOrder", 5, 1, 1, 1, {{"Order1", 4}, {"Order1Condition", 2}});
    AddWaypoint("UnitOrder", 6, 1, 1, 1, {{"Order2", 12}, {"Order2Condition", 8}});
    AddCharacter(1, {{"StandingOrder1", 9}});
    AddWaypoint("CharacterOrder", 5, 1, 1, 1);

    Step(1);
    auto unit = g.db().QueryRow("SELECT * FROM Unit WHERE UnitKey = 1");
    EXPECT_EQ(unit->Int("Order1"), 4);
    EXPECT_EQ(unit->Int("Condition1"), 2);
    EXPECT_EQ(unit->Int("Order2"), 10);  // nothing planned in the second slot: the standing order
    EXPECT_EQ(unit->Int("Condition2"), 3);
    EXPECT_EQ(Field("SELECT TurnNumber FROM UnitOrder WHERE UnitOrderKey = ?", 5), 1);
    EXPECT_EQ(Field("SELECT TurnNumber FROM UnitOrder WHERE UnitOrderKey = ?", 6), 0);  // one waypoint a tick
    EXPECT_EQ(Field("SELECT Order1 FROM Character WHERE CharacterKey = ?", 1), 9);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Report").AsInt(), 0);

    Step(2);
    unit = g.db().QueryRow("SELECT * FROM Unit WHERE UnitKey = 1");
    EXPECT_EQ(unit->Int("Order1"), 12);
    EXPECT_EQ(unit->Int("Condition1"), 1);
    EXPECT_EQ(unit->Int("Order2"), 12);
    EXPECT_EQ(unit->Int("Condition2"), 8);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

TEST_F(MovementTest, OnlyFreeLivingUnitsThatAreNotBlockedAndNoMilitiaMove) {
    AddUnit(1, {});
    AddUnit(2, {{"Blocked", true}});
    AddUnit(3, {{"TroopType", 0}});
    AddUnit(4, {{"Number", 0}});
    AddUnit(5, {{"AttachedTo", 1}});
    AddCharacter(1, {{"Health", 3}});  // at the most wounds a character survives
    AddCharacter(2, {{"Health", 4}});
    AddCharacter(3, {{"AttachedTo", 1}});
    for (int k = 1; k <= 5; ++k)
        AddWaypoint("UnitOrder", k, k, 1, 1);
    for (int k = 1; k <= 3; ++k)
        AddWaypoint("CharacterOrder", k, k, 1, 1);
    Step(1);
    auto reached = [&](const char* table) {
        std::vector<int64_t> keys;
        for (const auto& r : g.db().Query(std::string("SELECT * FROM ") + table + " WHERE TurnNumber = 1"))
            keys.push_back(r.Int(table == std::string("UnitOrder") ? "UnitKey" : "CharacterKey"));
        return keys;
    };
    EXPECT_EQ(reached("UnitOrder"), std::vector<int64_t>{1});
    EXPECT_EQ(reached("CharacterOrder"), std::vector<int64_t>{1});
}

TEST_F(MovementTest, AWaypointCostingThreeTicksIsEnteredOnTheThirdAndCarriesItsRidersAlong) {
    AddUnit(1, {{"TroopType", 2}, {"StandingOrder1", 12}});
    AddUnit(2, {{"AttachedTo", 1}, {"MoveMode", 5}});
    AddCharacter(3, {{"AttachedTo", 2}, {"MoveMode", 5}});
    AddWaypoint("UnitOrder", 1, 1, 2, 1, {{"Terrain", 2}, {"Order1", 4}});  // Forest (old): 3 for horsemen
    AddWaypoint("UnitOrder", 2, 1, 3, 1, {{"Terrain", 0}});
    InitialiseAdjudication(e);

    for (int step = 1; step <= 2; ++step) {
        Step(step);
        EXPECT_EQ(Field("SELECT MoveRemaining FROM UnitOrder WHERE UnitOrderKey = ?", 1), step);
        EXPECT_EQ(Field("SELECT X FROM Unit WHERE UnitKey = ?", 1), 1);
    }
    Step(3);
    EXPECT_EQ(Field("SELECT TurnNumber FROM UnitOrder WHERE UnitOrderKey = ?", 1), 1);
    EXPECT_EQ(Field("SELECT Order1 FROM Unit WHERE UnitKey = ?", 1), 4);
    Step(4);
    EXPECT_EQ(Field("SELECT Order1 FROM Unit WHERE UnitKey = ?", 1), 12);
    EXPECT_EQ(ReportOf(0, 1), "Moved to area (2,1)\r\nMoved to area (3,1)");
    EXPECT_EQ(ReportOf(0, 2), "Moved to area (2,1)\r\nMoved to area (3,1)");
    EXPECT_EQ(ReportOf(1, 3), "Moved to area (2,1)\r\nMoved to area (3,1)");
    EXPECT_EQ(Field("SELECT X * 10 + Y FROM Character WHERE CharacterKey = ?", 3), 31);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

// An empty unit no longer moves, also when a beast emptied it earlier in the same movement phase: it
// carries nobody on, and no beast where it was going meets it.
TEST_F(MovementTest, AUnitABeastEmptiedEarlierInThePhaseStaysWhereItFell) {
    g.Insert("Beast", {{"BeastKey", 1}, {"X", 2}, {"Y", 1}, {"Attack", 1000}, {"Defence", 100000}});
    g.Insert("Beast", {{"BeastKey", 2}, {"X", 3}, {"Y", 1}, {"Attack", 1000}, {"Defence", 100000}});
    AddUnit(1, {{"Defence", 1}});
    AddUnit(2, {{"X", 2}, {"Defence", 1}});  // about to leave the first beast's hex with a rider
    AddCharacter(3, {{"X", 2}, {"AttachedTo", 2}, {"MoveMode", 5}});
    AddUnit(4, {{"X", 3}, {"Defence", 1}});  // waits by the second beast, where unit 2 was going
    AddWaypoint("UnitOrder", 1, 1, 2, 1);
    AddWaypoint("UnitOrder", 2, 2, 3, 1);
    InitialiseAdjudication(e);

    Step(1);

    const std::string devoured =
        "A hideous beast descended on us where we camped, a fierce battle commenced and the beast devoured all but a handful of survivors.";
    EXPECT_EQ(ReportOf(0, 1), "Moved to area (2,1)\r\n" + devoured);
    EXPECT_EQ(ReportOf(0, 2), devoured);
    EXPECT_EQ(Field("SELECT X * 10 + Y FROM Unit WHERE UnitKey = ?", 2), 21);
    EXPECT_EQ(Field("SELECT TurnNumber FROM UnitOrder WHERE UnitOrderKey = ?", 2), 0);
    EXPECT_EQ(Field("SELECT X * 10 + Y FROM Character WHERE CharacterKey = ?", 3), 21);
    EXPECT_EQ(ReportOf(1, 3), "");
    EXPECT_EQ(Field("SELECT Number FROM Unit WHERE UnitKey = ?", 4), 100);
    EXPECT_EQ(g.random().Drawn(), 0);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

// A beast slain earlier in the turn stays on its hex with no attack until the dead are removed: a unit
// arriving there meets no beast, and the leader standing there is not wounded by it.
TEST_F(MovementTest, ADeadBeastFeedsOnNobody) {
    g.Insert("Beast", {{"BeastKey", 1}, {"X", 2}, {"Y", 1}, {"Attack", 0}, {"Defence", 30}});
    AddUnit(1, {{"Attack", 1}, {"Defence", 1}});
    AddCharacter(2, {{"X", 2}, {"Type", charactertype::kLeader}});
    AddWaypoint("UnitOrder", 1, 1, 2, 1);
    InitialiseAdjudication(e);

    Step(1);

    EXPECT_EQ(ReportOf(0, 1), "Moved to area (2,1)");
    EXPECT_EQ(Field("SELECT Number FROM Unit WHERE UnitKey = ?", 1), 100);
    EXPECT_EQ(Field("SELECT Health FROM Character WHERE CharacterKey = ?", 2), 0);
    EXPECT_EQ(ReportOf(1, 2), "");
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

// Zones keep the key of a race deleted in the race editor and raise its people: their units move like any
// other, and the key is logged once.
TEST_F(MovementTest, AUnitOfARaceBeyondTheRaceTableMovesAsAnyOther) {
    AddUnit(1, {{"RaceKey", 9}});
    AddUnit(2, {{"RaceKey", 9}});
    AddWaypoint("UnitOrder", 1, 1, 2, 1);
    AddWaypoint("UnitOrder", 2, 2, 1, 2);
    InitialiseAdjudication(e);

    Step(1);
    EXPECT_EQ(ReportOf(0, 1), "Moved to area (2,1)");
    EXPECT_EQ(ReportOf(0, 2), "Moved to area (1,2)");
    EXPECT_EQ(e.log.ErrorLogText(), "m_oRace.HomeTerrain : [9] Subscript out of range\r\n");
}

TEST_F(MovementTest, AWaypointThatCannotBeEnteredHoldsTheRouteForGood) {
    // The waypoint's recorded terrain counts, not the map's: (2,1) is Ocean to all of them.
    AddUnit(1, {});
    AddUnit(2, {{"Fly", true}});
    AddCharacter(3, {});
    AddUnit(4, {});
    for (int key : {1, 2})
        AddWaypoint("UnitOrder", key, key, 2, 1, {{"Terrain", 11}});
    AddWaypoint("CharacterOrder", 3, 3, 2, 1, {{"Terrain", 11}});
    AddWaypoint("UnitOrder", 4, 4, 9, 9);  // off the map
    AddWaypoint("UnitOrder", 5, 1, 1, 1);  // would cost nothing, but the route is stuck before it
    InitialiseAdjudication(e);

    Step(1);
    EXPECT_EQ(ReportOf(1, 3), "Moved to area (2,1)");
    EXPECT_EQ(ReportOf(0, 2), "");
    Step(2);
    EXPECT_EQ(ReportOf(0, 2), "Moved to area (2,1)");  // fliers pay 1 and move at even steps
    for (int step = 3; step <= 21; ++step)
        Step(step);
    EXPECT_EQ(
        Field("SELECT COUNT(*) FROM UnitOrder WHERE UnitKey = ? AND TurnNumber = 0 AND MoveRemaining = 0", 1),
        2);
    EXPECT_EQ(ReportOf(0, 1), "");
    EXPECT_EQ(Field("SELECT X * 10 + Y FROM Unit WHERE UnitKey = ?", 4), 11);
    EXPECT_EQ(e.log.ErrorCount(), 21);
    EXPECT_EQ(e.log.ErrorLogText().find("MovementPhase : [9] Subscript out of range\r\n"), 0u);
}

TEST_F(MovementTest, HazardsTakeOneMoreThanTheReportNamesInKeyOrderOfDraws) {
    g.SetHex(1, 0, {{"Terrain", 11}});  // Ocean
    g.SetHex(2, 0, {{"Terrain", 23}});  // Chasm
    g.SetHex(3, 0, {{"Terrain", 28}});  // Volcano
    g.SetHex(4, 0, {{"Terrain", 10}});  // Lake
    struct Case {
        int key;
        Fields fields;
        int64_t number;  // afterwards
        std::string report;
    } cases[] = {
        {1, {{"X", 1}, {"Y", 0}}, 94, "HELP! We are stranded in water, 5 of us have drowned."},
        {2, {{"X", 1}, {"Y", 0}, {"TroopType", 3}}, 100, ""},
        {3,
         {{"X", 2}, {"Y", 0}},
         74,
         "We have happened upon a great treacherous abyss, 25 of us have fallen in to the precipice."},
        {4, {{"X", 2}, {"Y", 0}}, 100, ""},  // the first draw spares it
        {5, {{"X", 4}, {"Y", 0}, {"Number", 0}}, 0, "HELP! We are stranded in water, 0 of us have drowned."},
        {6, {{"X", 1}, {"Y", 0}, {"AttachedTo", 2}}, 100, ""},
        {7, {{"X", 1}, {"Y", 0}, {"Fly", true}}, 100, ""},
        {8,
         {{"X", 3}, {"Y", 0}, {"TroopType", 4}, {"Fly", true}},
         84,
         "We have flown over a volcano, 15 of us have perrished in the errupting ashes."},
        {9, {{"X", 3}, {"Y", 0}, {"TroopType", 4}}, 100, ""},
        {10, {{"X", 3}, {"Y", 0}}, 100, ""},
        {11, {{"X", 9}, {"Y", 9}}, 100, ""},  // no such hex
        {12,
         {{"X", 3}, {"Y", 0}, {"TroopType", 4}, {"Fly", true}, {"AttachedTo", 1}},
         93,
         "We have flown over a volcano, 6 of us have perrished in the errupting ashes."},
    };
    for (auto& c : cases)
        AddUnit(c.key, c.fields);
    // Ground pass: 1, 3 (two draws), 4, 5; then the fliers 8 and 12.
    g.random().Push({0.5, 0.4, 0.5, 0.6, 0.3, 0.5, 0.2});
    CheckUnits(e);
    for (const auto& c : cases) {
        EXPECT_EQ(Field("SELECT Number FROM Unit WHERE UnitKey = ?", c.key), c.number) << "unit " << c.key;
        EXPECT_EQ(ReportOf(0, c.key), c.report) << "unit " << c.key;
    }
    EXPECT_EQ(g.random().Remaining(), 0u);
    EXPECT_EQ(g.random().Overrun(), 0);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

TEST_F(MovementTest, RandomStepsFollowTheOffsetRowsAndStayOffTheLastColumnAndRow) {
    // The map is 6 x 5: a random step stays within columns 0..4 and rows 0..3.
    struct Case {
        int x, y;
        double r;
        int nx, ny;
    } cases[] = {
        {2, 2, 0.0, 1, 1},   // d 0, even row: up and left
        {2, 1, 0.0, 3, 0},   // d 0, odd row: up and right
        {2, 2, 0.2, 2, 1},   // 1.2 -> 1: up
        {2, 2, 0.25, 1, 2},  // 1.5 -> 2: left
        {2, 2, 0.5, 3, 2},   // 3: right
        {2, 2, 0.75, 1, 3},  // 4.5 -> 4, even row: down and left
        {2, 1, 0.7, 3, 2},   // 4.2 -> 4, odd row: down and right
        {2, 2, 0.9, 2, 3},   // 5.4 -> 5: down
        {2, 2, 0.99, 2, 3},  // 5.94 -> 6: down
        {4, 2, 0.5, 4, 2},   // the last column stays out of reach
        {5, 2, 0.2, 4, 1},   // and a mover already there is pushed back from it
        {0, 2, 0.25, 0, 2},  // column -1 becomes 0
        {0, 0, 0.2, 0, 0},   // row -1 becomes 0
        {2, 3, 0.9, 2, 3},   // the last row stays out of reach
    };
    for (const auto& c : cases) {
        int16_t x = static_cast<int16_t>(c.x), y = static_cast<int16_t>(c.y);
        g.random().Push(c.r);
        RandomMove(e, x, y);
        EXPECT_EQ(std::make_pair(int(x), int(y)), std::make_pair(c.nx, c.ny))
            << c.x << "," << c.y << " r " << c.r;
    }
    // A map one column wide keeps the mover in its only column.
    g.session().SetMapSize(0, 4);
    int16_t x = 0, y = 2;
    g.random().Push(0.5);
    RandomMove(e, x, y);
    EXPECT_EQ(x, 0);
}

TEST_F(MovementTest, ABeastStepsAtItsRateAndTakesTheOwnerOfItsNewHex) {
    g.SetHex(3, 2, {{"KingdomKey", -1}});
    g.Insert("Beast",
             {{"BeastKey", 1}, {"X", 2}, {"Y", 2}, {"Attack", 50}, {"Defence", 5}, {"Movement", 21}});
    g.Insert("Beast",
             {{"BeastKey", 2}, {"X", 2}, {"Y", 2}, {"Attack", 50}, {"Movement", 1}});  // moves at step 21
    g.Insert("Beast", {{"BeastKey", 3}, {"X", 2}, {"Y", 2}, {"Attack", 0}, {"Movement", 21}});  // dead
    g.random().Push(0.5);
    Step(1);
    auto beast = g.db().QueryRow("SELECT * FROM Beast WHERE BeastKey = 1");
    EXPECT_EQ(beast->Int("X"), 3);
    EXPECT_EQ(beast->Int("Y"), 2);
    EXPECT_EQ(beast->Int("CurrentKingdom"), -1);
    EXPECT_EQ(Field("SELECT X FROM Beast WHERE BeastKey = ?", 2), 2);
    EXPECT_EQ(Field("SELECT X FROM Beast WHERE BeastKey = ?", 3), 2);
    EXPECT_EQ(g.random().Drawn(), 1);
}

class SychroniseTest : public MovementTest {
  protected:
    std::vector<std::string> PendingRoute(const char* table, const char* owner, int key) {
        std::vector<std::string> route;
        for (const auto& w : g.db().Query(std::string("SELECT * FROM ") + table + " WHERE " + owner +
                                              " = ? AND TurnNumber = 0 ORDER BY " + table + "Key",
                                          key)) {
            route.push_back(w.Text("X") + "," + w.Text("Y") + " t" + w.Text("Terrain") + " " +
                            w.Text("Order1") + "/" + w.Text("Order1Condition") + " " + w.Text("Order2") +
                            "/" + w.Text("Order2Condition") + " m" + w.Text("MoveRemaining"));
        }
        return route;
    }
};

TEST_F(SychroniseTest, AFollowerWithoutARouteGetsACopyOfTheLeadersPendingWaypointsForEveryKind) {
    struct Case {
        int kind;
        const char* followerTable;
        const char* followerOwner;
        const char* leaderTable;
    } cases[] = {
        {0, "UnitOrder", "UnitKey", "UnitOrder"},
        {1, "UnitOrder", "UnitKey", "CharacterOrder"},
        {2, "CharacterOrder", "CharacterKey", "UnitOrder"},
        {3, "CharacterOrder", "CharacterKey", "CharacterOrder"},
    };
    for (const auto& c : cases) {
        g.db().Exec("DELETE FROM UnitOrder");
        g.db().Exec("DELETE FROM CharacterOrder");
        // The leader is troop 1 of its table, the follower troop 2 of its own.
        AddWaypoint(c.leaderTable, 1, 1, 0, 0, {{"TurnNumber", 1}});  // already reached: not copied
        AddWaypoint(c.leaderTable, 2, 1, 1, 0, {{"Terrain", 5}, {"Order1", 4}, {"MoveRemaining", 2}});
        AddWaypoint(c.leaderTable, 3, 1, 2, 0, {{"Terrain", 6}, {"Order2", 1}, {"Order2Condition", 3}});
        SychroniseMovement(e, 2, 1, static_cast<int16_t>(c.kind));
        EXPECT_EQ(PendingRoute(c.followerTable, c.followerOwner, 2),
                  (std::vector<std::string>{"1,0 t5 0/0 0/0 m0", "2,0 t6 0/0 0/0 m0"}))
            << "kind " << c.kind;
        EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM UnitOrder").AsInt() +
                      g.db().Scalar("SELECT COUNT(*) FROM CharacterOrder").AsInt(),
                  5)
            << "kind " << c.kind;  // the leader's route is left as it was
    }
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

TEST_F(SychroniseTest, PlannedOrdersStayOnTheirHexAndDetachReturnsToTheFollowersOwnRoute) {
    for (int x = 1; x <= 4; ++x)
        AddWaypoint("UnitOrder", x, 1, x, 0, {{"Terrain", x}});  // the leader, unit 1
    AddWaypoint("UnitOrder", 10, 2, 0, 4, {{"Order1", 1}});      // off the leader's route: dropped
    AddWaypoint("UnitOrder", 11, 2, 2, 0, {{"Order1", 4}, {"Order1Condition", 6}});
    AddWaypoint("UnitOrder", 12, 2, 3, 0, {{"Order2", 7}});                   // Detach here
    AddWaypoint("UnitOrder", 13, 2, 3, 1, {{"Terrain", 2}, {"Order1", 10}});  // then its own way on
    AddWaypoint("UnitOrder", 14, 2, 3, 2);
    AddWaypoint("UnitOrder", 15, 2, 5, 5, {{"TurnNumber", 1}});  // reached long ago: untouched
    SychroniseMovement(e, 2, 1, 0);
    EXPECT_EQ(PendingRoute("UnitOrder", "UnitKey", 2),
              (std::vector<std::string>{"1,0 t1 0/0 0/0 m0", "2,0 t2 4/6 0/0 m0", "3,0 t3 0/0 7/0 m0",
                                        "3,1 t2 10/0 0/0 m0", "3,2 t0 0/0 0/0 m0"}));
    EXPECT_EQ(Field("SELECT COUNT(*) FROM UnitOrder WHERE TurnNumber <> 0 AND UnitKey = ?", 2), 1);
    // New waypoints have new keys, in route order.
    EXPECT_EQ(Field("SELECT MIN(UnitOrderKey) FROM UnitOrder WHERE UnitKey = ? AND TurnNumber = 0", 2), 101);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

TEST_F(SychroniseTest, AnUnknownKindOrATroopFollowingItselfLeavesTheRouteAlone) {
    AddWaypoint("UnitOrder", 1, 1, 1, 0);
    AddWaypoint("UnitOrder", 2, 2, 2, 0);
    SychroniseMovement(e, 2, 1, 4);
    SychroniseMovement(e, 1, 1, 0);
    EXPECT_EQ(PendingRoute("UnitOrder", "UnitKey", 1), std::vector<std::string>{"1,0 t0 0/0 0/0 m0"});
    EXPECT_EQ(PendingRoute("UnitOrder", "UnitKey", 2), std::vector<std::string>{"2,0 t0 0/0 0/0 m0"});
}

TEST_F(MovementTest, TroopTypesAreFieldedUnlessTheRaceSaysMinusNinetyNine) {
    g.Insert("Race",
             {{"RaceKey", 2}, {"MoveInfantry", -99}, {"MoveCavalry", -3}, {"MoveNavy", 0}, {"MoveAir", -99}});
    struct Case {
        int type;
        bool allowed;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TroopTypeAllowed(e, 2, static_cast<int16_t>(c.type)), c.allowed) << c.type;
    EXPECT_EQ(e.log.ErrorCount(), 0);
    EXPECT_FALSE(TroopTypeAllowed(e, 9, 1));
    EXPECT_EQ(e.log.ErrorLogText(), "TroopTypeAllowed : [3021] No current record.\r\n");
}

TEST_F(MovementTest, NewUnitsTakeToTheRiversOrTheOneTypeTheirRaceFields) {
    g.Insert("Zone", {{"ZoneKey", 1}});
    g.SetHex(0, 0, {{"ZoneKey", 1}, {"River", 4}});
    g.Insert("Zone", {{"ZoneKey", 2}});
    g.SetHex(1, 0, {{"ZoneKey", 2}});
    // Race 2 fields ships and mounted troops only.
    g.Insert("Race", {{"RaceKey", 2}, {"MoveInfantry", -99}, {"MoveAir", -99}});
    g.random().Push({0.39, 0.39, 0.4});
    EXPECT_EQ(SelectTroopType(e, 2, 1), 3);  // a river in the zone
    EXPECT_EQ(SelectTroopType(e, 2, 2), 2);  // no river
    EXPECT_EQ(SelectTroopType(e, 2, 1), 2);  // the draw fails
    // Race 3 fields nothing: foot troops, and without ships no draw for the rivers.
    g.Insert(
        "Race",
        {{"RaceKey", 3}, {"MoveInfantry", -99}, {"MoveCavalry", -99}, {"MoveNavy", -99}, {"MoveAir", -99}});
    EXPECT_EQ(SelectTroopType(e, 3, 1), 1);
    EXPECT_EQ(g.random().Remaining(), 0u);
    EXPECT_EQ(g.random().Overrun(), 0);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

TEST_F(MovementTest, TheRankDrawnPicksFromTheZonesOrderOfPreference) {
    auto addZone = [&](int zone, int x, int terrain) {
        g.Insert("Zone", {{"ZoneKey", zone}});
        g.SetHex(x, 0, {{"ZoneKey", zone}, {"Terrain", terrain}});
    };
    addZone(1, 0, 2);   // forest: foot, airborn, mounted
    addZone(2, 1, 11);  // water: always foot
    addZone(3, 2, 6);   // mountains: airborn, foot, mounted
    addZone(4, 3, 0);   // plain: mounted, foot, airborn
    g.Insert("Race", {{"RaceKey", 2}, {"MoveInfantry", -99}, {"MoveNavy", -99}});  // mounted and airborn
    g.Insert("Race", {{"RaceKey", 3}, {"MoveNavy", -99}});                         // all three
    struct Case {
        int race, zone;
        std::vector<double> draws;
        int type;
    } cases[] = {
        {2, 1, {0.69}, 4},      {2, 1, {0.7}, 2},      {2, 2, {0.1}, 1},      {3, 3, {0.5}, 4},
        {3, 3, {0.8, 0.69}, 1}, {3, 3, {0.8, 0.7}, 2}, {3, 4, {0.8, 0.7}, 4}, {3, 2, {0.8, 0.8}, 1},
    };
    for (const auto& c : cases) {
        for (double d : c.draws)
            g.random().Push(d);
        EXPECT_EQ(SelectTroopType(e, c.race, c.zone), c.type) << "race " << c.race << " zone " << c.zone;
        EXPECT_EQ(g.random().Remaining(), 0u) << "race " << c.race << " zone " << c.zone;
    }
    EXPECT_EQ(g.random().Overrun(), 0);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

}  // namespace
}  // namespace skar
