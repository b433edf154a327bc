// Units blocking each other, characters facing hostiles and fighting duels, hexes held against a
// kingdom, and the stored stance lookup.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/database/code_tables.h"
#include "core/engine/encounters.h"
#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

// Fixture with a 6 x 6 game, kingdoms 1 to 3, turn 2, step 7 and a limit of 3 wounds. Characters
// are added with 0 wounds unless a test says otherwise, and units with 100 men; both stand on hex
// (2,2) by default.
class EncounterTest : public ::testing::Test {
  protected:
    EncounterTest() {
        g.AddGame(6, 6);
        for (int k = 1; k <= 3; ++k)
            g.Insert("Kingdom", {{"KingdomKey", k}});
        e.CurrentTurn = 2;
        e.CurrentStep() = 7;
        // With at most 3 wounds allowed, a character at 4 wounds counts as dead. The tests use 4
        // both to plant a dead hero and to check for a mortal blow.
        e.MaxWounds = 3;
    }

    // The stance of one kingdom towards another; reload the engine's table after setting stances.
    void Stance(int from, int to, int response) { test::SetReaction(g, from, to, response); }
    // The engine keeps its own copy of the KingdomEncounter table, so every change made through
    // Stance must be followed by this reload before the phase under test runs.
    void LoadStances() { e.m_oEncounter.Load(g.db()); }

    void Character(int key, int kingdom, int type, int health = 0, int x = 2, int y = 2, int attachedTo = 0) {
        test::AddCharacter(g, key,
                           {{"KingdomKey", kingdom},
                            {"Name", "Hero" + std::to_string(key)},
                            {"Type", type},
                            {"Health", health},
                            {"X", x},
                            {"Y", y},
                            {"AttachedTo", attachedTo}});
    }
    void Unit(int key, int kingdom, int number = 100, int x = 2, int y = 2) {
        test::AddUnit(g, key, {{"KingdomKey", kingdom}, {"Number", number}, {"X", x}, {"Y", y}});
    }

    int64_t Health(int key) {
        return g.db().Scalar("SELECT Health FROM Character WHERE CharacterKey = ?", key).AsInt();
    }
    // TroopType 1 picks character reports; unit reports are stored under TroopType 0.
    std::string Report(int key) {
        return g.db().Scalar("SELECT Report FROM Report WHERE TroopKey = ? AND TroopType = 1", key).AsText();
    }
    // True only when the kingdom has exactly one sighting of that character, so a duplicated
    // sighting row also fails the check.
    bool Sees(int kingdom, int characterKey) {
        return g.db()
                   .Scalar(
                       "SELECT COUNT(*) FROM Sighting WHERE KingdomKey = ? AND TargetType = 1 AND TargetKey "
                       "= ?",
                       kingdom, characterKey)
                   .AsInt() == 1;
    }
    // Every scripted draw must be consumed, and none may be requested beyond the queue. This pins
    // the exact number of random draws that each path makes.
    void ExpectDrawsUsedUp() {
        EXPECT_EQ(g.random().Remaining(), 0u);
        EXPECT_EQ(g.random().Overrun(), 0);
    }

    test::TempGame g;
    Engine e{g.session()};
};

