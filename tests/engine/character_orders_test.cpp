/*
 * Checks how ActionPhase carries out character orders, by reading back rows of the Character,
 * CharacterOrder, Zone and Report tables. Each test first fills a temporary game with three
 * kingdoms. It then inserts characters and units whose Order, Condition and StandingOrder columns
 * hold the orders under test, starts an Engine at turn 10, step 5, and runs one or two action
 * phases. Random draws are scripted with random().Push, and Drawn() tells how many of them the
 * orders used. Table-driven tests build a fresh TempGame for each case through the static
 * overloads, while the others use the fixture's g and e.
 */
#include "core/engine/character_orders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/database/code_tables.h"
#include "core/engine/engine.h"
#include "core/engine/unit_orders.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

// A 6 x 4 map of plain; Arnor (1) and Gondor (2) are friends, Mordor (3) is Arnor's enemy.
class CharacterOrdersTest : public ::testing::Test {
  protected:
    void SetUp() override { Populate(g); }

    // Reactions are set only from Arnor's side. The infiltration cases rely on Mordor counting as
    // hostile and Gondor as friendly.
    static void Populate(test::TempGame& game) {
        game.AddGame(6, 4);
        game.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Arnor"}});
        game.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Gondor"}});
        game.Insert("Kingdom", {{"KingdomKey", 3}, {"Name", "Mordor"}});
        test::SetReaction(game, 1, 2, reaction::kFriendly);
        test::SetReaction(game, 1, 3, reaction::kEnemies);
    }

    // A warrior, or 100 foot, of Arnor's race 1 at (1, 1) unless the fields say otherwise.
    static void AddCharacter(test::TempGame& game, int key, const test::Fields& fields) {
        // WithDefaults lets the given fields override RaceKey 1, so a test can place a troop of
        // another race by passing RaceKey 2.
        test::AddCharacter(game, key, test::WithDefaults({{"RaceKey", 1}}, fields));
    }
    static void AddUnit(test::TempGame& game, int key, const test::Fields& fields) {
        test::AddUnit(game, key, test::WithDefaults({{"RaceKey", 1}}, fields));
    }
    // The member overloads write into the fixture's game g, which SetUp has already populated.
    void AddCharacter(int key, const test::Fields& fields) { AddCharacter(g, key, fields); }
    void AddUnit(int key, const test::Fields& fields) { AddUnit(g, key, fields); }

    // The turn number sets trail ages in the follow test. For example, a trail walked in turn 3 is
    // seven turns old at turn 10. CurrentStep() is assigned through the reference it returns.
    static std::unique_ptr<Engine> Start(test::TempGame& game) {
        auto e = std::make_unique<Engine>(game.session());
        InitialiseAdjudication(*e);
        e->CurrentTurn = 10;
        e->CurrentStep() = 5;
        return e;
    }
    // The engine is kept in e so that the returned reference stays valid for the rest of the test.
    Engine& Start() {
        e = Start(g);
        return *e;
    }

    // The column name is spliced into the SQL inside double quotes, while the key is bound as a
    // parameter.
    static int64_t CharacterInt(test::TempGame& game, int key, const std::string& column) {
        return game.db()
            .Scalar("SELECT \"" + column + "\" FROM Character WHERE CharacterKey = ?", key)
            .AsInt();
    }
    int64_t CharacterInt(int key, const std::string& column) { return CharacterInt(g, key, column); }
    // Reads the report row of the troop with TroopType 1 and the given key; these tests pass
    // character keys.
    static std::string ReportOf(test::TempGame& game, int key) {
        return game.db()
            .Scalar("SELECT Report FROM Report WHERE TroopKey = ? AND TroopType = 1", key)
            .AsText();
    }
    std::string ReportOf(int key) { return ReportOf(g, key); }

    test::TempGame g;
    std::unique_ptr<Engine> e;
};

