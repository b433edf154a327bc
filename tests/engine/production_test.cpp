/*
 * Checks the engine's production steps: population drift, weekly revenue with interest and beast
 * losses, mage mana paid from kingdom power, ordered development, and volunteer characters. Each
 * test inserts rows into a temporary game, queues the exact random draws the step should take,
 * runs one step function, then reads back rows, the news from sender 0 and the error log.
 * Requiring the queue to be empty, or to hold a set count, fixes how many draws a step takes and
 * in what order.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/database/code_tables.h"
#include "core/database/preferences.h"
#include "core/engine/engine.h"
#include "core/engine/production.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempGame;

class ProductionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.AddGame(5, 4);
        e.CurrentTurn = 1;
        e.CurrentStep() = 22;
    }
    int64_t Get(const std::string& sql, int64_t key) { return game.db().Scalar(sql, key).AsInt(); }
    // Reads the message a kingdom got from sender 0. The tests expect an empty string when no
    // message was sent, and several lines from one step joined by CRLF in one message.
    std::string News(int64_t kingdom) {
        return game.db()
            .Scalar("SELECT Message FROM Message WHERE KingdomToKey = ? AND KingdomFromKey = 0", kingdom)
            .AsText();
    }
    TempGame game;
    // Declared after game because members are built in declaration order, and the engine needs the
    // game's session to already exist.
    Engine e{game.session()};
};

TEST_F(ProductionTest, PopulationFollowsInfluenceAndAlignmentRoundingHalfToEven) {
    game.Insert("Kingdom", {{"KingdomKey", 1}, {"Alignment", 0}});
    game.Insert("Kingdom", {{"KingdomKey", 2}, {"Alignment", 1}});
    game.Insert("Kingdom", {{"KingdomKey", 3}, {"Alignment", 2}});
    // Kingdoms 1, 2 and 3 are good, neutral and evil, and a ruler of 0 or -1 names no kingdom.
    // Change is 1 %, rounded half to even: 50 x 1.01 = 50.5 gives 50, 150 x 1.01 = 151.5 gives
    // 152, and 500 x 0.99 = 495.
    struct Case {
        const char* what;
        int ruler, owner, challenger, good, evil;
        int64_t goodAfter, evilAfter;
    } cases[] = {
        {"good ruler, strong owner: good grows, 50.5 rounds to 50", 1, 61, 0, 50, 1000, 50, 1000},
        {"good ruler, strong owner: 151.5 rounds to 152", 1, 61, 0, 150, 1000, 152, 1000},
        {"owner at 60 is not strong enough", 1, 60, 0, 1000, 1000, 1000, 1000},
        {"neutral ruler counts for both peoples", 2, 61, 0, 1000, 1000, 1010, 1010},
        {"evil ruler challenged: the good shrink", 3, 0, 61, 1000, 1000, 990, 1000},
        {"good ruler challenged: the evil shrink", 1, 0, 61, 1000, 1000, 1000, 990},
        {"no ruler, good majority", -1, 0, 0, 1000, 500, 1010, 495},
        {"no ruler, evil majority", 0, 0, 0, 500, 1000, 495, 1010},
        {"no ruler, equal peoples", -1, 0, 0, 700, 700, 700, 700},
    };
    // Zones get keys 1 to 9 in case order, so the check loop below finds each case's zone by
    // counting the same way.
    int key = 0;
    for (const auto& c : cases)
        game.Insert("Zone", {{"ZoneKey", ++key},
                             {"KingdomKey", c.ruler},
                             {"InfluenceOwner", c.owner},
                             {"InfluenceChallenger", c.challenger},
                             {"PopulationGood", c.good},
                             {"PopulationEvil", c.evil}});

    DoProductionPopulation(e);

    key = 0;
    for (const auto& c : cases) {
        ++key;
        EXPECT_EQ(Get("SELECT PopulationGood FROM Zone WHERE ZoneKey = ?", key), c.goodAfter) << c.what;
        EXPECT_EQ(Get("SELECT PopulationEvil FROM Zone WHERE ZoneKey = ?", key), c.evilAfter) << c.what;
    }
    EXPECT_EQ(e.log.ErrorCount(), 0);
}

TEST_F(ProductionTest, RevenueWithInterestEconomyAndCappedBeastLosses) {
    // Kingdom 1 owes gold: 2 zones, 10 hexes with 3 cities and 2 towns, Economy 5, one beast.
    game.Insert("Kingdom", {{"KingdomKey", 1}, {"Gold", -1000}, {"Power", 7}, {"Economy", 5}});
    game.Insert("Zone", {{"ZoneKey", 1}, {"KingdomKey", 1}});
    game.Insert("Zone", {{"ZoneKey", 2}, {"KingdomKey", 1}});
    game.db().Exec("UPDATE Location SET KingdomKey = 1 WHERE Y < 2");
    // The three cities at 500 and the two towns at 50 give the 1500 and 100 of the revenue below.
    // The two zones add 20 each and the ten owned hexes 1 each.
    for (int x : {0, 1, 2})
        game.SetHex(x, 0, {{"Terrain", 22}});
    for (int x : {3, 4})
        game.SetHex(x, 0, {{"Building", 1}});
    game.Insert("Beast", {{"BeastKey", 1}, {"Attack", 5}, {"CurrentKingdom", 1}});
    // Kingdom 2: one zone, 3 hexes and ten beasts; the losses are held to half the revenue.
    game.Insert("Kingdom", {{"KingdomKey", 2}, {"Gold", 100}});
    game.Insert("Zone", {{"ZoneKey", 3}, {"KingdomKey", 2}});
    game.db().Exec("UPDATE Location SET KingdomKey = 2 WHERE Y = 3 AND X < 3");
    for (int b = 2; b <= 11; ++b)
        game.Insert("Beast", {{"BeastKey", b}, {"Attack", 5}, {"CurrentKingdom", 2}});
    // Kingdom 3 has nothing and no beasts: interest only.
    game.Insert("Kingdom", {{"KingdomKey", 3}, {"Gold", 50}});
    // Each kingdom takes one draw, in key order, for its beast-loss factor: 0.5 gives 1.0 and 0.9
    // gives 1.4. Kingdom 3 still takes its 0.0 though it has no beasts, since no draw is left
    // afterwards.
    game.random().Push({0.5, 0.9, 0.0});

    DoProductionGeneral(e);

    // 1: revenue 40 + 10 + 1500 + 100 = 1650, losses 200 at factor 1.0 -> 1450 net, 2175 with economy.
    EXPECT_EQ(Get("SELECT Gold FROM Kingdom WHERE KingdomKey = ?", 1), -1020 + 2175);
    // Debt grows by 2 % interest (-1000 to -1020) before revenue is added. Power gains the net
    // revenue before Economy 5 multiplies it by 1.5.
    EXPECT_EQ(Get("SELECT Power FROM Kingdom WHERE KingdomKey = ?", 1), 7 + 1450);
    EXPECT_EQ(News(1),
              "This weeks revenues amounted to 2,175 gold.\r\n"
              "Beasts in the kingdom have caused losses amounting to 200 gold.");
    // 2: revenue 20 + 3 = 23; losses 2000 x 1.4 capped at 11.5 -> 12 (half to even); 11 net.
    EXPECT_EQ(Get("SELECT Gold FROM Kingdom WHERE KingdomKey = ?", 2), 102 + 11);
    // Kingdom 2 starts without power, so its power is just the net 11, while its gold first earns
    // interest, 100 to 102.
    EXPECT_EQ(Get("SELECT Power FROM Kingdom WHERE KingdomKey = ?", 2), 11);
    EXPECT_EQ(News(2),
              "This weeks revenues amounted to 11 gold.\r\n"
              "Beasts in the kingdom have caused losses amounting to 12 gold.");
    // 3: 50 x 1.02 = 51.
    EXPECT_EQ(Get("SELECT Gold FROM Kingdom WHERE KingdomKey = ?", 3), 51);
    // A kingdom with nothing still gets the revenue line, but no beast line when it has no beasts.
    EXPECT_EQ(News(3), "This weeks revenues amounted to 0 gold.");
    EXPECT_EQ(game.random().Remaining(), 0u);
    EXPECT_EQ(e.log.ErrorCount(), 0);
}

TEST_F(ProductionTest, MagesDrawManaFromTheirKingdomsPower) {
    // Type 2 characters draw mana here. Each takes half the gap up to a ceiling of a tenth of its
    // kingdom's current power, and that power pays for it. Mages are therefore taken in key order,
    // and each one lowers the next one's ceiling.
    game.Insert("Kingdom", {{"KingdomKey", 1}, {"Power", 1000}});
    game.Insert("Character", {{"CharacterKey", 1}, {"KingdomKey", 1}, {"Type", 2}, {"Mana", 40}});
    game.Insert("Character", {{"CharacterKey", 2}, {"KingdomKey", 1}, {"Type", 2}, {"Mana", 0}});
    game.Insert("Character", {{"CharacterKey", 3}, {"KingdomKey", 1}, {"Type", 2}, {"Mana", 200}});
    game.Insert("Character", {{"CharacterKey", 4}, {"KingdomKey", 1}, {"Type", 3}, {"Mana", 0}});
    game.Insert("Character", {{"CharacterKey", 5}, {"KingdomKey", 9}, {"Type", 2}, {"Mana", 0}});

    DoProductionCharacterReinforce(e);

    // Mage 1: ceiling 100, gains 30 (power 970). Mage 2: ceiling 97, gains 48.5 -> 48 (power 922).
    EXPECT_EQ(Get("SELECT Mana FROM Character WHERE CharacterKey = ?", 1), 70);
    EXPECT_EQ(Get("SELECT Mana FROM Character WHERE CharacterKey = ?", 2), 48);
    // Mage 3 already holds more than the ceiling and keeps its mana unchanged.
    EXPECT_EQ(Get("SELECT Mana FROM Character WHERE CharacterKey = ?", 3), 200);
    // Type 3 draws nothing, and key 5 belongs to kingdom 9, which has no row, so it gets nothing
    // either.
    EXPECT_EQ(Get("SELECT Mana FROM Character WHERE CharacterKey = ?", 4), 0);
    EXPECT_EQ(Get("SELECT Mana FROM Character WHERE CharacterKey = ?", 5), 0);
    EXPECT_EQ(Get("SELECT Power FROM Kingdom WHERE KingdomKey = ?", 1), 922);
    EXPECT_EQ(e.log.ErrorCount(), 0);
}

TEST_F(ProductionTest, DevelopmentRaisesOrderedAreasBelowLevelTen) {
    // Government, Economy (already at 10) and Religion ordered.
    game.Insert("Kingdom", {{"KingdomKey", 1},
                            {"Power", 50000},
                            {"Development", 1 | 4 | 8},
                            {"Government", 3},
                            {"Economy", 10},
                            {"Religion", 9}});
    // Kingdom 2 orders no development, so its military stays at 2 and its power is untouched.
    game.Insert("Kingdom", {{"KingdomKey", 2}, {"Power", 50000}, {"Military", 2}});

    DoDevelopment(e);

    auto k1 = game.db().QueryRow("SELECT * FROM Kingdom WHERE KingdomKey = 1");
    EXPECT_EQ(k1->Int("Government"), 4);
    EXPECT_EQ(k1->Int("Economy"), 10);
    EXPECT_EQ(k1->Int("Religion"), 10);
    EXPECT_EQ(k1->Int("Military"), 0);
    // Each area actually raised costs 10000 power, taking 50000 to 30000 for two raises. Economy
    // is already at the cap of 10, so it is neither raised nor charged, though its order bit is
    // still cleared.
    EXPECT_EQ(k1->Int("Power"), 30000);
    EXPECT_EQ(k1->Int("Development"), 0);
    EXPECT_EQ(News(1), "We have improved this kingdoms government.\r\nWe have improved this kingdoms piety.");
    EXPECT_EQ(Get("SELECT Power FROM Kingdom WHERE KingdomKey = ?", 2), 50000);
    EXPECT_EQ(Get("SELECT Military FROM Kingdom WHERE KingdomKey = ?", 2), 2);
    EXPECT_EQ(News(2), "");
}

TEST_F(ProductionTest, VolunteerComesToCourtAtTheThrone) {
    game.Insert("Race", {{"RaceKey", 1},
                         {"Alignment", 0},
                         {"Terrain", 2},
                         {"Habitat1", 2},
                         {"Habitat2", 2},
                         {"MoveInfantry", -9},
                         {"MoveCavalry", 3}});
    // Kingdom 1: one city, so a 1 % chance per try. Kingdom 2: no chance. Kingdom 3: evil, certain, but no
    // race of its alignment lives anywhere a volunteer could come from.
    game.Insert("Kingdom", {{"KingdomKey", 1}, {"Alignment", 0}, {"ThroneX", 2}, {"ThroneY", 1}});
    game.SetHex(2, 1, {{"Terrain", 22}, {"KingdomKey", 1}});
    game.Insert("Kingdom", {{"KingdomKey", 2}, {"Alignment", 0}});
    game.Insert("Kingdom", {{"KingdomKey", 3}, {"Alignment", 2}, {"Religion", 10}});
    game.SetHex(0, 0, {{"Terrain", 22}, {"KingdomKey", 3}});
    // The last key is set to 40, so the volunteer created below is numbered 41.
    game.SetLastKey(5, 40);
    // Kingdom 1 uses both of its tries, kingdom 2 both of its misses, and kingdom 3 only one draw.
    // Any extra or missing draw fails the Remaining check at the end.
    game.random().Push({0.5, 0.005,  // kingdom 1: a miss, then a hit
                        0.01,        // class 0.1 - 1 -> 0: no race lives there
                        0.35,        // class 2.5 - 1 -> 2 (half to even)
                        0.2,         // the race's pick among one
                        0.5,         // type 3.5 -> 4: a leader
                        0.9, 0.9,    // kingdom 2: two misses
                        0.0});       // kingdom 3: a hit, but no race

    DoProductionCharacter(e);

    auto c = game.db().QueryRow("SELECT * FROM Character");
    ASSERT_TRUE(c);
    EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Character").AsInt(), 1);
    EXPECT_EQ(c->Int("CharacterKey"), 41);
    EXPECT_EQ(c->Text("Name"), "(New Character)");
    EXPECT_EQ(c->Int("KingdomKey"), 1);
    EXPECT_EQ(c->Int("RaceKey"), 1);
    EXPECT_EQ(c->Int("Type"), 3);
    EXPECT_EQ(c->Int("Movement"), 9 + 3);  // leader base, first positive adjustment
    EXPECT_EQ(c->Int("X"), 2);
    EXPECT_EQ(c->Int("Y"), 1);
    EXPECT_EQ(News(1), "A new character has volunteered for action at your court.");
    EXPECT_EQ(News(3), "");
    EXPECT_EQ(game.random().Remaining(), 0u);
    EXPECT_EQ(e.log.ErrorCount(), 0);
}

// A kingdom whose capital has fallen for good, or that was never given one (its throne at -1, -1), has no
// court for volunteers to come to: it raises none, and draws nothing for them.
TEST_F(ProductionTest, AKingdomWithoutACapitalRaisesNoVolunteers) {
    // The race is neutral and the kingdom good, so even a hit could find no volunteer. The test
    // checks that the step does not draw at all.
    game.Insert("Race", {{"RaceKey", 1}, {"Alignment", 1}, {"Terrain", -1}});
    game.Insert("Kingdom", {{"KingdomKey", 1},
                            {"Alignment", 0},
                            {"Religion", 10},
                            {"Power", 1000000},
                            {"ThroneX", kNoThrone},
                            {"ThroneY", kNoThrone}});
    game.SetHex(3, 3, {{"Terrain", 22}, {"KingdomKey", 1}});
    // A 0.0 beats any positive chance, so four draws left in the queue show the kingdom without a
    // throne was never tried.
    game.random().Push({0.0, 0.0, 0.0, 0.0});

    DoProductionCharacter(e);

    EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Character").AsInt(), 0);
    EXPECT_EQ(News(1), "");
    EXPECT_EQ(game.random().Remaining(), 4u);
    EXPECT_EQ(e.log.ErrorCount(), 0);
}

TEST_F(ProductionTest, RecruitAttemptsOptionSetsTheTriesPerKingdom) {
    // The option is saved before the step runs, and the step reads it to allow one try per
    // kingdom.
    SaveGameOption(game.session(), pref::kRecruitAttempts, PreferenceValue(1));
    game.Insert("Race", {{"RaceKey", 1}, {"Alignment", 1}, {"Terrain", -1}});
    game.Insert("Kingdom", {{"KingdomKey", 1}, {"Alignment", 0}, {"Power", 1500}});  // 3 % a try
    // 0.05 misses the 3 % chance, and with a single try only that draw is taken, leaving three.
    game.random().Push({0.05, 0.0, 0.0, 0.0});

    DoProductionCharacter(e);

    EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Character").AsInt(), 0);
    EXPECT_EQ(game.random().Remaining(), 3u);
}

}  // namespace
}  // namespace skar