// Each case puts one unit of kingdom 1 (a) and one of kingdom 2 (b) on the same hex. It then
// checks whether the encounter phase marks them as blocked, given each side's posture, troop type,
// flying, movement and stance.
TEST_F(EncounterTest, UnitsEngageFromEitherSide) {
    struct Side {
        int posture;
        int type;
        bool fly;
        int movement;
    };
    constexpr Side kHold{posture::kHold, trooptype::kFoot, false, 5};
    constexpr Side kAttack{posture::kAttack, trooptype::kFoot, false, 5};
    struct Case {
        const char* name;
        Side a, b;
        int stanceAB, stanceBA;
        bool blocked;
        // An optional size and carrier for unit b, so the empty-unit and carried-unit cases can be
        // written without repeating the defaults.
        int bNumber = 100;
        int bAttachedTo = 0;
    };
    const std::vector<Case> cases = {
        {"both hold", kHold, kHold, 5, 5, false},
        {"attacker hostile", kAttack, kHold, 3, 2, true},
        {"invader hostile", {posture::kInvade, trooptype::kFoot, false, 5}, kHold, 3, 2, true},
        {"raid does not engage", {posture::kRaid, trooptype::kFoot, false, 5}, kHold, 5, 2, false},
        {"attacker only neutral", kAttack, kHold, 2, 5, false},
        {"the other side attacks", kHold, kAttack, 1, 4, true},
        {"retreat escapes an equal pursuer",
         kAttack,
         {posture::kRetreat, trooptype::kFoot, false, 5},
         3,
         2,
         false},
        {"retreat escapes a slower pursuer",
         kAttack,
         {posture::kRetreat, trooptype::kFoot, false, 6},
         3,
         2,
         false},
        {"a faster pursuer catches it",
         {posture::kAttack, trooptype::kFoot, false, 6},
         {posture::kRetreat, trooptype::kFoot, false, 5},
         3,
         2,
         true},
        {"a flying pursuer catches it",
         {posture::kAttack, trooptype::kFoot, true, 1},
         {posture::kRetreat, trooptype::kFoot, false, 5},
         3,
         2,
         true},
        {"foot cannot reach airborne troops",
         kAttack,
         {posture::kHold, trooptype::kAirborn, false, 5},
         5,
         2,
         false},
        {"foot cannot reach a flying unit",
         kAttack,
         {posture::kHold, trooptype::kFoot, true, 5},
         5,
         2,
         false},
        {"airborne troops reach foot from above",
         kHold,
         {posture::kAttack, trooptype::kAirborn, false, 5},
         2,
         5,
         true},
        {"an empty unit is not met", kAttack, kHold, 5, 2, false, 0},
        {"a carried unit is not met", kAttack, kHold, 5, 2, false, 100, 3},
    };
    // Units and stances are wiped each round, so no case inherits another's rows or the engine's
    // loaded stances.
    for (const Case& c : cases) {
        g.db().Exec("DELETE FROM Unit");
        g.db().Exec("DELETE FROM KingdomEncounter");
        Stance(1, 2, c.stanceAB);
        Stance(2, 1, c.stanceBA);
        LoadStances();
        auto insert = [&](int key, int kingdom, const Side& s, int number, int attachedTo) {
            g.Insert("Unit", {{"UnitKey", key},
                              {"KingdomKey", kingdom},
                              {"Number", number},
                              {"X", 2},
                              {"Y", 2},
                              {"Order", s.posture},
                              {"TroopType", s.type},
                              {"Fly", s.fly},
                              {"Movement", s.movement},
                              {"AttachedTo", attachedTo}});
        };
        insert(1, 1, c.a, 100, 0);
        insert(2, 2, c.b, c.bNumber, c.bAttachedTo);
        // A third unit on another hex starts out blocked. The phase must clear every unit's flag
        // first, so this unit ends up free.
        g.Insert("Unit",
                 {{"UnitKey", 3}, {"KingdomKey", 2}, {"Number", 10}, {"X", 0}, {"Y", 0}, {"Blocked", true}});

        EncounterPhase(e);

        auto blocked = [&](int key) {
            return g.db().Scalar("SELECT Blocked FROM Unit WHERE UnitKey = ?", key).AsBool();
        };
        EXPECT_EQ(blocked(1), c.blocked) << c.name;
        // A carried unit b is never marked blocked itself, even when a is.
        EXPECT_EQ(blocked(2), c.blocked && c.bAttachedTo == 0) << c.name;
        EXPECT_FALSE(blocked(3)) << "every unit starts the step free";
    }
}

// Only Hero1 is free and alive. Hero2 is attached to unit 1, and Hero3 already has 4 wounds. Just
// one draw is pushed, so rolling for a skipped hero would overrun the queue.
TEST_F(EncounterTest, OnlyFreeLivingCharactersFaceTheHostilesOnTheirHex) {
    Stance(2, 1, 3);
    LoadStances();
    Unit(1, 2);
    Character(1, 1, charactertype::kWarrior);
    Character(2, 1, charactertype::kWarrior, 0, 2, 2, 1);  // carried
    Character(3, 1, charactertype::kWarrior, 4);           // dead
    // One hostile unit gives a danger of 4 percent. A draw of 0.03, or 3, falls below it.
    g.random().Push(0.03);                                 // danger 4: caught

    EncounterPhase(e);

    EXPECT_EQ(Health(1), 1);
    EXPECT_EQ(Health(2), 0);
    EXPECT_EQ(Health(3), 4);
    ExpectDrawsUsedUp();
}