// A character of the default type holds a spell order without casting it. Character 2 is one mana
// short of the cost, and character 3 holds exactly the cost, in its second slot.
TEST_F(CharacterOrdersTest, OnlyAMageCastsAndTooLittleManaCostsHalfOfIt) {
    int32_t cost = SpellCost(spell::kFlight);
    AddCharacter(1, {{"Order1", spell::kFlight}, {"Mana", 5000}});
    AddCharacter(2, {{"Type", charactertype::kMage},
                     {"Order1", spell::kFlight},
                     {"Mana", cost - 1},
                     {"StandingOrder1", characterorder::kSearch}});
    // The third mage stands apart: a flight cast on no target lifts every own troop on the caster's hex.
    AddCharacter(3, {{"Type", charactertype::kMage}, {"Order2", spell::kFlight}, {"Mana", cost}, {"X", 4}});
    Engine& en = Start();
    // Two phases are run; character 3's spell sits in Order2.
    ActionPhase(en);
    ActionPhase(en);

    EXPECT_EQ(CharacterInt(1, "Order1"), spell::kFlight) << "a warrior's spell order stays for good";
    EXPECT_EQ(CharacterInt(1, "Mana"), 5000);
    EXPECT_EQ(ReportOf(1), "");

    // The failed cast also clears the spell from Order1, which is then refilled from
    // StandingOrder1.
    EXPECT_EQ(CharacterInt(2, "Mana"), 100) << "199 halved is 99.5, rounded half to even";
    EXPECT_EQ(ReportOf(2), "I do not have sufficient power to cast the Flight spell.");
    EXPECT_EQ(CharacterInt(2, "Order1"), characterorder::kSearch)
        << "the order is gone, the standing order back";

    EXPECT_EQ(CharacterInt(3, "Mana"), 0) << "a mage with exactly the cost casts";
    EXPECT_EQ(CharacterInt(3, "Order2"), 0);
}

