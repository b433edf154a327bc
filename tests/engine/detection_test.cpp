// Sightings and the detection passes, walked with scripted draws. Kingdom 1 looks, kingdom 2 is looked
// for, on a 15 x 15 plain.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/database/code_tables.h"
#include "core/engine/detection.h"
#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

class DetectionTest : public ::testing::Test {
  protected:
    DetectionTest() {
        g.AddGame(15, 15);
        g.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Avar"}});
        g.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Brisk"}});
        e.CurrentTurn = 4;
        e.CurrentStep() = 5;
        e.MaxWounds = 3;
    }

    void Character(int key, int kingdom, int x, int y, int type = charactertype::kWarrior, int order1 = 0,
                   int order2 = 0, int attachedTo = 0) {
        test::AddCharacter(g, key,
                           {{"KingdomKey", kingdom},
                            {"X", x},
                            {"Y", y},
                            {"Type", type},
                            {"Order1", order1},
                            {"Order2", order2},
                            {"AttachedTo", attachedTo}});
    }
    void Unit(int key, int kingdom, int x, int y, bool jinx = false, int order1 = 0, int order2 = 0,
              int attachedTo = 0) {
        test::AddUnit(g, key,
                      {{"KingdomKey", kingdom},
                       {"X", x},
                       {"Y", y},
                       {"Jinx", jinx},
                       {"Order1", order1},
                       {"Order2", order2},
                       {"AttachedTo", attachedTo}});
    }

    std::optional<Row> Sighting(int kingdom, int targetType, int targetKey) {
        return g.db().QueryRow(
            "SELECT * FROM Sighting WHERE KingdomKey = ? AND TargetType = ? AND TargetKey = ?", kingdom,
            targetType, targetKey);
    }
    int SightingCount() { return static_cast<int>(g.db().Scalar("SELECT COUNT(*) FROM Sighting").AsInt()); }

    // Every scripted draw was used, and no more were asked for.
    void ExpectDrawsUsedUp() {
        EXPECT_EQ(g.random().Remaining(), 0u);
        EXPECT_EQ(g.random().Overrun(), 0);
    }

    test::TempGame g;
    Engine e{g.session()};
};

TEST_F(DetectionTest, SightingKeepsThePreviousPlaceOnlyWhenTheTargetMoved) {
    RecordSighting(e, target::kUnit, 30, 1, 4, 5);
    auto s = Sighting(1, target::kUnit, 30);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Int("SightingKey"), 1);
    EXPECT_EQ(s->Int("X"), 4);
    EXPECT_EQ(s->Int("Y"), 5);
    EXPECT_EQ(s->Int("LastX"), -1);
    EXPECT_EQ(s->Int("LastY"), -1);
    EXPECT_EQ(s->Int("TurnNumber"), 4);
    EXPECT_EQ(s->Int("Step"), 2);

    // Seen again on the same hex later on: only the time changes.
    e.CurrentStep() = 13;
    RecordSighting(e, target::kUnit, 30, 1, 4, 5);
    s = Sighting(1, target::kUnit, 30);
    EXPECT_EQ(s->Int("LastX"), -1);
    EXPECT_EQ(s->Int("LastY"), -1);
    EXPECT_EQ(s->Int("Step"), 5);

    // Seen elsewhere: the old place becomes the previous one; one row per kingdom and target.
    RecordSighting(e, target::kUnit, 30, 1, 6, 5);
    s = Sighting(1, target::kUnit, 30);
    EXPECT_EQ(s->Int("X"), 6);
    EXPECT_EQ(s->Int("Y"), 5);
    EXPECT_EQ(s->Int("LastX"), 4);
    EXPECT_EQ(s->Int("LastY"), 5);

    // The same key as a character, or seen by another kingdom, is another sighting.
    RecordSighting(e, target::kCharacter, 30, 1, 0, 0);
    RecordSighting(e, target::kUnit, 30, 2, 0, 0);
    EXPECT_EQ(SightingCount(), 3);
    EXPECT_EQ(Sighting(2, target::kUnit, 30)->Int("SightingKey"), 3);
    EXPECT_EQ(g.session().errors().ErrorCount(), 0);
}