// Danger is 4 percent per hostile unit on the hex. It is quartered for a Ranger and quartered
// again when an own unit is present, then rounded with halves going to the even neighbour. A draw
// times 100 that is strictly below the danger catches the character. Example: 5 hostile units give
// 20, so 0.19 is caught and 0.20 is not.
TEST_F(EncounterTest, DangerDependsOnHostileAndFriendlyUnitsAndRangersSlipAway) {
    // Kingdom 2 is hostile towards kingdom 1; kingdom 3 is neutral towards it, whatever 1 thinks of 3.
    Stance(2, 1, 4);
    Stance(1, 3, 5);
    LoadStances();
    struct Case {
        const char* name;
        int type;
        int hostile;
        int own;
        int neutral;
        double r;
        bool caught;
    };
    const std::vector<Case> cases = {
        {"five hostile units, alone: 20", charactertype::kWarrior, 5, 0, 0, 0.19, true},
        {"... not at 20", charactertype::kWarrior, 5, 0, 0, 0.20, false},
        {"a Ranger: 5", charactertype::kRanger, 5, 0, 0, 0.049, true},
        {"... not at 5", charactertype::kRanger, 5, 0, 0, 0.05, false},
        {"with an own unit: 5", charactertype::kWarrior, 5, 1, 0, 0.049, true},
        {"... not at 5", charactertype::kWarrior, 5, 1, 0, 0.05, false},
        {"a Ranger with an own unit: 1.25 is 1", charactertype::kRanger, 5, 1, 0, 0.009, true},
        {"... not at 1", charactertype::kRanger, 5, 1, 0, 0.01, false},
        {"a Ranger: 1.5 is 2", charactertype::kRanger, 6, 1, 0, 0.019, true},
        {"a Ranger: 2.5 is 2", charactertype::kRanger, 10, 1, 0, 0.02, false},
        {"a Ranger: 0.5 is 0", charactertype::kRanger, 2, 1, 0, 0.0, false},
        {"neutral units are no friends: 4", charactertype::kWarrior, 1, 0, 1, 0.039, true},
        {"no hostile units: no danger", charactertype::kWarrior, 0, 0, 0, 0.0, false},
    };
    for (const Case& c : cases) {
        g.db().Exec("DELETE FROM Unit");
        g.db().Exec("DELETE FROM Character");
        g.db().Exec("DELETE FROM Report");
        // Unit keys run on from 1 across the hostile, own and neutral groups, so each case builds
        // a fresh numbering.
        int key = 1;
        for (int i = 0; i < c.hostile; ++i)
            Unit(key++, 2, i == 0 ? 0 : 100);  // empty units count too
        for (int i = 0; i < c.own; ++i)
            Unit(key++, 1);
        for (int i = 0; i < c.neutral; ++i)
            Unit(key++, 3);
        // A hostile unit on another hex must not add to the danger.
        Unit(key++, 2, 100, 3, 3);  // on another hex
        Character(1, 1, c.type);
        g.random().Push(c.r);

        CheckForHostiles(e, 1);

        // Being caught costs exactly one wound and writes the escape report. A miss leaves no
        // report row, which reads back as empty text.
        EXPECT_EQ(Health(1), c.caught ? 1 : 0) << c.name;
        EXPECT_EQ(
            Report(1),
            c.caught
                ? "I encountered hostile units here. The enemy spotted me and I barely escaped with my life. I now have 1 wounds."
                : "")
            << c.name;
        ExpectDrawsUsedUp();
    }
}

