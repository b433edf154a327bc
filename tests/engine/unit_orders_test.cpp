/*
 * Tests how ActionPhase carries out unit orders and postures, working only through the database.
 * Each test inserts Kingdom, Unit, Zone, Location and UnitOrder rows, then calls Start, which
 * builds an Engine, runs InitialiseAdjudication and fixes turn 10, step 5. It then runs
 * ActionPhase and reads back units, reports, zones, hex owners, messages and sightings. Waiting,
 * search, hide and entrench, merge, disband, attach and detach, seizure of hexes, zones and
 * capitals, and tracking are each covered. TrackingTest adds helpers that lay a target's past
 * trail and the tracker's planned route, and values pushed into the game's random source decide
 * whether a trail is found.
 */
#include "core/engine/unit_orders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/database/code_tables.h"
#include "core/engine/attachments.h"
#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

// An 8 x 4 map of plain without rulers, four kingdoms: Arnor (1, good) and Gondor (2, neutral) are
// friends, Mordor (3, evil) and Arnor are enemies, Harad (4, evil) hates Arnor, which thinks nothing of it.
class UnitOrdersTest : public ::testing::Test {
  protected:
    // Reactions are set one way at a time: Harad's towards Arnor is set but Arnor's towards Harad
    // is not, which the contest test relies on.
    void SetUp() override {
        g.AddGame(8, 4);
        g.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Arnor"}, {"Alignment", 0}});
        g.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Gondor"}, {"Alignment", 1}});
        g.Insert("Kingdom", {{"KingdomKey", 3}, {"Name", "Mordor"}, {"Alignment", 2}});
        g.Insert("Kingdom", {{"KingdomKey", 4}, {"Name", "Harad"}, {"Alignment", 2}});
        test::SetReaction(g, 4, 1, reaction::kGreatEnemies);
        test::SetReaction(g, 1, 2, reaction::kFriendly);
        test::SetReaction(g, 2, 1, reaction::kFriendly);
        test::SetReaction(g, 1, 3, reaction::kEnemies);
        test::SetReaction(g, 3, 1, reaction::kMostHatedEnemy);
        test::SetReaction(g, 2, 3, reaction::kNeutral);
        test::SetReaction(g, 3, 2, reaction::kNeutral);
    }

    // 100 foot of Arnor's race 1 at (1, 1) unless the fields say otherwise.
    void AddUnit(int key, const test::Fields& fields) {
        // RaceKey 1 is added only when the caller's fields do not already name a race.
        test::AddUnit(g, key, test::WithDefaults({{"RaceKey", 1}}, fields));
    }

    // Every test inserts its rows before calling Start. Calling it again replaces the previous
    // engine.
    Engine& Start() {
        e = std::make_unique<Engine>(g.session());
        InitialiseAdjudication(*e);
        e->CurrentTurn = 10;
        e->CurrentStep() = 5;
        return *e;
    }

    // Quoting the column name lets a caller pass any column, including Order1 and Condition1.
    int64_t UnitInt(int key, const std::string& column) {
        return g.db().Scalar("SELECT \"" + column + "\" FROM Unit WHERE UnitKey = ?", key).AsInt();
    }
    std::string ReportOf(int key) {
        return g.db().Scalar("SELECT Report FROM Report WHERE TroopKey = ? AND TroopType = 0", key).AsText();
    }
    int64_t HexOwner(int x, int y) {
        return g.db().Scalar("SELECT KingdomKey FROM Location WHERE X = ? AND Y = ?", x, y).AsInt();
    }

    test::TempGame g;
    std::unique_ptr<Engine> e;
};