TEST_F(DetectionTest, StepIsTheTimeOfTheWeekInNineParts) {
    struct Case {
        int16_t step;
        int expected;
    };
    for (Case c : std::vector<Case>{{0, 0},
                                    {2, 0},
                                    {3, 1},
                                    {4, 1},
                                    {5, 2},
                                    {7, 2},
                                    {8, 3},
                                    {10, 4},
                                    {12, 4},
                                    {13, 5},
                                    {15, 6},
                                    {17, 6},
                                    {18, 7},
                                    {19, 7},
                                    {20, 8},
                                    {21, 8},
                                    {22, 8}}) {
        e.CurrentStep() = c.step;
        RecordSighting(e, target::kBeast, 7, 1, 1, 1);
        EXPECT_EQ(Sighting(1, target::kBeast, 7)->Int("Step"), c.expected) << "step " << c.step;
    }
}

TEST_F(DetectionTest, SeekingMageSeesEveryVisibleTroopInItsSquareWithoutADraw) {
    // The mage hides, so that nobody looks for it.
    Character(1, 1, 7, 7, charactertype::kMage, spell::kSeek, characterorder::kHide);
    Character(2, 2, 7, 7, charactertype::kRanger);
    Character(3, 2, 7, 7, charactertype::kWarrior, 0, characterorder::kHide);
    Character(4, 2, 13, 7);                                   // six columns away: still in the square
    Character(5, 2, 14, 7);                                   // seven: outside it
    Character(6, 2, 7, 7, charactertype::kLeader, 0, 0, 10);  // carried
    Unit(10, 2, 7, 8);
    Unit(11, 2, 8, 8, false, unitorder::kHide);
    g.random().Push(0.9);  // the unit is seen; the mage does not make out what it carries

    DetectionPhase(e);

    EXPECT_FALSE(Sighting(1, target::kCharacter, 2)) << "a Ranger is never sighted this way";
    EXPECT_FALSE(Sighting(1, target::kCharacter, 3)) << "hiding";
    EXPECT_TRUE(Sighting(1, target::kCharacter, 4));
    EXPECT_FALSE(Sighting(1, target::kCharacter, 5));
    EXPECT_FALSE(Sighting(1, target::kCharacter, 6));
    auto unit = Sighting(1, target::kUnit, 10);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Int("X"), 7);
    EXPECT_EQ(unit->Int("Y"), 8);
    EXPECT_FALSE(Sighting(1, target::kUnit, 11));
    EXPECT_EQ(SightingCount(), 2);
    ExpectDrawsUsedUp();
    EXPECT_EQ(g.session().errors().ErrorCount(), 0);
}

TEST_F(DetectionTest, ObserversOfAKingdomLookInKeyOrderUntilOneSucceeds) {
    // Two plain warriors on the target's hex, 30 % each: success needs r * 1000 above 700.
    Character(1, 1, 3, 3);
    Character(2, 1, 3, 3);
    Character(5, 2, 3, 3, charactertype::kRanger, 0, characterorder::kHide);  // looks, but is not looked for
    struct Case {
        std::vector<double> draws;
        bool seen;
    };
    for (const Case& c : std::vector<Case>{
             {{0.7, 0.7}, false},  // the boundary itself fails
             {{0.7, 0.701}, true},
             {{0.95}, true},  // the first sees it; the second does not look
         }) {
        g.db().Exec("DELETE FROM Sighting");
        Character(6, 2, 3, 3);
        for (double r : c.draws)
            g.random().Push(r);
        DetectionPhase(e);
        EXPECT_EQ(Sighting(1, target::kCharacter, 6).has_value(), c.seen) << c.draws.size();
        // The Ranger of kingdom 2 sees kingdom 1's warriors on its hex for certain.
        EXPECT_TRUE(Sighting(2, target::kCharacter, 1));
        EXPECT_TRUE(Sighting(2, target::kCharacter, 2));
        ExpectDrawsUsedUp();
        g.db().Exec("DELETE FROM Character WHERE CharacterKey = 6");
    }
}

TEST_F(DetectionTest, JinxedUnitsLookingForACharacter) {
    // Every observer unit draws first; only a jinxed one heeds it (looks when below one half), and its
    // success stands only on a second even chance.
    Unit(1, 1, 4, 5, false, unitorder::kHide);                     // d = 1, 5 %: r * 1000 above 950
    Unit(2, 1, 5, 5, true, unitorder::kSearch, unitorder::kHide);  // d = 0, searching, 30 %
    struct Case {
        std::vector<double> draws;
        bool seen;
    };
    for (const Case& c : std::vector<Case>{
             {{0.9, 0.96}, true},                 // the plain unit ignores its first draw and succeeds
             {{0.1, 0.5, 0.6}, false},            // the jinxed unit does not look
             {{0.1, 0.5, 0.3, 0.8, 0.7}, false},  // it looks and sees, but the jinx spoils it
             {{0.1, 0.5, 0.3, 0.8, 0.2}, true},
         }) {
        g.db().Exec("DELETE FROM Sighting");
        Character(9, 2, 5, 5);
        for (double r : c.draws)
            g.random().Push(r);
        DetectionPhase(e);
        EXPECT_EQ(Sighting(1, target::kCharacter, 9).has_value(), c.seen) << c.draws.size();
        ExpectDrawsUsedUp();
        g.db().Exec("DELETE FROM Character");
    }
}