// Hero1 already has 3 wounds, so the wound from being caught (draw 0.0 is below danger 4) takes it
// to 4, which is a mortal blow. A dead hero must not go on to duel the enemy Hero2 on the same hex
// or sight it.
TEST_F(EncounterTest, CorneredCharacterDiesAndFightsNoMore) {
    Stance(2, 1, 3);
    LoadStances();
    Unit(1, 2);
    Character(1, 1, charactertype::kWarrior, 3);
    Character(2, 2, charactertype::kWarrior);
    g.random().Push(0.0);

    CheckForHostiles(e, 1);

    EXPECT_EQ(Health(1), 4);
    EXPECT_EQ(
        Report(1),
        "I encountered hostile units here. The enemy spotted me and I tried to escape, however I was cornered and I have sustained a mortal blow.");
    EXPECT_EQ(Health(2), 0);
    EXPECT_FALSE(Sees(1, 2));
    ExpectDrawsUsedUp();
}

// The two heroes stand alone on hex (4,1). A danger draw is still taken even though no unit is
// present.
TEST_F(EncounterTest, DuelWoundsBothAndBothKingdomsSeeEachOther) {
    Stance(2, 1, 3);
    LoadStances();
    Character(1, 1, charactertype::kWarrior, 0, 4, 1);
    Character(2, 2, charactertype::kMage, 0, 4, 1);
    // No units: no danger. The Warrior has the upper hand over the Mage (95), strikes for 2 and takes 1.
    g.random().Push({0.5, 0.94, 0.6, 0.7});

    CheckForHostiles(e, 1);

    EXPECT_EQ(Health(1), 1);
    EXPECT_EQ(Health(2), 2);
    EXPECT_EQ(
        Report(1),
        "I encountered Hero2 and we fought. I have wounded the enemy.\r\nThe enemy has wounded me. I now have 1 wounds.");
    // The defender's report tells the same fight from its side, with the two sentences in the
    // opposite order.
    EXPECT_EQ(
        Report(2),
        "I encountered Hero1 and we fought. The enemy has wounded me. I now have 2 wounds.\r\nI have wounded the enemy.");
    EXPECT_TRUE(Sees(1, 2));
    EXPECT_TRUE(Sees(2, 1));
    // The sighting records the duel hex (4,1) and the fixture's current turn, 2.
    auto s = g.db().QueryRow("SELECT X, Y, TurnNumber FROM Sighting WHERE KingdomKey = 2");
    EXPECT_EQ(s->Int("X"), 4);
    EXPECT_EQ(s->Int("Y"), 1);
    EXPECT_EQ(s->Int("TurnNumber"), 2);
    ExpectDrawsUsedUp();
}

// Mage Hero1 has 3 wounds and duels two Warriors in turn. After being slain in the first duel it
// still fights the second. Each duel takes three draws: the upper-hand roll, a blow and a blow
// back.
TEST_F(EncounterTest, SlainFightersStillStrikeBackAndFightOn) {
    Stance(2, 1, 3);
    LoadStances();
    Character(1, 1, charactertype::kMage, 3);
    Character(2, 2, charactertype::kWarrior, 3);
    Character(3, 2, charactertype::kWarrior, 0);
    // The first duel's 0.01 is below the Mage's 5 percent, which gives it the upper hand. The
    // second duel's 0.5 is not below 5.
    g.random().Push({0.5, 0.01, 0.9,
                     0.9,  // upper hand against the first: 2 wounds slay it, and its blow slays the Mage
                     0.5, 0.9, 0.0});  // no upper hand against the second: 1 wound each way

    CheckForHostiles(e, 1);

    // Hero2 goes from 3 to 5 wounds and Hero3 from 0 to 1. The Mage's count stays at 5 after the
    // second duel.
    EXPECT_EQ(Health(2), 5);
    EXPECT_EQ(Health(3), 1);
    EXPECT_EQ(Health(1), 5);
    EXPECT_EQ(
        Report(2),
        "I encountered Hero1 and we fought. The enemy has dealt me a mortal blow.\r\nI have slain the enemy.");
    EXPECT_EQ(
        Report(1),
        "I encountered Hero2 and we fought. I have slain the enemy.\r\nThe enemy has dealt me a mortal blow.\r\nI encountered Hero3 and we fought. I have wounded the enemy.\r\nThe enemy has dealt me a mortal blow.");
    EXPECT_EQ(
        Report(3),
        "I encountered Hero1 and we fought. The enemy has wounded me. I now have 1 wounds.\r\nI have slain the enemy.");
    ExpectDrawsUsedUp();
}

