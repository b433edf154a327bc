/*
 * Tests the espionage step on influence bids. InfluenceGame builds a 10 x 10 game whose zone 1 is
 * four hexes on row 5, adds kingdoms and stances, and Run makes a fresh Engine at turn 1, step 22,
 * loads encounters, calls ApplyEspionage and keeps the error log. Every row and every random draw
 * must be in place before Run, since the engine reads them only then. Each test then reads Zone,
 * Kingdom, Message and Location rows back to check points, spent or gifted gold, coups and hexes
 * won back. Draws are queued in the order the code uses them, and a check of Remaining also proves
 * how many were drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/database/code_tables.h"
#include "core/database/preferences.h"
#include "core/engine/engine.h"
#include "core/engine/influence.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

using test::TempGame;

// A 10 x 10 map; zone 1 is the four hexes (0..3, 5). Kingdom 1 influences, kingdom 2 usually rules.
class InfluenceGame {
  public:
    // Zone 1 is the hexes (0..3, 5), so every bid on it spreads over four hexes.
    InfluenceGame() {
        game.AddGame(10, 10);
        game.db().Exec("UPDATE Location SET ZoneKey = 1 WHERE Y = 5 AND X < 4");
    }
    // Each kingdom starts with 1000 gold, so the gold checks subtract from 1000. By default the
    // throne stands at (1, 5), inside zone 1.
    void AddKingdom(int key, const std::string& name, int alignment, int government = 0, int throneX = 1,
                    int throneY = 5) {
        test::AddKingdom(game, key,
                         {{"Name", name},
                          {"Alignment", alignment},
                          {"Government", government},
                          {"Gold", 1000},
                          {"ThroneX", throneX},
                          {"ThroneY", throneY}});
    }
    // The cases treat 1 as friendly, 2 as neutral, and 3 and 4 as hostile.
    void React(int from, int to, int response) { test::SetReaction(game, from, to, response); }
    // A new Engine each time, so nothing from an earlier Run carries into this one.
    void Run() {
        Engine e(game.session());
        e.CurrentTurn = 1;
        e.CurrentStep() = 22;
        e.m_oEncounter.Load(game.db());
        ApplyEspionage(e);
        errors = e.log.ErrorLogText();
    }
    // Dereferences without a check, so the zone row must exist.
    Row Zone(int key) { return *game.db().QueryRow("SELECT * FROM Zone WHERE ZoneKey = ?", key); }
    int64_t Gold(int key) {
        return game.db().Scalar("SELECT Gold FROM Kingdom WHERE KingdomKey = ?", key).AsInt();
    }
    // Only system messages (sender 0) are read, and an absent row gives "". The coup test expects
    // one row per kingdom with its lines joined by CRLF.
    std::string News(int kingdom) {
        return game.db()
            .Scalar("SELECT Message FROM Message WHERE KingdomToKey = ? AND KingdomFromKey = 0", kingdom)
            .AsText();
    }
    int64_t HexOwner(int x, int y) {
        return game.db().Scalar("SELECT KingdomKey FROM Location WHERE X = ? AND Y = ?", x, y).AsInt();
    }
    // Changed marks a hex that was taken this turn.
    bool HexChanged(int x, int y) {
        return game.db().Scalar("SELECT Changed FROM Location WHERE X = ? AND Y = ?", x, y).AsBool();
    }

    TempGame game;
    std::string errors;
};

// Designated initialisers set only what differs from the defaults: Dread rules, stances are
// neutral both ways, owner 30 and challenge 10, draws 0.5 and 0.5. Neutral gives 30 + 22.4, which
// becomes 52. When the points go to the challenge, the owner stays 30, as in "no ruler": 10 + 22 =
// 32.
TEST(InfluenceTest, PointsByStanceAgentsTroopsDistanceAndAlignment) {
    struct Case {
        const char* what;
        int ruler = 2;
        int rulerAlignment = 0, rulerGovernment = 0;
        int influencerAlignment = 0, influencerGovernment = 0;
        int rulerTowardsInfluencer = 2, influencerTowardsRuler = 2;
        int leaders = 0, warriors = 0, ownUnits = 0, rulerUnits = 0, hexesHeld = 0;
        int throneY = 5;
        // The two draws for the one bid. At 0.5 each counts as the 0.8 in the neutral example.
        double r1 = 0.5, r2 = 0.5;
        bool alignInfluence = false;
        // The zone's InfluenceOwner and InfluenceChallenger before the run. In "own zone", 32
        // points give 30 + 32 = 62 and 20 − 32 / 2 = 4. When the owner figure would pass 100, it
        // stops at 100 and the challenge at 0.
        int owner = 30, challenger = 10;
        int64_t ownerAfter, challengerAfter;
    } cases[] = {
        // 200 gold on 4 hexes halves the points: neutral stance, nobody there gives 70 x 0.8 x 0.8 / 2.
        {.what = "neutral", .ownerAfter = 52, .challengerAfter = 10},
        {.what = "friendly ruler", .rulerTowardsInfluencer = 1, .ownerAfter = 57, .challengerAfter = 10},
        {.what = "hostile ruler with two units there",
         .rulerTowardsInfluencer = 4,
         .rulerUnits = 2,
         .ownerAfter = 39,
         .challengerAfter = 10},
        {.what = "hostile influencer holding half the zone, ruler's government 10",
         .rulerGovernment = 10,
         .influencerTowardsRuler = 3,
         .hexesHeld = 2,
         .ownerAfter = 30,
         .challengerAfter = 32},
        {.what = "leader and warrior far from home",
         .leaders = 1,
         .warriors = 1,
         .throneY = 45,
         .ownerAfter = 86,
         .challengerAfter = 10},
        {.what = "warrior, three units, throne 40 away",
         .warriors = 1,
         .ownUnits = 3,
         .throneY = 45,
         .ownerAfter = 66,
         .challengerAfter = 10},
        {.what = "lucky agents", .r1 = 0.9, .r2 = 0.8, .ownerAfter = 56, .challengerAfter = 10},
        {.what = "influencer's government 10",
         .influencerGovernment = 10,
         .ownerAfter = 64,
         .challengerAfter = 10},
        {.what = "own zone lowers the challenge by half the points",
         .ruler = 1,
         .challenger = 20,
         .ownerAfter = 62,
         .challengerAfter = 4},
        {.what = "own zone over the cap",
         .ruler = 1,
         .owner = 95,
         .challenger = 30,
         .ownerAfter = 100,
         .challengerAfter = 0},
        {.what = "no ruler", .ruler = -1, .ownerAfter = 30, .challengerAfter = 32},
        {.what = "aligned: good against evil ignores government",
         .rulerAlignment = 2,
         .rulerGovernment = 10,
         .alignInfluence = true,
         .ownerAfter = 30,
         .challengerAfter = 32},
        {.what = "aligned: evil against good",
         .rulerGovernment = 10,
         .influencerAlignment = 2,
         .alignInfluence = true,
         .ownerAfter = 30,
         .challengerAfter = 21},
        {.what = "aligned: good supports good even when hostile",
         .influencerTowardsRuler = 3,
         .alignInfluence = true,
         .ownerAfter = 52,
         .challengerAfter = 10},
        {.what = "aligned: neutral ruler, hostile influencer",
         .rulerAlignment = 1,
         .influencerTowardsRuler = 3,
         .alignInfluence = true,
         .ownerAfter = 30,
         .challengerAfter = 32},
    };
    // Each case gets a fresh game, so no rows or draws leak between cases.
    for (const auto& c : cases) {
        InfluenceGame g;
        // The influencer's throne is (1, throneY). The default 5 puts it inside the zone, and 45
        // puts it 40 rows away. Dread's throne at (8, 8) is outside.
        g.AddKingdom(1, "Arden", c.influencerAlignment, c.influencerGovernment, 1, c.throneY);
        g.AddKingdom(2, "Dread", c.rulerAlignment, c.rulerGovernment, 8, 8);
        g.React(2, 1, c.rulerTowardsInfluencer);
        g.React(1, 2, c.influencerTowardsRuler);
        // Stored before Run, which is when the engine reads the option.
        if (c.alignInfluence) SaveGameOption(g.game.session(), pref::kAlignInfluence, PreferenceValue(true));
        g.game.Insert("Zone", {{"ZoneKey", 1},
                               {"KingdomKey", c.ruler},
                               {"InfluenceOwner", c.owner},
                               {"InfluenceChallenger", c.challenger}});
        // First every zone hex goes to the ruler, then the first hexesHeld of them, counted by X,
        // go to Arden. With 2 that is (0, 5) and (1, 5), half the zone.
        g.game.db().Exec("UPDATE Location SET KingdomKey = ? WHERE ZoneKey = 1", c.ruler);
        g.game.db().Exec("UPDATE Location SET KingdomKey = 1 WHERE ZoneKey = 1 AND X < ?", c.hexesHeld);
        // Type 3 characters serve as the case's leaders and Type 0 as its warriors; all of them
        // stand inside the zone on row 5.
        int key = 0;
        for (int i = 0; i < c.leaders; ++i)
            g.game.Insert("Character",
                          {{"CharacterKey", ++key}, {"KingdomKey", 1}, {"Type", 3}, {"X", 2}, {"Y", 5}});
        for (int i = 0; i < c.warriors; ++i)
            g.game.Insert("Character",
                          {{"CharacterKey", ++key}, {"KingdomKey", 1}, {"Type", 0}, {"X", 3}, {"Y", 5}});
        // Characters and units outside the zone do not count.
        g.game.Insert("Character",
                      {{"CharacterKey", 99}, {"KingdomKey", 1}, {"Type", 3}, {"X", 3}, {"Y", 6}});
        g.game.Insert("Unit", {{"UnitKey", 99}, {"KingdomKey", 1}, {"Number", 50}, {"X", 3}, {"Y", 6}});
        // Units are a separate table, so their keys start again at 1. Key 99 is taken by the unit
        // outside the zone.
        key = 0;
        for (int i = 0; i < c.ownUnits; ++i)
            g.game.Insert("Unit", {{"UnitKey", ++key}, {"KingdomKey", 1}, {"X", 0}, {"Y", 5}});
        for (int i = 0; i < c.rulerUnits; ++i)
            g.game.Insert("Unit",
                          {{"UnitKey", ++key}, {"KingdomKey", 2}, {"Number", 10}, {"X", 1}, {"Y", 5}});
        // A single 200-gold bid, which is why the gold ends at 800 in every case.
        g.game.Insert("Influence",
                      {{"InfluenceKey", 1}, {"ZoneKey", 1}, {"KingdomKey", 1}, {"Influence", 200}});
        g.game.random().Push({c.r1, c.r2});

        g.Run();

        Row zone = g.Zone(1);
        EXPECT_EQ(zone.Int("InfluenceOwner"), c.ownerAfter) << c.what;
        EXPECT_EQ(zone.Int("InfluenceChallenger"), c.challengerAfter) << c.what;
        // No case moves enough points for a coup, so the ruler never changes.
        EXPECT_EQ(zone.Int("KingdomKey"), c.ruler) << c.what;
        EXPECT_EQ(g.Gold(1), 800) << c.what;
        EXPECT_EQ(g.errors, "") << c.what;
    }
}

// Dread's throne at (0, 5) is a city in zone 1, so the 300 bid becomes a gift: 1000 + 300.
// Carrow's capital at (0, 7) heads zone 2, but Arden hates Carrow. That 200 is still paid, yet
// zone 2's figures stay 30 and 10, and Carrow gets neither gold nor news.
TEST(InfluenceTest, GoldForAnotherKingdomsCapitalIsAGiftAndOtherCitiesTakeAHundredth) {
    InfluenceGame g;
    g.AddKingdom(1, "Arden", 0);
    g.AddKingdom(2, "Dread", 0, 0, 0, 5);  // its throne is the city of zone 1
    g.AddKingdom(3, "Carrow", 0, 0, 0, 7);
    g.React(1, 3, 4);  // Arden hates Carrow: no gift for it
    g.game.SetHex(0, 5, {{"Terrain", 22}});
    g.game.Insert("Zone",
                  {{"ZoneKey", 1}, {"KingdomKey", 2}, {"InfluenceOwner", 30}, {"InfluenceChallenger", 10}});
    g.game.db().Exec("UPDATE Location SET ZoneKey = 2 WHERE Y = 7 AND X < 4");
    g.game.SetHex(0, 7, {{"Terrain", 22}});
    g.game.Insert("Zone",
                  {{"ZoneKey", 2}, {"KingdomKey", 3}, {"InfluenceOwner", 30}, {"InfluenceChallenger", 10}});
    // Zone 3: a city that is nobody's capital; 40000 gold at neutral stance gives 4480 points / 100.
    g.game.db().Exec("UPDATE Location SET ZoneKey = 3 WHERE Y = 3 AND X < 4");
    g.game.SetHex(2, 3, {{"Terrain", 22}});
    g.game.Insert("Zone",
                  {{"ZoneKey", 3}, {"KingdomKey", -1}, {"InfluenceOwner", 30}, {"InfluenceChallenger", 10}});
    g.game.Insert("Influence", {{"InfluenceKey", 1}, {"ZoneKey", 1}, {"KingdomKey", 1}, {"Influence", 300}});
    g.game.Insert("Influence", {{"InfluenceKey", 2}, {"ZoneKey", 2}, {"KingdomKey", 1}, {"Influence", 200}});
    g.game.Insert("Influence", {{"InfluenceKey", 3}, {"ZoneKey", 3}, {"KingdomKey", 1}, {"Influence", 4000}});
    // Six draws, two for each of the three bids.
    g.game.random().Push({0.5, 0.5, 0.5, 0.5, 0.5, 0.5});

    g.Run();

    EXPECT_EQ(g.Gold(2), 1300);
    EXPECT_EQ(g.News(2), "The kingdom of Arden has very generously sent us a gift of 300 Gold.");
    EXPECT_EQ(g.Gold(3), 1000);
    EXPECT_EQ(g.News(3), "");
    // 1000 − 4500 = −3500: every bid is taken in full even when it leaves the kingdom below zero.
    EXPECT_EQ(g.Gold(1), 1000 - 300 - 200 - 4000);
    for (int zone : {1, 2}) {
        EXPECT_EQ(g.Zone(zone).Int("InfluenceOwner"), 30) << zone;
        EXPECT_EQ(g.Zone(zone).Int("InfluenceChallenger"), 10) << zone;
    }
    // 70 x 0.64 = 44.8; / 100 for the city; x 4000 / 400 -> 4.48 on the challenge of a zone without a ruler.
    EXPECT_EQ(g.Zone(3).Int("InfluenceChallenger"), 14);
    // Every bid row is deleted once it has been handled.
    EXPECT_EQ(g.game.db().Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 0);
    EXPECT_EQ(g.errors, "");
}

// Zone 4 has two cities: (3, 8) leads its top row, but the map is written column by column, so (1, 9) is
// the zone's first city, and it is Dread's capital.
TEST(InfluenceTest, TheCapitalTestLooksAtTheZonesFirstCityInRecordOrder) {
    InfluenceGame g;
    g.AddKingdom(1, "Arden", 0);
    g.AddKingdom(2, "Dread", 0, 0, 1, 9);
    // Zone 4 covers (3..5, 8) and (0..2, 9).
    g.game.db().Exec(
        "UPDATE Location SET ZoneKey = 4 WHERE (Y = 8 AND X BETWEEN 3 AND 5) OR (Y = 9 AND X < 3)");
    g.game.SetHex(3, 8, {{"Terrain", terrain::kCity}});
    g.game.SetHex(1, 9, {{"Terrain", terrain::kCity}});
    g.game.Insert("Zone",
                  {{"ZoneKey", 4}, {"KingdomKey", 2}, {"InfluenceOwner", 30}, {"InfluenceChallenger", 10}});
    g.game.Insert("Influence", {{"InfluenceKey", 1}, {"ZoneKey", 4}, {"KingdomKey", 1}, {"Influence", 300}});
    g.game.random().Push({0.5, 0.5});

    g.Run();

    // The first city is Dread's throne, so the bid becomes a gift (1000 + 300) and yields no
    // points: the owner stays 30.
    EXPECT_EQ(g.Gold(2), 1300);
    EXPECT_EQ(g.News(2), "The kingdom of Arden has very generously sent us a gift of 300 Gold.");
    EXPECT_EQ(g.Zone(4).Int("InfluenceOwner"), 30);
    EXPECT_EQ(g.errors, "");
}

// Each zone tests one coup rule. A zone that changes hands takes its old challenge as its new
// owner figure: zone 1 goes from 60 to 60, zone 2 from 55 to 55. Zone 4, at 40 against 50, is not
// taken.
TEST(InfluenceTest, CoupsGoToOpposedOrHostileBiddersOrIntoAnarchy) {
    InfluenceGame g;
    g.AddKingdom(1, "Arden", 0);
    g.AddKingdom(2, "Dread", 2);
    g.AddKingdom(3, "Carrow", 0);
    g.AddKingdom(4, "Vask", 1);
    g.React(4, 2, 3);  // Vask's troops hold out against Dread
    g.React(4, 1, 4);  // and Vask is hostile enough to take Arden's land itself
    // Zones 1 to 4 in rows 1, 3, 5 and 7, zone 5 in row 9; bids of 1 to 3 gold barely move the scales.
    for (int zone = 1; zone <= 4; ++zone)
        g.game.db().Exec("UPDATE Location SET ZoneKey = ?, KingdomKey = 1 WHERE Y = ? AND X < 4", zone,
                         2 * zone - 1);
    // Zone 3 starts in anarchy: its row 5 hexes belong to no kingdom.
    g.game.db().Exec("UPDATE Location SET KingdomKey = -1 WHERE ZoneKey = 3");
    g.game.Insert("Zone", {{"ZoneKey", 1},
                           {"Name", "Northmarch"},
                           {"KingdomKey", 1},
                           {"InfluenceOwner", 40},
                           {"InfluenceChallenger", 60},
                           {"UnitKey", 7},
                           {"MilitiaKey", 8}});
    // A blank name, so the news calls the zone by the area 0,3 instead. That is (0, 3), the zone's
    // first hex.
    g.game.Insert("Zone", {{"ZoneKey", 2},
                           {"Name", "  "},
                           {"KingdomKey", 1},
                           {"InfluenceOwner", 30},
                           {"InfluenceChallenger", 55}});
    g.game.Insert("Zone", {{"ZoneKey", 3},
                           {"Name", "Fens"},
                           {"KingdomKey", -1},
                           {"InfluenceOwner", 20},
                           {"InfluenceChallenger", 60}});
    g.game.Insert("Zone", {{"ZoneKey", 4},
                           {"Name", "Holt"},
                           {"KingdomKey", 1},
                           {"InfluenceOwner", 40},
                           {"InfluenceChallenger", 50}});
    g.game.Insert("Zone", {{"ZoneKey", 5},
                           {"Name", "Reach"},
                           {"KingdomKey", 1},
                           {"InfluenceOwner", 30},
                           {"InfluenceChallenger", 70}});
    g.game.db().Exec("UPDATE Location SET ZoneKey = 5, KingdomKey = 1 WHERE Y = 9 AND X < 4");
    // Zone 1: Carrow bids most but is good like Arden; evil Dread takes it. Vask's unit holds (1,1), Carrow's
    // does not hold (2,1).
    g.game.Insert("Influence", {{"InfluenceKey", 1}, {"ZoneKey", 1}, {"KingdomKey", 2}, {"Influence", 2}});
    g.game.Insert("Influence", {{"InfluenceKey", 2}, {"ZoneKey", 1}, {"KingdomKey", 3}, {"Influence", 3}});
    // Vask's unit has no men, yet still counts as a hostile presence on (1, 1).
    g.game.Insert("Unit", {{"UnitKey", 1}, {"KingdomKey", 4}, {"Number", 0}, {"X", 1}, {"Y", 1}});
    g.game.Insert("Unit", {{"UnitKey", 2}, {"KingdomKey", 3}, {"Number", 50}, {"X", 2}, {"Y", 1}});
    // Zone 2: only Carrow bids; the zone falls into anarchy, even where Vask stands.
    g.game.Insert("Influence", {{"InfluenceKey", 3}, {"ZoneKey", 2}, {"KingdomKey", 3}, {"Influence", 1}});
    g.game.Insert("Unit", {{"UnitKey", 3}, {"KingdomKey", 4}, {"Number", 50}, {"X", 0}, {"Y", 3}});
    // Zone 3: in anarchy; anyone may take it.
    g.game.Insert("Influence", {{"InfluenceKey", 4}, {"ZoneKey", 3}, {"KingdomKey", 3}, {"Influence", 1}});
    // Zone 4: not challenged enough. Zone 5: neutral Vask, hostile to Arden, takes it.
    g.game.Insert("Influence", {{"InfluenceKey", 5}, {"ZoneKey", 4}, {"KingdomKey", 2}, {"Influence", 1}});
    g.game.Insert("Influence", {{"InfluenceKey", 6}, {"ZoneKey", 5}, {"KingdomKey", 4}, {"Influence", 1}});
    // Twelve draws, two for each of the six bids.
    for (int i = 0; i < 12; ++i)
        g.game.random().Push(0.5);

    g.Run();

    Row z1 = g.Zone(1);
    EXPECT_EQ(z1.Int("KingdomKey"), 2);
    EXPECT_EQ(z1.Int("InfluenceOwner"), 60);
    EXPECT_EQ(z1.Int("InfluenceChallenger"), 32);
    // A zone that changes hands loses its UnitKey and MilitiaKey.
    EXPECT_EQ(z1.Int("UnitKey"), 0);
    EXPECT_EQ(z1.Int("MilitiaKey"), 0);
    // The new ruler's hexes are marked Changed, and (1, 1), which Vask keeps for Arden, is not.
    EXPECT_EQ(g.HexOwner(0, 1), 2);
    EXPECT_TRUE(g.HexChanged(0, 1));
    EXPECT_EQ(g.HexOwner(1, 1), 1);  // a hostile unit, even without men, keeps it
    EXPECT_FALSE(g.HexChanged(1, 1));
    EXPECT_EQ(g.HexOwner(2, 1), 2);

    Row z2 = g.Zone(2);
    // Zone 2 falls to no ruler: all four hexes, even Vask's (0, 3), are set to −1.
    EXPECT_EQ(z2.Int("KingdomKey"), -1);
    EXPECT_EQ(z2.Int("InfluenceOwner"), 55);
    EXPECT_EQ(z2.Int("InfluenceChallenger"), 24);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(g.HexOwner(x, 3), -1) << x;

    // Carrow's single gold bid is enough to take a zone already in anarchy; its hex (3, 5) changes
    // hands too.
    EXPECT_EQ(g.Zone(3).Int("KingdomKey"), 3);
    EXPECT_EQ(g.HexOwner(3, 5), 3);
    EXPECT_EQ(g.Zone(4).Int("KingdomKey"), 1);
    EXPECT_EQ(g.HexOwner(0, 7), 1);
    EXPECT_EQ(g.Zone(5).Int("KingdomKey"), 4);

    EXPECT_EQ(g.News(1),
              "There has been a political coup. we have lost control of  Northmarch to Dread\r\n"
              "There has been a political coup. we have lost control of  area 0,3 to anarchy.\r\n"
              "There has been a political coup. we have lost control of  Reach to Vask");
    EXPECT_EQ(g.News(2), "There has been a political coup. we have gained control of  Northmarch from Arden");
    EXPECT_EQ(g.News(3), "There has been a political coup. we have gained control of  Fens from anarchy.");
    EXPECT_EQ(g.News(4), "There has been a political coup. we have gained control of  Reach from Arden");
    // Each bid is paid whether it wins or not: Dread bid 2 + 1, and Carrow 3 + 1 + 1.
    EXPECT_EQ(g.Gold(2), 1000 - 2 - 1);
    EXPECT_EQ(g.Gold(3), 1000 - 3 - 1 - 1);
    EXPECT_EQ(g.game.db().Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 0);
    EXPECT_EQ(g.errors, "");
}

// Arden has government 5, and Dread is hostile to Arden. Carrow has no stance set, so its troops
// do not block. Zone 1 is the whole of row 5, and hexes (6..9, 5) are already Arden's.
TEST(InfluenceTest, SecureZoneWinsBackHexesWhereNoHostileTroopsStand) {
    InfluenceGame g;
    g.AddKingdom(1, "Arden", 0, 5);
    g.AddKingdom(2, "Dread", 2);
    g.AddKingdom(3, "Carrow", 0);
    g.React(2, 1, 3);
    // Arden's own hexes draw nothing, so the draws queued below belong to (0..5, 5) only.
    g.game.db().Exec("UPDATE Location SET ZoneKey = 1, KingdomKey = 1 WHERE Y = 5");  // ten hexes
    g.game.Insert("Zone",
                  {{"ZoneKey", 1}, {"KingdomKey", 1}, {"InfluenceOwner", 90}, {"InfluenceChallenger", 10}});
    g.game.SetHex(0, 5, {{"KingdomKey", -1}});  // free: passes
    g.game.SetHex(1, 5, {{"KingdomKey", 2}});   // Dread's troops: stays
    g.game.Insert("Unit", {{"UnitKey", 1}, {"KingdomKey", 2}, {"Number", 20}, {"X", 1}, {"Y", 5}});
    g.game.SetHex(2, 5, {{"KingdomKey", 3}});  // Carrow's troops are no obstacle
    g.game.Insert("Unit", {{"UnitKey", 2}, {"KingdomKey", 3}, {"Number", 20}, {"X", 2}, {"Y", 5}});
    g.game.SetHex(3, 5, {{"KingdomKey", 2}, {"Changed", true}});  // taken this turn: left alone, no draw
    g.game.SetHex(4, 5, {{"KingdomKey", -1}});                    // the draw fails
    g.game.SetHex(5, 5, {{"KingdomKey", 2}});                     // only dead Dread troops there: passes
    g.game.Insert("Unit", {{"UnitKey", 3}, {"KingdomKey", 2}, {"Number", 0}, {"X", 5}, {"Y", 5}});
    // Chance (90 - 10 - 50) + 2 x 5 = 40: the zone, then each hex in turn.
    g.game.random().Push({0.39, 0.1, 0.1, 0.1, 0.4, 0.1});

    g.Run();

    EXPECT_EQ(g.HexOwner(0, 5), 1);
    EXPECT_TRUE(g.HexChanged(0, 5));
    EXPECT_EQ(g.HexOwner(1, 5), 2);
    EXPECT_EQ(g.HexOwner(2, 5), 1);
    EXPECT_EQ(g.HexOwner(3, 5), 2);
    EXPECT_EQ(g.HexOwner(4, 5), -1);
    EXPECT_EQ(g.HexOwner(5, 5), 1);
    EXPECT_EQ(g.game.random().Remaining(), 0u);
    EXPECT_EQ(g.errors, "");
}

TEST(InfluenceTest, ASecureZoneDrawsForItsHexesInRecordOrder) {
    InfluenceGame g;
    g.AddKingdom(1, "Arden", 0);
    // Two hexes of the zone in different rows, held by nobody: (0, 6) was written before (1, 5), since maps
    // are written column by column.
    g.game.db().Exec("UPDATE Location SET ZoneKey = 0");
    g.game.SetHex(1, 5, {{"ZoneKey", 1}});
    g.game.SetHex(0, 6, {{"ZoneKey", 1}});
    g.game.Insert("Zone",
                  {{"ZoneKey", 1}, {"KingdomKey", 1}, {"InfluenceOwner", 90}, {"InfluenceChallenger", 10}});
    // Chance (90 - 10 - 50) = 30: the zone, then the first hex passes and the second does not.
    g.game.random().Push({0.1, 0.1, 0.5});

    g.Run();

    EXPECT_EQ(g.HexOwner(0, 6), 1);
    EXPECT_EQ(g.HexOwner(1, 5), -1);
    EXPECT_EQ(g.game.random().Remaining(), 0u);
    EXPECT_EQ(g.errors, "");
}

// A zone that no kingdom was ever given (a wild zone, made with high starting support) has no ruler to win
// its hexes back: they stay land without a ruler, open to invasion, and are not marked as having no owner
// recorded, which nobody could ever seize.
TEST(InfluenceTest, AZoneWithoutARulerWinsNoHexes) {
    // Zone key 0 as the ruler. Every queued draw is 0.0, so any draw made would pass, and still no
    // hex changes owner.
    InfluenceGame g;
    g.AddKingdom(1, "Arden", 0);
    g.game.Insert("Zone",
                  {{"ZoneKey", 1}, {"KingdomKey", 0}, {"InfluenceOwner", 90}, {"InfluenceChallenger", 10}});
    g.game.SetHex(2, 5, {{"KingdomKey", 1}});
    g.game.random().Push({0.0, 0.0, 0.0, 0.0, 0.0});

    g.Run();

    // The zone's other hexes keep −1, and Changed stays false. Arden keeps (2, 5).
    for (int x : {0, 1, 3})
        EXPECT_EQ(g.HexOwner(x, 5), -1) << x;
    EXPECT_EQ(g.HexOwner(2, 5), 1);
    EXPECT_FALSE(g.HexChanged(0, 5));
    EXPECT_EQ(g.errors, "");
}

}  // namespace
}  // namespace skar