TEST_F(DetectionTest, JinxedTargetUnitGivesItselfAwayAfterEveryMiss) {
    Character(1, 1, 3, 7);  // four columns away: a plain warrior has no chance at all
    Character(2, 1, 11, 7);
    Unit(20, 1, 7, 8, true, unitorder::kHide);  // a jinxed observer next to the target, 50 % when it looks
    Unit(30, 2, 7, 7, true);
    struct Case {
        std::vector<double> draws;
        bool seen;
    };
    for (const Case& c : std::vector<Case>{
             {{0.9, 0.9, 0.7, 0.6}, false},  // two misses, the observer unit does not look: three jinx draws
             {{0.9, 0.9, 0.2, 0.3, 0.45, 0.9}, true},  // it looks and misses; the jinx gives the target away
             {{0.9, 0.1, 0.9}, true},  // given away after the second character; the last draw is for what it
                                       // carries
             {{0.9, 0.9, 0.2, 0.6, 0.9}, true},  // the observer unit sees it
         }) {
        g.db().Exec("DELETE FROM Sighting");
        for (double r : c.draws)
            g.random().Push(r);
        DetectionPhase(e);
        EXPECT_EQ(Sighting(1, target::kUnit, 30).has_value(), c.seen) << c.draws.size();
        ExpectDrawsUsedUp();
    }
    EXPECT_EQ(g.session().errors().ErrorCount(), 0);
}

TEST_F(DetectionTest, UnitsLookThreeHexesForUnitsButTwoForCharacters) {
    Unit(1, 1, 0, 0, false, unitorder::kHide);
    Unit(2, 2, 3, 0);
    Character(3, 2, 0, 3);
    g.random().Push(
        {0.91, 0.9});  // 10 % at three hexes: seen; nothing more made out; no look at the character
    DetectionPhase(e);
    EXPECT_TRUE(Sighting(1, target::kUnit, 2));
    EXPECT_FALSE(Sighting(1, target::kCharacter, 3));
    ExpectDrawsUsedUp();
}

TEST_F(DetectionTest, PassengersAlwaysKnowWhereTheirForeignCarrierIs) {
    Unit(10, 2, 6, 6, false, unitorder::kHide);  // hidden from everyone else
    Character(1, 1, 6, 6, charactertype::kWarrior, 0, 0, 10);
    Unit(2, 1, 6, 6, false, 0, 0, 10);
    Unit(11, 2, 6, 6, false, unitorder::kHide, 0, 10);  // its own kingdom's passenger sees nothing new
    DetectionPhase(e);
    auto s = Sighting(1, target::kUnit, 10);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Int("X"), 6);
    EXPECT_EQ(s->Int("Y"), 6);
    EXPECT_EQ(SightingCount(), 1);
    ExpectDrawsUsedUp();
}

TEST_F(DetectionTest, BeastsAreSpottedByTroopsNearTheirNewHex) {
    Character(1, 1, 10, 7);  // three hexes: no chance, no draw
    Character(2, 2, 7, 7);   // same hex: 7 %
    g.Insert("Kingdom", {{"KingdomKey", 3}});
    Unit(3, 3, 4, 7);   // three hexes: 1 %
    Unit(4, 1, 11, 7);  // four hexes: not asked
    g.random().Push({0.931, 0.99});
    SpotBeast(e, 50, 7, 7);
    EXPECT_TRUE(Sighting(2, target::kBeast, 50));
    EXPECT_FALSE(Sighting(3, target::kBeast, 50));
    EXPECT_FALSE(Sighting(1, target::kBeast, 50));
    ExpectDrawsUsedUp();

    g.random().Push({0.93, 0.991});
    SpotBeast(e, 50, 7, 7);
    EXPECT_TRUE(Sighting(3, target::kBeast, 50));
    ExpectDrawsUsedUp();
}

}  // namespace
}  // namespace skar