// Hero1 is handled first and kills Hero2 in a duel. Hero2 is then already dead when its own turn
// comes. It must not be cornered by kingdom 3's unit, which would draw and add a wound past 4.
TEST_F(EncounterTest, AHeroSlainEarlierInThePhaseIsNotCorneredAgain) {
    // Kingdoms 1 and 2 are at war; kingdom 3 is hostile towards 2 only, so its unit corners only Hero2.
    Stance(1, 2, 3);
    Stance(2, 1, 3);
    Stance(3, 2, 3);
    LoadStances();
    Unit(1, 3);
    Character(1, 1, charactertype::kWarrior, 3);
    Character(2, 2, charactertype::kMage, 3);
    // Hero1: no danger; the upper hand, a blow that slays Hero2, and no blow back. Hero2 then draws nothing.
    g.random().Push({0.5, 0.5, 0.0, 0.0});

    EncounterPhase(e);

    EXPECT_EQ(Health(1), 3);
    EXPECT_EQ(Health(2), 4);
    EXPECT_EQ(Report(2), "I encountered Hero1 and we fought. The enemy has dealt me a mortal blow.");
    ExpectDrawsUsedUp();
}

// Each pair of character types has a percentage chance of the upper hand. The chance for the
// reversed pair is 100 minus it, for example 70 and 30.
TEST_F(EncounterTest, UpperHandByTypes) {
    Stance(2, 1, 3);
    LoadStances();
    struct Case {
        int c, o, chance;
    };
    using namespace charactertype;
    const std::vector<Case> cases = {{kWarrior, kMage, 95}, {kMage, kWarrior, 5},   {kLeader, kMage, 70},
                                     {kMage, kLeader, 30},  {kRanger, kLeader, 70}, {kLeader, kRanger, 30}};
    for (const Case& c : cases) {
        for (bool upperHand : {true, false}) {
            g.db().Exec("DELETE FROM Character");
            Character(1, 1, c.c);
            Character(2, 2, c.o);
            // With the upper hand the lowest draw still wounds; without it the lowest draw does not.
            g.random().Push({0.5, (c.chance + (upperHand ? -0.5 : 0.5)) / 100, 0.0, 0.0});
            CheckForHostiles(e, 1);
            EXPECT_EQ(Health(2), upperHand ? 1 : 0) << c.c << " on " << c.o;
            EXPECT_EQ(Health(1), upperHand ? 0 : 1) << c.c << " on " << c.o;
            ExpectDrawsUsedUp();
        }
    }
}

// Whichever way a meeting goes, both kingdoms record a sighting. A duel starts when the other
// character's kingdom is hostile, or when the character's own kingdom is hostile and no enemy
// troops share the hex.
TEST_F(EncounterTest, WhoStartsADuel) {
    struct Case {
        const char* name;
        int stanceCO, stanceOC;
        bool hostileUnit;
        bool duel;
    };
    const std::vector<Case> cases = {
        {"both neutral: no fight, but they see each other", 2, 2, false, false},
        {"the other is hostile", 2, 3, false, true},
        {"the character is hostile and no enemy troops are about", 4, 2, false, true},
        {"the character is hostile but enemy troops are about", 4, 2, true, false},
    };
    for (const Case& c : cases) {
        g.db().Exec("DELETE FROM KingdomEncounter");
        g.db().Exec("DELETE FROM Unit");
        g.db().Exec("DELETE FROM Character");
        g.db().Exec("DELETE FROM Sighting");
        Stance(1, 2, c.stanceCO);
        Stance(2, 1, c.stanceOC);
        Stance(3, 1, 5);
        LoadStances();
        Character(1, 1, charactertype::kWarrior);
        Character(2, 2, charactertype::kWarrior);
        if (c.hostileUnit) Unit(1, 3);
        // The danger draw is taken in every case. At 0.99 it clears even the 4 percent from
        // kingdom 3's unit.
        g.random().Push(0.99);                         // not caught
        if (c.duel) g.random().Push({0.0, 0.0, 0.0});  // upper hand, 1 wound, none back

        CheckForHostiles(e, 1);

        EXPECT_EQ(Health(2), c.duel ? 1 : 0) << c.name;
        EXPECT_TRUE(Sees(1, 2)) << c.name;
        EXPECT_TRUE(Sees(2, 1)) << c.name;
        ExpectDrawsUsedUp();
    }
}