// Shows that a Wait blocks the orders queued behind it until it runs out, and that only empty
// slots take standing orders.
TEST_F(CharacterOrdersTest, EmptySlotsAreRefilledFromTheStandingOrdersAtEveryPhase) {
    // Hero 1 waits one step, with a search queued behind the wait.
    AddCharacter(1, {{"Order1", characterorder::kWait},
                     {"Condition1", 1},
                     {"Order2", characterorder::kSearch},
                     {"StandingOrder1", characterorder::kHide}});
    // Hero 2 has an empty first slot and a follow order that is still running.
    AddCharacter(2, {{"Order2", characterorder::kFollowUnit},
                     {"Condition2", 9},
                     {"StandingOrder1", characterorder::kSearch},
                     {"StandingCondition1", 4}});
    Engine& en = Start();

    // After one phase, hero 1's one-step wait has counted down to 0 but still holds it. Hero 2's
    // empty first slot now has the standing search with its condition 4, while its running follow
    // order in slot 2 is left alone.
    ActionPhase(en);
    EXPECT_EQ(CharacterInt(1, "Condition1"), 0);
    EXPECT_EQ(CharacterInt(1, "MoveMode"), 1) << "the search must not run while waiting";
    EXPECT_EQ(CharacterInt(2, "Order1"), characterorder::kSearch);
    EXPECT_EQ(CharacterInt(2, "Condition1"), 4);
    EXPECT_EQ(CharacterInt(2, "Order2"), characterorder::kFollowUnit);

    // In the second phase the wait ends and reports. The queued search then runs at once, and slot
    // 1, now empty, is refilled with the standing Hide.
    ActionPhase(en);
    EXPECT_EQ(ReportOf(1), "I have waited for specified time, ready to proceed.");
    EXPECT_EQ(CharacterInt(1, "MoveMode"), 2) << "the search runs in the phase that ends the wait";
    EXPECT_EQ(CharacterInt(1, "Order1"), characterorder::kHide);
    EXPECT_EQ(CharacterInt(1, "Order2"), characterorder::kSearch);
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// An attached character is set free when the turn opens; the Detach order left in its slot then has
// nothing to do and is done at once, and the character goes on to its next order.
TEST_F(CharacterOrdersTest, DetachOnAFreeCharacterIsDoneAtOnce) {
    // Unit 5 takes the default place (1, 1), the same hex as both characters.
    AddUnit(5, {});
    AddCharacter(
        1, {{"Order1", characterorder::kDetach}, {"Order2", characterorder::kAttach}, {"Condition2", 5}});
    AddCharacter(2, {{"AttachedTo", 5}, {"MoveMode", 5}, {"Order1", characterorder::kDetach}});
    Engine& en = Start();
    ActionPhase(en);
    EXPECT_EQ(CharacterInt(1, "Order1"), 0);
    EXPECT_EQ(CharacterInt(1, "AttachedTo"), 5);
    // Both orders finish in one phase, and their reports are joined with CRLF in the order they
    // ran.
    EXPECT_EQ(ReportOf(1), "Detached, ready to proceed.\r\nI have joined with Unit 5");
    EXPECT_EQ(CharacterInt(2, "Order1"), characterorder::kDetach) << "still attached: left for the opening";
    EXPECT_EQ(ReportOf(2), "");
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// Unit 5 is on the waiter's hex, while Gandalf starts one column away.
TEST_F(CharacterOrdersTest, WaitingForATroopEndsWhenItIsInTheHex) {
    AddUnit(5, {{"Name", "Riders"}});
    AddCharacter(6, {{"Name", "Gandalf"}, {"X", 2}});
    AddCharacter(1, {{"Order1", characterorder::kWaitForUnit}, {"Condition1", 5}});
    AddCharacter(2, {{"Order1", characterorder::kWaitForCharacter}, {"Condition1", 6}});
    Engine& en = Start();
    ActionPhase(en);

    EXPECT_EQ(ReportOf(1), "Riders have arrived, ready to proceed.");
    EXPECT_EQ(CharacterInt(1, "Order1"), 0);
    // MoveMode is 1 while a wait is still pending and 0 once it has been met.
    EXPECT_EQ(CharacterInt(1, "MoveMode"), 0);
    EXPECT_EQ(ReportOf(2), "");
    EXPECT_EQ(CharacterInt(2, "Order1"), characterorder::kWaitForCharacter);
    EXPECT_EQ(CharacterInt(2, "MoveMode"), 1);

    // Gandalf is moved straight in the database between phases, and the next phase sees the new
    // position.
    g.db().Exec("UPDATE Character SET X = 1 WHERE CharacterKey = 6");
    ActionPhase(en);
    EXPECT_EQ(ReportOf(2), "Gandalf has arrived, ready to proceed.");
    EXPECT_EQ(CharacterInt(2, "Order1"), 0);
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// Each case makes exactly one draw. At turn 10, walkedInTurn 3 gives a seven-turn-old trail and 10
// gives a fresh one. Whether the trail is found depends on the follower's type, the order and that
// draw.
TEST_F(CharacterOrdersTest, FollowingATrailDependsOnItsAgeAndOnTheFollower) {
    struct Case {
        const char* what;
        int16_t followerType;
        int16_t order;
        int walkedInTurn;
        double draw;
        bool found;
    };
    const Case cases[] = {
        {"ranger, week-old unit trail", charactertype::kRanger, characterorder::kFollowUnit, 3, 0.49, true},
        {"warrior, week-old unit trail", charactertype::kWarrior, characterorder::kFollowUnit, 3, 0.0, false},
        {"warrior, unit trail of two turns", charactertype::kWarrior, characterorder::kFollowUnit, 8, 0.69,
         true},
        {"mage, fresh unit trail", charactertype::kMage, characterorder::kFollowUnit, 10, 0.80, false},
        {"ranger, character trail of six turns", charactertype::kRanger, characterorder::kFollowCharacter, 4,
         0.49, true},
        {"leader, character trail of four turns", charactertype::kLeader, characterorder::kFollowCharacter, 6,
         0.10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for every case keeps rows, draws and key counters from leaking between cases.
        test::TempGame game;
        Populate(game);
        bool unit = c.order == characterorder::kFollowUnit;
        AddCharacter(game, 1, {{"Type", c.followerType}, {"Order1", c.order}, {"Condition1", 7}});
        if (unit)
            AddUnit(game, 7, {{"Name", "Orcs"}, {"X", 4}});
        else
            AddCharacter(game, 7, {{"Name", "Orc chief"}, {"X", 4}});
        // The target went (1,1) -> (2,1) -> (3,1); the follower had planned to go to (0,0).
        const char* table = unit ? "UnitOrder" : "CharacterOrder";
        // The trail rows get keys 101 to 103, one for each hex walked, all in turn c.walkedInTurn.
        // The target itself now stands at X 4.
        int key = 101;
        for (int x : {1, 2, 3})
            game.Insert(table, {{std::string(table) + "Key", key++},
                                {unit ? "UnitKey" : "CharacterKey", 7},
                                {"X", x},
                                {"Y", 1},
                                {"Terrain", 5},
                                {"TurnNumber", c.walkedInTurn}});
        // The follower's own planned waypoint, which is all that is left of its route when the
        // trail is not found.
        game.Insert("CharacterOrder", {{"CharacterOrderKey", 1}, {"CharacterKey", 1}, {"X", 0}, {"Y", 0}});
        // The expected new waypoint key, 301, is one past the 300 set here.
        game.SetLastKey(8, 300);
        game.random().Push(c.draw);
        auto en = Start(game);
        ActionPhase(*en);

        // Exactly one waypoint of the current turn must remain. When the trail is found, it is (2,
        // 1), the trail hex after the follower's own (1, 1), and it carries the follow order
        // forward. Otherwise it is the old (0, 0).
        auto route = game.db().Query(
            "SELECT CharacterOrderKey, X, Y, Terrain, Order1, Order1Condition FROM "
            "CharacterOrder WHERE CharacterKey = 1 AND TurnNumber = 0");
        ASSERT_EQ(route.size(), 1u);
        if (c.found) {
            EXPECT_EQ(route[0].Int("CharacterOrderKey"), 301);
            EXPECT_EQ(route[0].Int("X"), 2);
            EXPECT_EQ(route[0].Int("Terrain"), 5);
            EXPECT_EQ(route[0].Int("Order1"), c.order) << "the follow order goes on with the new waypoint";
            EXPECT_EQ(route[0].Int("Order1Condition"), 7);
            EXPECT_EQ(ReportOf(game, 1), std::string("Following ") + (unit ? "Orcs" : "Orc chief") + "...");
        } else {
            EXPECT_EQ(route[0].Int("X"), 0);
            EXPECT_EQ(ReportOf(game, 1), "");
        }
        EXPECT_EQ(CharacterInt(game, 1, "Order1"), c.order) << "following never completes";
        EXPECT_EQ(game.random().Drawn(), 1);
        EXPECT_EQ(en->log.ErrorCount(), 0) << en->log.ErrorLogText();
    }
}

// The ranger has trail rows in turn 9, yet the follow order is simply dropped, with no report and
// no draw.
TEST_F(CharacterOrdersTest, NobodyFollowsARanger) {
    AddCharacter(7, {{"Type", charactertype::kRanger}});
    AddCharacter(1, {{"Order1", characterorder::kFollowCharacter}, {"Condition1", 7}});
    g.Insert("CharacterOrder",
             {{"CharacterOrderKey", 1}, {"CharacterKey", 7}, {"X", 1}, {"Y", 1}, {"TurnNumber", 9}});
    g.Insert("CharacterOrder",
             {{"CharacterOrderKey", 2}, {"CharacterKey", 7}, {"X", 2}, {"Y", 1}, {"TurnNumber", 9}});
    Engine& en = Start();
    ActionPhase(en);
    EXPECT_EQ(CharacterInt(1, "Order1"), 0);
    EXPECT_EQ(ReportOf(1), "");
    EXPECT_EQ(g.random().Drawn(), 0);
}

// Condition is a unit key, or -1 for the first hostile unit on the hex. In every case with a draw,
// unit 13 is the one infiltrated or failed, ahead of unit 14. An attached character, or a unit on
// another hex, gives no draw and no report.
TEST_F(CharacterOrdersTest, Infiltration) {
    struct Case {
        const char* what;
        int16_t type;
        int32_t condition;
        int attachedTo;
        double draw;
        int infiltrated;  // the unit joined, or 0
        const char* report;
        int draws;
    };
    // Units at (1, 1): 11 own, 12 Gondor's, 13 Mordor's of another race, 14 Mordor's.
    const Case cases[] = {
        {"own unit by name", charactertype::kWarrior, 11, 0, 0.49, 11,
         "I have successfully infiltrated Unit 11", 1},
        {"other race halves the chance", charactertype::kWarrior, 13, 0, 0.3, 0,
         "I have failed to infiltrate Unit 13", 1},
        {"ranger among another race", charactertype::kRanger, 13, 0, 0.49, 13,
         "I have successfully infiltrated Unit 13", 1},
        {"first hostile unit", charactertype::kWarrior, -1, 0, 0.2, 13,
         "I have successfully infiltrated Unit 13", 1},
        {"first hostile unit, failed", charactertype::kRanger, -1, 0, 0.5, 0,
         "I have failed to infiltrate Unit 13", 1},
        {"first hostile unit, attached", charactertype::kWarrior, -1, 11, 0.0, 11, "", 0},
        {"already in the unit", charactertype::kWarrior, 12, 12, 0.0, 12, "", 0},
        {"unit elsewhere", charactertype::kWarrior, 15, 0, 0.0, 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempGame game;
        Populate(game);
        AddUnit(game, 11, {});
        AddUnit(game, 12, {{"KingdomKey", 2}});
        // Unit 13 is Mordor's but of race 2, so a race-1 warrior has a smaller chance against it.
        AddUnit(game, 13, {{"KingdomKey", 3}, {"RaceKey", 2}});
        AddUnit(game, 14, {{"KingdomKey", 3}});
        // Unit 15 stands one column away, off the character's hex.
        AddUnit(game, 15, {{"KingdomKey", 3}, {"X", 2}});
        AddCharacter(game, 1,
                     {{"Type", c.type},
                      {"Order1", characterorder::kInfiltrate},
                      {"Condition1", c.condition},
                      {"AttachedTo", c.attachedTo}});
        game.random().Push(c.draw);
        auto en = Start(game);
        ActionPhase(*en);

        // Cases that start out attached keep their AttachedTo without a draw and count as no
        // success, so their Infiltrate order stays.
        bool success = c.infiltrated != 0 && c.draws == 1;
        EXPECT_EQ(CharacterInt(game, 1, "AttachedTo"), c.infiltrated);
        EXPECT_EQ(CharacterInt(game, 1, "Order1"), success ? 0 : characterorder::kInfiltrate);
        if (success) {
            EXPECT_EQ(CharacterInt(game, 1, "MoveMode"), 5);
        }
        EXPECT_EQ(ReportOf(game, 1), c.report);
        EXPECT_EQ(game.random().Drawn(), c.draws);
    }
}

// Unit 6 is two columns away, so character 2's attach does nothing and its order stays.
TEST_F(CharacterOrdersTest, AttachJoinsAUnitInTheSameHexAndTakesItsRoute) {
    AddUnit(5, {{"Name", "Riders"}});
    AddUnit(6, {{"X", 3}});
    AddCharacter(1, {{"Order1", characterorder::kAttach}, {"Condition1", 5}});
    AddCharacter(2, {{"Order1", characterorder::kAttach}, {"Condition1", 6}});
    // Unit 5's route is one waypoint. After attaching, character 1's current-turn route starts
    // with the same X.
    g.Insert("UnitOrder", {{"UnitOrderKey", 1}, {"UnitKey", 5}, {"X", 2}, {"Y", 1}, {"Terrain", 5}});
    Engine& en = Start();
    ActionPhase(en);

    EXPECT_EQ(CharacterInt(1, "AttachedTo"), 5);
    EXPECT_EQ(CharacterInt(1, "MoveMode"), 5);
    EXPECT_EQ(CharacterInt(1, "Order1"), 0);
    EXPECT_EQ(ReportOf(1), "I have joined with Riders");
    EXPECT_EQ(g.db().Scalar("SELECT X FROM CharacterOrder WHERE CharacterKey = 1 AND TurnNumber = 0").AsInt(),
              2);
    EXPECT_EQ(CharacterInt(2, "AttachedTo"), 0);
    EXPECT_EQ(CharacterInt(2, "Order1"), characterorder::kAttach);
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

// Recruiting in a zone of another kingdom, even a friendly one, leaves that zone's count alone,
// though the order is still cleared.
TEST_F(CharacterOrdersTest, RecruitingCallsUpTroopsOnlyInAZoneOfOnesOwn) {
    // Zone 1 is Arnor's, zone 2 Gondor's; both wait five productions before raising a unit, and a call
    // counts one of them off.
    g.Insert("Zone", {{"ZoneKey", 1}, {"KingdomKey", 1}, {"UnitKey", -5}});
    g.Insert("Zone", {{"ZoneKey", 2}, {"KingdomKey", 2}, {"UnitKey", -5}});
    g.SetHex(1, 1, {{"ZoneKey", 1}});
    g.SetHex(2, 1, {{"ZoneKey", 2}});
    AddCharacter(1, {{"Order1", characterorder::kRecruit}, {"Condition1", trooptype::kMounted}});
    AddCharacter(2, {{"X", 2}, {"Order2", characterorder::kRecruit}, {"Condition2", trooptype::kMounted}});
    // Three high draws are queued; the test checks only the zone counts and the orders, not how
    // many draws were used.
    g.random().Push({0.99, 0.99, 0.99});
    Engine& en = Start();
    ActionPhase(en);

    EXPECT_EQ(g.db().Scalar("SELECT UnitKey FROM Zone WHERE ZoneKey = 1").AsInt(), -4);
    EXPECT_EQ(g.db().Scalar("SELECT UnitKey FROM Zone WHERE ZoneKey = 2").AsInt(), -5);
    EXPECT_EQ(CharacterInt(1, "Order1"), 0) << "recruiting always completes";
    EXPECT_EQ(CharacterInt(2, "Order2"), 0);
    EXPECT_EQ(en.log.ErrorCount(), 0) << en.log.ErrorLogText();
}

}  // namespace
}  // namespace skar