// Condition1 is the number of phases left to wait. It counts 3, 2, 1, 0 with Order1 held, and
// MoveMode stays 1 because the search in Order2, which would set it to 2, may not run. The fourth
// phase finds 0, ends the wait with a report and runs the search in that same phase.
TEST_F(UnitOrdersTest, WaitHoldsTheUnitAndItsSecondOrderThenBothRunInOnePhase) {
    AddUnit(1, {{"Order1", unitorder::kWait}, {"Condition1", 3}, {"Order2", unitorder::kSearch}});
    Engine& en = Start();

    for (int expected : {2, 1, 0}) {
        ActionPhase(en);
        EXPECT_EQ(UnitInt(1, "Condition1"), expected);
        EXPECT_EQ(UnitInt(1, "Order1"), unitorder::kWait);
        EXPECT_EQ(UnitInt(1, "MoveMode"), 1) << "the searching second order must not run while waiting";
    }
    EXPECT_EQ(ReportOf(1), "");

    ActionPhase(en);
    EXPECT_EQ(UnitInt(1, "Order1"), 0);
    EXPECT_EQ(UnitInt(1, "Condition1"), 0);
    EXPECT_EQ(UnitInt(1, "Order2"), unitorder::kSearch);
    EXPECT_EQ(UnitInt(1, "MoveMode"), 2) << "the second order runs in the phase that ends the wait";
    EXPECT_EQ(ReportOf(1), "Waited for the specified time, ready to proceed.");
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// All units stand on Arnor's own hex (1, 1) so entrenching there is allowed. The expected mode
// depends on both order slots and on the starting mode: 5 is the attached mode, which Hide and
// Entrench keep but Search in the second slot replaces.
TEST_F(UnitOrdersTest, SearchHideAndEntrenchSetTheMoveMode) {
    struct Case {
        int16_t order1, order2, modeBefore, modeAfter;
    };
    const Case cases[] = {
        {unitorder::kSearch, unitorder::kNone, 0, 0},  // the empty second slot resets the mode
        {unitorder::kNone, unitorder::kSearch, 0, 2},   {unitorder::kSearch, unitorder::kHide, 0, 4},
        {unitorder::kHide, unitorder::kHide, 5, 5},    // an attached unit keeps moving with its carrier
        {unitorder::kNone, unitorder::kSearch, 5, 2},  // but searching replaces that
        {unitorder::kHide, unitorder::kSearch, 5, 4},   {unitorder::kEntrench, unitorder::kNone, 0, 1},
        {unitorder::kEntrench, unitorder::kNone, 5, 5}, {unitorder::kNone, unitorder::kNone, 2, 0},
    };
    g.SetHex(1, 1, {{"KingdomKey", 1}});
    int key = 1;
    for (const auto& c : cases)
        AddUnit(key++, {{"Order1", c.order1}, {"Order2", c.order2}, {"MoveMode", c.modeBefore}});
    Engine& en = Start();
    ActionPhase(en);

    key = 1;
    for (const auto& c : cases) {
        EXPECT_EQ(UnitInt(key, "MoveMode"), c.modeAfter)
            << "orders " << c.order1 << "/" << c.order2 << " from mode " << c.modeBefore;
        EXPECT_EQ(UnitInt(key, "Order1"), c.order1) << "these orders never complete";
        ++key;
    }
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// Each case gets its own hex in row 2, with unit key x + 1. A refusal reports, clears Order1 and
// leaves MoveMode 0. An accepted order stays in Order1 with mode 1 and no report.
TEST_F(UnitOrdersTest, EntrenchOnlyOnOwnOrFriendlyLand) {
    struct Case {
        int owner;
        bool refused;
    };
    // Kingdom 2 is friendly towards 1, 3 hostile; -1 and 0 are land without an owner.
    const Case cases[] = {{1, false}, {2, false}, {3, true}, {-1, true}, {0, true}};
    int x = 0;
    for (const auto& c : cases) {
        g.SetHex(x, 2, {{"KingdomKey", c.owner}});
        AddUnit(x + 1, {{"X", x}, {"Y", 2}, {"Order1", unitorder::kEntrench}});
        ++x;
    }
    Engine& en = Start();
    ActionPhase(en);

    int key = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE("owner " + std::to_string(c.owner));
        if (c.refused) {
            EXPECT_EQ(ReportOf(key), "Could not entrench here as this area is not secure.");
            EXPECT_EQ(UnitInt(key, "Order1"), 0);
            EXPECT_EQ(UnitInt(key, "MoveMode"), 0);
        } else {
            EXPECT_EQ(ReportOf(key), "");
            EXPECT_EQ(UnitInt(key, "Order1"), unitorder::kEntrench);
            EXPECT_EQ(UnitInt(key, "MoveMode"), 1);
        }
        ++key;
    }
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// Unit 1's 40 men join unit 2's 60 to make 100, and unit 1 is left with 0. The pairs 3/4, 5/6 and
// 7/8 differ in troop type, race and hex respectively, so each merge is refused. The zone row
// whose UnitKey was 1 is expected to point at 2 afterwards.
TEST_F(UnitOrdersTest, MergeNeedsTheSameTroopTypeRaceAndHex) {
    g.Insert("Zone", {{"ZoneKey", 1}, {"UnitKey", 1}});
    AddUnit(1, {{"Order1", unitorder::kMerge}, {"Condition1", 2}, {"Number", 40}});
    AddUnit(2, {{"Number", 60}, {"KingdomKey", 2}});  // kingdoms are not compared
    AddUnit(3, {{"Order1", unitorder::kMerge}, {"Condition1", 4}});
    AddUnit(4, {{"TroopType", trooptype::kMounted}});
    AddUnit(5, {{"Order1", unitorder::kMerge}, {"Condition1", 6}});
    AddUnit(6, {{"RaceKey", 2}});
    AddUnit(7, {{"Order1", unitorder::kMerge}, {"Condition1", 8}});
    AddUnit(8, {{"X", 2}});
    AddUnit(9, {{"Order1", unitorder::kMerge}, {"Condition1", 9}});
    Engine& en = Start();
    ActionPhase(en);

    EXPECT_EQ(UnitInt(1, "Number"), 0);
    EXPECT_EQ(UnitInt(2, "Number"), 100);
    EXPECT_EQ(UnitInt(1, "Order1"), 0);
    EXPECT_EQ(ReportOf(1), "We have merged with Unit 2");
    EXPECT_EQ(g.db().Scalar("SELECT UnitKey FROM Zone WHERE ZoneKey = 1").AsInt(), 2)
        << "the garrison moves along";

    for (int refused : {3, 5, 7}) {
        EXPECT_EQ(UnitInt(refused, "Number"), 100);
        EXPECT_EQ(UnitInt(refused, "Order1"), unitorder::kMerge) << "a refused merge stays queued";
        EXPECT_EQ(UnitInt(refused + 1, "Number"), 100);
    }
    // Merging with itself would throw the men away.
    EXPECT_EQ(UnitInt(9, "Number"), 100);
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

TEST_F(UnitOrdersTest, DisbandReturnsTheMenToTheirZoneByAlignment) {
    // Kingdom 1 good, 2 neutral, 3 evil; kingdom 4 does not exist.
    g.Insert("Zone", {{"ZoneKey", 1}, {"UnitKey", 1}, {"PopulationGood", 1000}, {"PopulationEvil", 1000}});
    g.Insert("Zone", {{"ZoneKey", 2}, {"UnitKey", 2}, {"PopulationGood", 1000}, {"PopulationEvil", 1001}});
    g.Insert("Zone", {{"ZoneKey", 3}, {"UnitKey", 3}, {"PopulationGood", 1000}, {"PopulationEvil", 1000}});
    g.Insert("Zone", {{"ZoneKey", 4}, {"MilitiaKey", 4}, {"PopulationGood", 1000}, {"PopulationEvil", 1000}});
    g.Insert("Zone", {{"ZoneKey", 5}, {"MilitiaKey", 5}, {"PopulationGood", 1000}, {"PopulationEvil", 1000}});
    AddUnit(1, {{"Order1", unitorder::kDisband}, {"Number", 80}});
    AddUnit(2, {{"Order1", unitorder::kDisband}, {"Number", 5}, {"KingdomKey", 2}});
    AddUnit(3, {{"Order1", unitorder::kDisband}, {"Number", 80}, {"KingdomKey", 3}});
    AddUnit(4, {{"Order1", unitorder::kDisband}, {"Number", 80}, {"TroopType", trooptype::kMilitia}});
    // A foot unit is never counted as a militia, even when a zone names it so.
    AddUnit(5, {{"Order1", unitorder::kDisband}, {"Number", 80}});
    // Order1 is empty, so the disband in Order2 runs this phase.
    AddUnit(6, {{"Order2", unitorder::kDisband},
                {"StandingOrder1", unitorder::kHide},
                {"StandingOrder2", unitorder::kSearch}});
    Engine& en = Start();
    ActionPhase(en);

    auto population = [&](int zone) {
        auto row = g.db().QueryRow("SELECT PopulationGood, PopulationEvil FROM Zone WHERE ZoneKey = ?", zone);
        return std::make_pair(row->Int("PopulationGood"), row->Int("PopulationEvil"));
    };
    EXPECT_EQ(population(1), std::make_pair(int64_t{1080}, int64_t{1000}));
    EXPECT_EQ(population(2), std::make_pair(int64_t{1002}, int64_t{1004}))
        << "2.5 each, rounded half to even";
    EXPECT_EQ(population(3), std::make_pair(int64_t{1000}, int64_t{1080}));
    EXPECT_EQ(population(4), std::make_pair(int64_t{1080}, int64_t{1000}));
    EXPECT_EQ(population(5), std::make_pair(int64_t{1000}, int64_t{1000}));
    for (int key = 1; key <= 6; ++key) {
        EXPECT_EQ(UnitInt(key, "Number"), 0);
        EXPECT_EQ(ReportOf(key), "Unit disbanded. This is the last report.");
    }
    // Completing the second order brings back both standing orders.
    EXPECT_EQ(UnitInt(6, "Order1"), unitorder::kHide);
    EXPECT_EQ(UnitInt(6, "Order2"), unitorder::kSearch);
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// Unit 2 is attached and detaches, clearing both AttachedTo and the attached mode 5.
TEST_F(UnitOrdersTest, AttachedUnitDetaches) {
    AddUnit(1, {});
    AddUnit(2, {{"AttachedTo", 1}, {"MoveMode", 5}, {"Order1", unitorder::kDetach}});
    // A free unit has nothing to detach from: the order is done at once and the next one runs, so that the
    // next turn's opening does not undo the Attach that follows it.
    AddUnit(3, {{"Order1", unitorder::kDetach}, {"Order2", unitorder::kAttach}, {"Condition2", 1}});
    // Unit 4 is already attached to unit 1, so its Attach to 1 completes silently.
    AddUnit(4, {{"AttachedTo", 1}, {"MoveMode", 5}, {"Order1", unitorder::kAttach}, {"Condition1", 1}});
    Engine& en = Start();
    ActionPhase(en);

    EXPECT_EQ(UnitInt(2, "AttachedTo"), 0);
    EXPECT_EQ(UnitInt(2, "MoveMode"), 0);
    EXPECT_EQ(UnitInt(2, "Order1"), 0);
    EXPECT_EQ(ReportOf(2), "Detached, ready to proceed.");
    EXPECT_EQ(UnitInt(3, "Order1"), 0);
    EXPECT_EQ(UnitInt(3, "AttachedTo"), 1);
    EXPECT_EQ(ReportOf(3), "Detached, ready to proceed.\r\nAttached to Unit 1");
    // Checks that the attachment made in the action phase survives the resynchronisation.
    SynchroniseAttachedUnits(en);
    EXPECT_EQ(UnitInt(3, "AttachedTo"), 1);
    EXPECT_EQ(UnitInt(4, "Order1"), 0) << "already attached: done at once";
    EXPECT_EQ(ReportOf(4), "");
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// Unit 1 (100 foot) attaches to 200 riders, but unit 3 is refused by the 199 riders of unit 4.
// Unit 5 would attach to its own attached unit, and unit 7's target stands on another hex, which
// is refused without a report. Unit 1's own planned step at (0, 0) is expected to be replaced by
// copies of the carrier's two steps.
TEST_F(UnitOrdersTest, AttachTakesTheCarriersRouteUnlessTooManyOrCircular) {
    AddUnit(1, {{"Order1", unitorder::kAttach}, {"Condition1", 2}});
    AddUnit(2, {{"TroopType", trooptype::kMounted}, {"Number", 200}, {"Name", "Riders"}});
    AddUnit(3, {{"Order1", unitorder::kAttach}, {"Condition1", 4}});
    AddUnit(4, {{"TroopType", trooptype::kMounted}, {"Number", 199}});  // 100 foot need 200 horse
    AddUnit(5, {{"Order2", unitorder::kAttach}, {"Condition2", 6}});
    AddUnit(6, {{"AttachedTo", 5}, {"MoveMode", 5}});
    AddUnit(7, {{"Order1", unitorder::kAttach}, {"Condition1", 8}});
    AddUnit(8, {{"X", 2}});
    g.Insert("UnitOrder", {{"UnitOrderKey", 1}, {"UnitKey", 2}, {"X", 2}, {"Y", 1}, {"Terrain", 5}});
    g.Insert("UnitOrder", {{"UnitOrderKey", 2}, {"UnitKey", 2}, {"X", 3}, {"Y", 2}, {"Terrain", 6}});
    g.Insert("UnitOrder", {{"UnitOrderKey", 3}, {"UnitKey", 1}, {"X", 0}, {"Y", 0}});
    g.SetLastKey(7, 10);
    Engine& en = Start();
    ActionPhase(en);

    EXPECT_EQ(UnitInt(1, "AttachedTo"), 2);
    EXPECT_EQ(UnitInt(1, "MoveMode"), 5);
    EXPECT_EQ(UnitInt(1, "Order1"), 0);
    EXPECT_EQ(ReportOf(1), "Attached to Riders");
    EXPECT_EQ(ReportOf(2), "Unit 1 has attached to our formation.");
    auto route = g.db().Query(
        "SELECT X, Y, Terrain FROM UnitOrder WHERE UnitKey = 1 AND TurnNumber = 0 ORDER BY "
        "UnitOrderKey");
    ASSERT_EQ(route.size(), 2u) << "the rider's own route gives way to the carrier's";
    EXPECT_EQ(route[1].Int("X"), 3);
    EXPECT_EQ(route[1].Int("Terrain"), 6);

    EXPECT_EQ(ReportOf(3), "We could not attached to Unit 4 as there are too many of us.");
    EXPECT_EQ(ReportOf(5), "We could not attached to Unit 6 as this would confuse the chain of command.");
    EXPECT_EQ(ReportOf(7), "");
    for (int refused : {3, 5, 7}) {
        EXPECT_EQ(UnitInt(refused, "AttachedTo"), 0);
        EXPECT_EQ(UnitInt(refused, "Order1") + UnitInt(refused, "Order2"), unitorder::kAttach)
            << "a refused attachment stays queued";
    }
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// Seizure: the raider stands at (1, 1), whose owner and terrain each case sets.
TEST_F(UnitOrdersTest, SeizureNeedsAnAdvancingUnitOnOpenLand) {
    struct Case {
        const char* what;
        int posture;
        bool fly;
        int terrain;
        int owner;
        bool seized;
    };
    const Case cases[] = {
        {"raid on land without a ruler", posture::kRaid, false, terrain::kPlain, -1, true},
        {"invasion of an enemy", posture::kInvade, false, terrain::kPlain, 3, true},
        {"invasion of a friend", posture::kInvade, false, terrain::kPlain, 2, false},
        {"own land", posture::kInvade, false, terrain::kPlain, 1, false},
        {"no owner recorded", posture::kRaid, false, terrain::kPlain, 0, false},
        {"holding", posture::kHold, false, terrain::kPlain, -1, false},
        {"attacking", posture::kAttack, false, terrain::kPlain, -1, false},
        {"flying", posture::kRaid, true, terrain::kPlain, -1, false},
        {"lake", posture::kRaid, false, terrain::kLake, -1, false},
        {"ocean", posture::kRaid, false, terrain::kOcean, -1, false},
        {"ice flow", posture::kRaid, false, terrain::kIceFlow, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempGame game;
        game.AddGame(3, 3);
        game.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Arnor"}});
        game.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Gondor"}});
        game.Insert("Kingdom", {{"KingdomKey", 3}, {"Name", "Mordor"}});
        test::SetReaction(game, 1, 2, 1);
        test::SetReaction(game, 1, 3, 3);
        game.SetHex(1, 1, {{"Terrain", c.terrain}, {"KingdomKey", c.owner}});
        game.Insert("Unit", {{"UnitKey", 1},
                             {"KingdomKey", 1},
                             {"Number", 10},
                             {"TroopType", 1},
                             {"X", 1},
                             {"Y", 1},
                             {"Order", c.posture},
                             {"Fly", c.fly}});
        Engine en(game.session());
        InitialiseAdjudication(en);
        en.CurrentTurn = 10;
        ActionPhase(en);

        auto hex = game.db().QueryRow("SELECT KingdomKey, Changed FROM Location WHERE X = 1 AND Y = 1");
        EXPECT_EQ(hex->Int("KingdomKey"), c.seized ? 1 : c.owner);
        EXPECT_EQ(hex->Bool("Changed"), c.seized);
        EXPECT_EQ(en.m_oMap.Kingdom(1, 1), c.seized ? 1 : c.owner) << "the engine's map follows the owner";
        EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Sighting WHERE KingdomKey < 1").AsInt(), 0)
            << "land without a ruler has nobody to see who took it";
        EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
    }
}

// Each case pairs a raiding Arnor unit with another unit on its own hex in row 0. The hex stays
// unruled (-1) exactly when the other unit blocks: hostile, standing its ground and with men. A
// friend never blocks, and Harad blocks even though only Harad's reaction towards Arnor is
// hostile.
TEST_F(UnitOrdersTest, OnlyHostileUnitsStandingTheirGroundContestAHex) {
    struct Case {
        int kingdom;
        int posture;
        int number;
        bool blocks;
    };
    const Case cases[] = {
        {3, posture::kHold, 50, true},  {3, posture::kInvade, 50, true},   {3, posture::kAttack, 50, true},
        {3, posture::kRaid, 50, false}, {3, posture::kRetreat, 50, false}, {3, posture::kHold, 0, false},
        {2, posture::kHold, 50, false}, {4, posture::kHold, 50, true},  // hostility either way contests
    };
    int x = 0;
    for (const auto& c : cases) {
        AddUnit(10 + x, {{"X", x}, {"Y", 0}, {"Order", posture::kRaid}});
        // The other units fly, so that they never take the hex themselves.
        AddUnit(20 + x, {{"X", x},
                         {"Y", 0},
                         {"KingdomKey", c.kingdom},
                         {"Order", c.posture},
                         {"Number", c.number},
                         {"Fly", true}});
        ++x;
    }
    Engine& en = Start();
    ActionPhase(en);

    x = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(HexOwner(x, 0), c.blocks ? -1 : 1)
            << "kingdom " << c.kingdom << " posture " << c.posture << " men " << c.number;
        ++x;
    }
}

// Unit 1 is moved along row 0 by SQL between phases, and each phase seizes the hex it stands on.
// After the third, Arnor holds 3 hexes against Gondor's 2, so Arnor takes the zone and its UnitKey
// and MilitiaKey are cleared. The expected message text keeps its double space.
TEST_F(UnitOrdersTest, AZoneFallsWhenItsOwnerHasNoHexLeftInIt) {
    // Zone 1: three hexes of Mordor's in row 0 and two of Gondor's in row 1. Arnor raids Mordor's hexes one
    // by one; after the third, Mordor holds nothing there and the zone goes to the largest holder.
    g.Insert("Zone",
             {{"ZoneKey", 1}, {"Name", "Dagorlad"}, {"KingdomKey", 3}, {"UnitKey", 77}, {"MilitiaKey", 78}});
    for (int x = 0; x < 3; ++x)
        g.SetHex(x, 0, {{"KingdomKey", 3}, {"ZoneKey", 1}});
    g.SetHex(0, 1, {{"KingdomKey", 2}, {"ZoneKey", 1}});
    g.SetHex(1, 1, {{"KingdomKey", 2}, {"ZoneKey", 1}});
    AddUnit(1, {{"X", 0}, {"Y", 0}, {"Order", posture::kInvade}});
    Engine& en = Start();

    ActionPhase(en);
    g.db().Exec("UPDATE Unit SET X = 1 WHERE UnitKey = 1");
    ActionPhase(en);
    EXPECT_EQ(g.db().Scalar("SELECT KingdomKey FROM Zone").AsInt(), 3) << "Mordor still holds a hex";

    g.db().Exec("UPDATE Unit SET X = 2 WHERE UnitKey = 1");
    ActionPhase(en);
    auto zone = g.db().QueryRow("SELECT KingdomKey, UnitKey, MilitiaKey FROM Zone");
    EXPECT_EQ(zone->Int("KingdomKey"), 1);
    EXPECT_EQ(zone->Int("UnitKey"), 0);
    EXPECT_EQ(zone->Int("MilitiaKey"), 0);
    EXPECT_EQ(g.db().Scalar("SELECT Message FROM Message WHERE KingdomToKey = 3").AsText(),
              "Troops of  Arnor have seized control of Dagorlad");
    // Mordor saw who took its land, each time where it happened.
    EXPECT_EQ(g.db()
                  .Scalar("SELECT X FROM Sighting WHERE KingdomKey = 3 AND TargetType = 0 AND TargetKey = 1")
                  .AsInt(),
              2);
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// A name of blanks counts as no name. After Arnor raids (1, 1), Mordor holds nothing in the zone
// and Gondor's 2 hexes beat Arnor's 1, so the zone goes to Gondor, neither the loser nor the
// raider.
TEST_F(UnitOrdersTest, AZoneMayPassToAThirdKingdomAndIsNamedByItsFirstHexWithoutAName) {
    g.Insert("Zone", {{"ZoneKey", 1}, {"Name", "   "}, {"KingdomKey", 3}});
    g.SetHex(2, 0, {{"KingdomKey", 2}, {"ZoneKey", 1}});
    g.SetHex(3, 0, {{"KingdomKey", 2}, {"ZoneKey", 1}});
    g.SetHex(1, 1, {{"KingdomKey", 3}, {"ZoneKey", 1}});
    AddUnit(1, {{"Order", posture::kRaid}});
    Engine& en = Start();
    ActionPhase(en);

    EXPECT_EQ(g.db().Scalar("SELECT KingdomKey FROM Zone").AsInt(), 2);
    EXPECT_EQ(
        g.db().Scalar("SELECT Message FROM Message WHERE KingdomToKey = 3").AsText(),
        "Troops of  Gondor have seized control of area 1,1");  // first in record order, column by column
}

// Taking Mordor's throne hex moves its throne to its remaining city at (4, 2). 900 of its 1000
// gold go to Arnor, leaving Mordor 100.
TEST_F(UnitOrdersTest, ASeizedCapitalFallsToTheInvader) {
    g.db().Exec("UPDATE Kingdom SET ThroneX = 1, ThroneY = 1, Gold = 1000 WHERE KingdomKey = 3");
    g.SetHex(1, 1, {{"Terrain", terrain::kCity}, {"KingdomKey", 3}});
    g.SetHex(4, 2, {{"Terrain", terrain::kCity}, {"KingdomKey", 3}});
    AddUnit(1, {{"Order", posture::kInvade}});
    Engine& en = Start();
    ActionPhase(en);

    EXPECT_EQ(HexOwner(1, 1), 1);
    auto mordor = g.db().QueryRow("SELECT ThroneX, ThroneY, Gold FROM Kingdom WHERE KingdomKey = 3");
    EXPECT_EQ(mordor->Int("ThroneX"), 4) << "the court has fled to its other city";
    EXPECT_EQ(mordor->Int("ThroneY"), 2);
    EXPECT_EQ(mordor->Int("Gold"), 100);
    EXPECT_EQ(g.db().Scalar("SELECT Gold FROM Kingdom WHERE KingdomKey = 1").AsInt(), 900);
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// The unit disbands in the same phase and the hex at (1, 1) stays unruled.
TEST_F(UnitOrdersTest, ADisbandedUnitSeizesNothing) {
    AddUnit(1, {{"Order", posture::kRaid}, {"Order1", unitorder::kDisband}});
    Engine& en = Start();
    ActionPhase(en);
    EXPECT_EQ(HexOwner(1, 1), -1);
}

// Tracking: the target walked (1,1) -> (2,1) -> (3,1) in turn 8; the tracker stands at (1,1) with a
// route of its own.
class TrackingTest : public UnitOrdersTest {
  protected:
    // The table name also forms the key column, UnitOrderKey or CharacterOrderKey. Keys 101 to 103
    // sit above the tracker's route keys, so the two sets never collide.
    void WalkTarget(const char* table, const char* keyColumn, int targetKey, int turn) {
        int x = 1;
        for (int key : {101, 102, 103}) {
            g.Insert(table, {{std::string(table) + "Key", key},
                             {keyColumn, targetKey},
                             {"X", x++},
                             {"Y", 1},
                             {"Terrain", 5},
                             {"TurnNumber", turn}});
        }
    }
    // The rows leave TurnNumber unset, and PendingRoute reads pending steps as those with
    // TurnNumber 0.
    void PlanRoute(std::initializer_list<std::pair<int, int>> steps) {
        int key = 1;
        for (auto [x, y] : steps)
            g.Insert("UnitOrder", {{"UnitOrderKey", key++}, {"UnitKey", 1}, {"X", x}, {"Y", y}});
    }
    // Each step is formatted as "x,y t<terrain> o<order>/<condition>", so one string compares
    // position, terrain and the carried order together.
    std::vector<std::string> PendingRoute() {
        std::vector<std::string> route;
        for (const auto& r :
             g.db().Query("SELECT X, Y, Terrain, Order1, Order1Condition FROM UnitOrder WHERE "
                          "UnitKey = 1 AND TurnNumber = 0 ORDER BY UnitOrderKey"))
            route.push_back(r.Text("X") + "," + r.Text("Y") + " t" + r.Text("Terrain") + " o" +
                            r.Text("Order1") + "/" + r.Text("Order1Condition"));
        return route;
    }
};

// The trail is 10 - 8 = 2 turns old, which gives a 70 % chance, and the draw 0.69 is below it. The
// tracker stands on the trail's first hex, so its whole route is replaced by the next hex, (2, 1),
// with the trail's terrain. The new row takes key 201, one past LastKey 200.
TEST_F(TrackingTest, AFoundTrailRewritesTheRoute) {
    AddUnit(1, {{"Order1", unitorder::kTrackUnit}, {"Condition1", 2}});
    AddUnit(2, {{"X", 3}, {"Name", "Orcs"}});
    WalkTarget("UnitOrder", "UnitKey", 2, 8);
    PlanRoute({{0, 0}, {0, 1}});
    g.SetLastKey(7, 200);
    g.random().Push(0.69);  // age 2: 70 %
    Engine& en = Start();
    ActionPhase(en);

    // The new step carries the order on: on arrival the unit keeps following.
    EXPECT_EQ(PendingRoute(), std::vector<std::string>{"2,1 t5 o8/2"});
    EXPECT_EQ(g.db().Scalar("SELECT MAX(UnitOrderKey) FROM UnitOrder").AsInt(), 201);
    EXPECT_EQ(ReportOf(1), "Following Orcs...");
    EXPECT_EQ(UnitInt(1, "Order1"), unitorder::kTrackUnit) << "tracking never completes";
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// The route's first step, (2, 1), is already the trail's next hex, so that row is kept unchanged,
// with terrain 0 and no order, and the steps after it are dropped.
TEST_F(TrackingTest, ARouteAlreadyOnTheTrailKeepsItsFirstStep) {
    AddUnit(1, {{"Order1", unitorder::kTrackUnit}, {"Condition1", 2}});
    AddUnit(2, {{"X", 3}});
    WalkTarget("UnitOrder", "UnitKey", 2, 10);
    PlanRoute({{2, 1}, {5, 3}, {5, 2}});
    g.random().Push(0.89);  // age 0: 90 %
    Engine& en = Start();
    ActionPhase(en);
    EXPECT_EQ(PendingRoute(), std::vector<std::string>{"2,1 t0 o0/0"});
}

// Each case uses its own game with no kingdoms. Ages are 10 minus the trail's turn, and each draw
// sits exactly at or above its chance: 0.70 against 70 %, 0.10 against 10 %, and 0.0 at age 7,
// which has no chance at all. Exactly one draw is taken, and the route at (0, 0) and the reports
// stay untouched.
TEST_F(TrackingTest, AnOldOrMissedTrailChangesNothing) {
    struct Case {
        int turn;
        double draw;
    };
    // Ages 2 (70 %), 5 (10 %) and 7 (none) with draws just too high.
    for (const Case c : {Case{8, 0.70}, Case{5, 0.10}, Case{3, 0.0}}) {
        test::TempGame game;
        game.AddGame(6, 4);
        game.Insert("Unit", {{"UnitKey", 1},
                             {"Number", 5},
                             {"X", 1},
                             {"Y", 1},
                             {"Order1", unitorder::kTrackUnit},
                             {"Condition1", 2}});
        game.Insert("Unit", {{"UnitKey", 2}, {"Number", 5}, {"X", 3}, {"Y", 1}});
        game.Insert("UnitOrder",
                    {{"UnitOrderKey", 101}, {"UnitKey", 2}, {"X", 1}, {"Y", 1}, {"TurnNumber", c.turn}});
        game.Insert("UnitOrder",
                    {{"UnitOrderKey", 102}, {"UnitKey", 2}, {"X", 2}, {"Y", 1}, {"TurnNumber", c.turn}});
        game.Insert("UnitOrder", {{"UnitOrderKey", 1}, {"UnitKey", 1}, {"X", 0}, {"Y", 0}});
        game.random().Push(c.draw);
        Engine en(game.session());
        InitialiseAdjudication(en);
        en.CurrentTurn = 10;
        ActionPhase(en);
        EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM UnitOrder WHERE UnitKey = 1 AND X = 0").AsInt(), 1)
            << "turn " << c.turn;
        EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Report").AsInt(), 0);
        EXPECT_EQ(game.random().Drawn(), 1);
    }
}

// Draw 0.0 always succeeds at age 1. From (1, 1) the trail's later visit (key 103) is followed, so
// the next step is (1, 2), not (2, 1).
TEST_F(TrackingTest, ATrailThatCrossesItselfIsFollowedFromTheLaterVisit) {
    // The target went (1,1) -> (2,1) -> (1,1) -> (1,2): from (1,1) the trail leads on to (1,2).
    AddUnit(1, {{"Order1", unitorder::kTrackUnit}, {"Condition1", 2}});
    AddUnit(2, {{"X", 1}, {"Y", 2}});
    int key = 101;
    for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {1, 1}, {1, 2}})
        g.Insert("UnitOrder",
                 {{"UnitOrderKey", key++}, {"UnitKey", 2}, {"X", x}, {"Y", y}, {"TurnNumber", 9}});
    g.random().Push(0.0);
    Engine& en = Start();
    ActionPhase(en);
    EXPECT_EQ(PendingRoute(), std::vector<std::string>{"1,2 t0 o8/2"});
}

// Age 10 - 9 = 1 gives a 50 % chance and the draw is 0.49. Unit 1's new step carries the tracking
// order with character 5. Unit 2's order to track a ranger is dropped from Order2 without a
// report.
TEST_F(TrackingTest, TrackingACharacterCarriesTheOrderAlongAndRangersLeaveNoTrail) {
    AddUnit(1, {{"Order1", unitorder::kTrackCharacter}, {"Condition1", 5}});
    AddUnit(2, {{"Order2", unitorder::kTrackCharacter}, {"Condition2", 6}});
    g.Insert("Character",
             {{"CharacterKey", 5}, {"Name", "Gollum"}, {"Type", charactertype::kWarrior}, {"X", 3}});
    g.Insert("Character",
             {{"CharacterKey", 6}, {"Name", "Strider"}, {"Type", charactertype::kRanger}, {"X", 3}});
    WalkTarget("CharacterOrder", "CharacterKey", 5, 9);
    g.random().Push(0.49);  // age 1: 50 %
    Engine& en = Start();
    ActionPhase(en);

    EXPECT_EQ(PendingRoute(), std::vector<std::string>{"2,1 t5 o9/5"});
    EXPECT_EQ(ReportOf(1), "Following Gollum...");
    EXPECT_EQ(UnitInt(2, "Order2"), 0) << "a ranger cannot be tracked";
    EXPECT_EQ(ReportOf(2), "");
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

}  // namespace
}  // namespace skar