// hexHostile(e, x, y, kingdom) is true only when the hex is ruled by a kingdom hostile to the
// given one and holds that ruler's non-empty troops. Hexes off the map count as hostile.
TEST_F(EncounterTest, HexHostile) {
    // Kingdom 2 is hostile towards 1 and owns (1,1); kingdom 3 is friendly towards 1 and owns (2,2).
    Stance(2, 1, 3);
    Stance(3, 1, 1);
    LoadStances();
    g.SetHex(1, 1, {{"KingdomKey", 2}});
    g.SetHex(2, 2, {{"KingdomKey", 3}});
    g.SetHex(3, 3, {{"KingdomKey", 2}});
    g.SetHex(4, 4, {{"KingdomKey", 2}});
    g.SetHex(5, 5, {{"KingdomKey", 2}});
    Unit(1, 2, 100, 1, 1);
    Unit(2, 2, 100, 2, 2);
    Unit(3, 2, 0, 3, 3);  // empty
    Unit(4, 3, 100, 4, 4);
    Unit(5, 2, 100, 0, 0);  // on land nobody rules

    EXPECT_TRUE(hexHostile(e, 1, 1, 1));
    EXPECT_TRUE(hexHostile(e, 9, 9, 1)) << "off the map";
    EXPECT_FALSE(hexHostile(e, 2, 2, 1)) << "a friendly owner";
    EXPECT_FALSE(hexHostile(e, 3, 3, 1)) << "only an empty unit";
    EXPECT_FALSE(hexHostile(e, 4, 4, 1)) << "only friendly troops";
    EXPECT_FALSE(hexHostile(e, 0, 0, 1)) << "no ruler";
    EXPECT_FALSE(hexHostile(e, 5, 5, 1)) << "no troops";
    EXPECT_FALSE(hexHostile(e, 1, 1, 2)) << "its own";
    // An off-map query must not log an error.
    EXPECT_EQ(g.session().errors().ErrorCount(), 0);
}

// StoredReaction reads the KingdomEncounter table directly, not the engine's loaded copy. For a
// missing pair between different kingdoms it stores and returns 2. A kingdom asked about itself
// gets 0 and no row is added.
TEST_F(EncounterTest, StoredReactionReadsTheTableAndStoresTheDefault) {
    Stance(1, 2, 5);
    LoadStances();
    Session& s = g.session();
    auto rows = [&] { return g.db().Scalar("SELECT COUNT(*) FROM KingdomEncounter").AsInt(); };

    EXPECT_EQ(StoredReaction(s, 1, 2), 5);
    g.db().Exec("UPDATE KingdomEncounter SET Response = 4");
    EXPECT_EQ(StoredReaction(s, 1, 2), 4) << "read fresh, not from the turn's table";
    EXPECT_EQ(StoredReaction(s, 1, 1), 0);
    EXPECT_EQ(rows(), 1);

    EXPECT_EQ(StoredReaction(s, 2, 1), 2);
    // Kingdom key 0 is treated like any other pair that has no row: a row with 2 is created.
    EXPECT_EQ(StoredReaction(s, 0, 3), 2);
    EXPECT_EQ(rows(), 3);
    auto created =
        g.db().QueryRow("SELECT Response FROM KingdomEncounter WHERE KingdomKey = 2 AND EncounteredKey = 1");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->Int("Response"), 2);
    // Asking again reads the created row and adds nothing.
    EXPECT_EQ(StoredReaction(s, 2, 1), 2);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(s.errors().ErrorCount(), 0);

    // Once the table is gone the lookup returns 0 and logs one error, whose text starts with the
    // member's name.
    g.db().Exec("DROP TABLE KingdomEncounter");
    EXPECT_EQ(StoredReaction(s, 1, 2), 0);
    EXPECT_EQ(s.errors().ErrorCount(), 1);
    EXPECT_EQ(s.errors().ErrorLogText().rfind("m_oEncounter.EncounterReaction : [", 0), 0u);
}

}  // namespace
}  // namespace skar
