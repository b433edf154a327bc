/*
 * Tests the turn's random events: beasts, storms and plague, and how beasts feed on and fight what
 * stands on their hex. Every random number comes from a scripted queue pushed through g.random()
 * and is taken in order, so each test fixes exactly which draws go to place, size and chance.
 * Results are read back from the Beast, Unit, UnitOrder, Zone, Report and Message tables. Report
 * rows carry TroopType 0 for units and 1 for characters. Messages from kingdom 0 are the game's
 * own news.
 */
#include "core/engine/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/database/code_tables.h"
#include "core/database/preferences.h"
#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

// A 42 x 42 plain (MapMaxX = MapMaxY = 41): a random column or row is r x 40, and a storm reaches
// 4.1 r + 2.05 hexes either way.
class EventsTest : public ::testing::Test {
  protected:
    // Builds a 42 x 42 game with kingdoms 1 and 2 and sets the engine to turn 4, step 5. AddRoute
    // marks walked orders with turn 3, earlier than the current turn.
    void SetUp() override {
        g.AddGame(42, 42);
        g.Insert("Kingdom", {{"KingdomKey", 1}});
        g.Insert("Kingdom", {{"KingdomKey", 2}});
        InitialiseAdjudication(e);
        e.CurrentTurn = 4;
        e.CurrentStep() = 5;
    }

    void AddUnit(int key, int x, int y, const test::Fields& more = {}) {
        test::AddUnit(g, key, test::WithDefaults({{"X", x}, {"Y", y}}, more));
    }
    void AddCharacter(int key, int type, int x, int y, int health = 0) {
        test::AddCharacter(g, key, {{"Type", type}, {"X", x}, {"Y", y}, {"Health", health}});
    }
    // Adds the pending orders (turn 0) first and then the walked ones (turn 3), all at (0,0).
    void AddRoute(int unitKey, int pending, int walked) {
        for (int i = 0; i < pending + walked; ++i)
            g.Insert("UnitOrder",
                     {{"UnitKey", unitKey}, {"X", 0}, {"Y", 0}, {"TurnNumber", i < pending ? 0 : 3}});
    }
    int64_t RouteLength(int unitKey) {
        return g.db().Scalar("SELECT COUNT(*) FROM UnitOrder WHERE UnitKey = ?", unitKey).AsInt();
    }
    std::string ReportOf(int troopType, int key) {
        return g.db()
            .Scalar("SELECT Report FROM Report WHERE TroopType = ? AND TroopKey = ?", troopType, key)
            .AsText();
    }
    // Kingdom 0 is the default and reads the general news addressed to nobody in particular.
    std::string News(int kingdom = 0) {
        return g.db()
            .Scalar("SELECT Message FROM Message WHERE KingdomFromKey = 0 AND KingdomToKey = ?", kingdom)
            .AsText();
    }
    int64_t UnitNumber(int key) {
        return g.db().Scalar("SELECT Number FROM Unit WHERE UnitKey = ?", key).AsInt();
    }

    test::TempGame g;
    Engine e{g.session()};
};

// Each event takes one chance draw. A draw below the option's percentage, or below the default
// when the option is unset, strikes. A strike then takes 7 more draws for a beast, 4 for a storm
// and 2 for a plague. The defaults work out as 25, 50 and 20 percent, since 0.2499, 0.4999 and
// 0.1999 strike while 0.25, 0.50 and 0.20 miss.
TEST_F(EventsTest, EventPhaseRollsBeastStormAndPlagueAgainstTheOptions) {
    struct Case {
        const char* what;
        int beastRate, stormRate, plagueRate;  // -1: the default
        std::initializer_list<double> draws;
        int beasts;
        std::string news;
    } cases[] = {
        {"defaults, all just missed", -1, -1, -1, {0.25, 0.50, 0.20}, 0, ""},
        {"defaults, all just struck",
         -1,
         -1,
         -1,
         {0.2499, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5,  // beast: chance, place, strength, pace
          0.4999, 0.5, 0.5, 0.5, 0.5,                 // storm: chance, centre, extent
          0.1999, 0.0625, 0.75},                      // plague: chance, centre (2.5 -> 2, 30)
         1,
         "A new beast is spawned in the wilderness\r\nTake care, there is bad weather about this week.\r\n"
         "There has been an outbreak of the plague around area 2,30"},
        {"options switched off", 0, 0, 0, {0.0, 0.0, 0.0}, 0, ""},
        {"options raised",
         100,
         100,
         0,
         {0.99, 0, 0, 0, 0, 0, 0, 0, 0.99, 0, 0, 0, 0, 0.0},
         1,
         "A new beast is spawned in the wilderness\r\nTake care, there is bad weather about this week."},
    };
    g.session().SetCurrentPlayerKey(-1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g.db().Exec("DELETE FROM Beast");
        g.db().Exec("DELETE FROM Message");
        // Clearing the preferences puts back the defaults for cases that pass -1.
        g.db().Exec("DELETE FROM Preference");
        if (c.beastRate >= 0) SaveGameOption(g.session(), pref::kBeastChance, c.beastRate);
        if (c.stormRate >= 0) SaveGameOption(g.session(), pref::kStormChance, c.stormRate);
        if (c.plagueRate >= 0) SaveGameOption(g.session(), pref::kPlagueChance, c.plagueRate);
        // Options at 0 still take one draw each, and at 0 even a draw of 0.0 does not strike.
        g.random().Push(c.draws);
        EventPhase(e);
        EXPECT_EQ(g.random().Remaining(), 0u);
        EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Beast").AsInt(), c.beasts);
        EXPECT_EQ(News(), c.news);
    }
    EXPECT_EQ(g.session().errors().ErrorCount(), 0);
}

// With no place given, a beast draws a column, a row, four strength draws and one pace draw. Its
// CurrentKingdom is the owner of the hex it lands on, or -1 when nobody rules it.
TEST_F(EventsTest, CreateBeastDrawsPlaceStrengthAndPaceInTurn) {
    g.SetHex(2, 30, {{"KingdomKey", 2}});
    // Sets the last key handed out to 7, so the two new beasts get keys 8 and 9.
    g.SetLastKey(12, 7);
    // Place 0.0625 x 40 = 2.5 -> 2 and 0.75 x 40 = 30; attack 500 + 400 x 0.5 x 4 x 0.75 = 1100; defence
    // 5000 + 4000 x 0.25 x 4 x 0.5 = 7000; pace 2 x 0.75 + 1 = 2.5 -> 2.
    g.random().Push({0.0625, 0.75, 0.5, 0.75, 0.25, 0.5, 0.75});
    CreateBeast(e);
    // Given a place, only strength and pace are drawn: pace 2 x 0.74 + 1 = 2.48 -> 2.
    g.random().Push({0.999, 0.999, 0.999, 0.999, 0.74});
    CreateBeast(e, 7, 7);
    EXPECT_EQ(g.random().Remaining(), 0u);

    Rows beasts = g.db().Query(
        "SELECT BeastKey, X, Y, Attack, Defence, Movement, CurrentKingdom FROM Beast ORDER BY BeastKey");
    ASSERT_EQ(beasts.size(), 2u);
    auto text = [](const Row& r) {
        std::string s;
        for (const auto& v : r.Values())
            s += v.AsText() + " ";
        return s;
    };
    EXPECT_EQ(text(beasts[0]), "8 2 30 1100 7000 2 2 ");
    EXPECT_EQ(text(beasts[1]), "9 7 7 2097 20968 2 -1 ");
}

// The storm's effect depends on troop type and terrain. Sea units lose men and are blown off
// course; units on the hex next to the edge of the box and units outside it are untouched. Every
// unit struck loses its route. Losses traced here: 105 x 0.4 = 42 at sea, 15 x 0.3 = 4.5 → 4 over
// a lake, and 15 x 0.8 = 12 over land.
TEST_F(EventsTest, StormStrikesUnitsInsideItsBoxByTypeAndTerrain) {
    // Centre (5, 5); extent 2.05 -> 2 both ways, so the storm covers the hexes next to the centre.
    g.SetHex(4, 5, {{"Terrain", terrain::kOcean}});
    g.SetHex(6, 5, {{"Terrain", terrain::kLake}});
    // The engine's in-memory map must match the stored hexes, so the terrain is set in both
    // places.
    e.m_oMap.SetTerrain(4, 5, terrain::kOcean);
    e.m_oMap.SetTerrain(6, 5, terrain::kLake);
    AddUnit(1, 4, 5, {{"TroopType", 3}, {"Number", 105}});  // ship at sea: 42, blown off course
    AddUnit(2, 5, 5, {{"TroopType", 3}});                   // ship ashore: ties up
    AddUnit(3, 6, 5, {{"TroopType", 4}, {"Number", 15}});   // fliers over a lake: 4.5 -> 4
    AddUnit(4, 5, 6, {{"TroopType", 4}, {"Number", 15}});   // fliers over land: 12
    AddUnit(5, 5, 4, {{"TroopType", 2}});                   // horsemen billet
    AddUnit(6, 7, 5);                                       // on the edge of the box: spared
    // A character at the very centre gets no storm report.
    AddCharacter(7, 0, 5, 5);
    // The ship gets two pending orders and one walked order. Every other unit gets one of each.
    AddRoute(1, 2, 1);
    for (int key = 2; key <= 6; ++key)
        AddRoute(key, 1, 1);
    g.random().Push({0.0, 0.0});   // the extent
    g.random().Push({0.34, 0.5});  // the ship's two scattered steps: west, then east

    CreateStorm(e, 5, 5);

    EXPECT_EQ(g.session().errors().ErrorCount(), 0) << g.session().errors().ErrorLogText();
    EXPECT_EQ(UnitNumber(1), 42);
    // The ship's route becomes its two scattered steps, west to (3,5) and then back east to (4,5),
    // followed by one original (0,0) entry.
    EXPECT_EQ(
        g.db()
            .Scalar("SELECT group_concat(s, ' ') FROM (SELECT X || ',' || Y || ':' || Terrain AS s FROM "
                    "UnitOrder WHERE UnitKey = 1 ORDER BY UnitOrderKey)")
            .AsText(),
        "3,5:0 4,5:11 0,0:0");
    EXPECT_EQ(
        ReportOf(0, 1),
        "The storms in this region are terrible, we have been blown off course and lost our bearing. Some of our number did not survive the storm.");
    EXPECT_EQ(UnitNumber(2), 100);
    EXPECT_EQ(ReportOf(0, 2),
              "The storms in this region are too harsh to carry on. We have tied up at a near by inn.");
    EXPECT_EQ(UnitNumber(3), 4);
    EXPECT_EQ(UnitNumber(4), 12);
    EXPECT_EQ(
        ReportOf(0, 4),
        "The storms in this region are terrible, we have gone to ground. Some of our number did not survive the storm.");
    EXPECT_EQ(ReportOf(0, 5),
              "The storms in this region are too harsh to carry on. We have billeted at a near by inn.");
    for (int key = 2; key <= 5; ++key)
        EXPECT_EQ(RouteLength(key), 0) << key;
    EXPECT_EQ(RouteLength(6), 2);
    EXPECT_EQ(ReportOf(0, 6), "");
    EXPECT_EQ(ReportOf(1, 7), "");
}

// At (-1,0), off the map, the storm still takes its two extent draws but touches nothing. The
// plague takes no draws at all.
TEST_F(EventsTest, StormOrPlagueOffTheMapDoesNothing) {
    AddUnit(1, 0, 0);
    g.Insert("Zone", {{"ZoneKey", 1}, {"PopulationGood", 100}});
    g.db().Exec("UPDATE Location SET ZoneKey = 1");
    g.random().Push({0.9, 0.9});
    CreateStorm(e, -1, 0);
    CreatePlague(e, -1, 0);
    EXPECT_EQ(g.random().Remaining(), 0u);  // the storm's extent is drawn all the same
    EXPECT_EQ(UnitNumber(1), 100);
    EXPECT_EQ(g.db().Scalar("SELECT PopulationGood FROM Zone").AsInt(), 100);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Report").AsInt(), 0);
}

// Plague centred on (2,2) strikes zone 1, which holds every hex with X below 5. Zone 1 populations
// fall to 60 percent (1005 → 603, 500 → 300). Units there keep 90 percent, rounded half to even.
// Zone 2 and its unit at X = 5 are spared.
TEST_F(EventsTest, PlagueThinsTheZoneAndItsUnits) {
    g.Insert("Zone", {{"ZoneKey", 1},
                      {"PopulationGood", 1005},
                      {"PopulationEvil", 500},
                      {"InfluenceOwner", 60},
                      {"InfluenceChallenger", 90}});
    g.Insert("Zone", {{"ZoneKey", 2}, {"PopulationGood", 1000}, {"InfluenceChallenger", 50}});
    g.db().Exec("UPDATE Location SET ZoneKey = CASE WHEN X < 5 THEN 1 ELSE 2 END");
    AddUnit(1, 1, 1, {{"Number", 105}});
    AddUnit(2, 4, 8, {{"Number", 115}});
    AddUnit(3, 5, 1);
    AddRoute(1, 1, 2);
    AddRoute(3, 1, 1);

    CreatePlague(e, 2, 2);

    EXPECT_EQ(g.db()
                  .Scalar("SELECT PopulationGood || ' ' || PopulationEvil || ' ' || InfluenceOwner || ' ' || "
                          "InfluenceChallenger FROM Zone WHERE ZoneKey = 1")
                  .AsText(),
              "603 300 48 100");
    EXPECT_EQ(g.db().Scalar("SELECT PopulationGood FROM Zone WHERE ZoneKey = 2").AsInt(), 1000);
    EXPECT_EQ(UnitNumber(1), 94);   // 94.5 -> 94
    EXPECT_EQ(UnitNumber(2), 104);  // 103.5 -> 104
    EXPECT_EQ(UnitNumber(3), 100);
    // Unit 1's pending order and both walked ones are removed. Unit 3, in zone 2, keeps both its
    // orders.
    EXPECT_EQ(RouteLength(1), 0);  // the walked trail goes too
    EXPECT_EQ(RouteLength(3), 2);
    EXPECT_EQ(
        ReportOf(0, 1),
        "Some of our number have gone down with the plague, this land is accursed! We cannot carry out our orders until we have rested.");
}

// FeedBeast(e, beast, x, y, attack, defence) returns the attack left after feeding. On a hex with
// a road, a building or city terrain, the beast cannot feed and loses 5 percent: 1010 x 0.95 =
// 959.5 → 960. Nobody is harmed.
TEST_F(EventsTest, BeastOnAWardedHexStarvesAndHarmsNobody) {
    AddUnit(1, 3, 3, {{"Defence", 1}});
    AddCharacter(2, 3, 3, 3);
    for (const test::Fields& ward : {test::Fields{{"Road", 1}}, test::Fields{{"Building", 1}},
                                     test::Fields{{"Terrain", terrain::kCity}}}) {
        // All three wards are cleared before one is set, so each pass tests a single ward.
        g.SetHex(3, 3, {{"Road", 0}, {"Building", 0}, {"Terrain", 0}});
        g.SetHex(3, 3, ward);
        EXPECT_EQ(FeedBeast(e, 1, 3, 3, 1010, 5000), 960);  // 959.5 -> 960
    }
    EXPECT_EQ(FeedBeast(e, 1, -1, 3, 1010, 5000), 1010);  // no hex at all
    EXPECT_EQ(UnitNumber(1), 100);
    EXPECT_EQ(g.db().Scalar("SELECT Health FROM Character").AsInt(), 0);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Report").AsInt(), 0);
}

// A living Warrior on the hex kills the beast outright and the call returns 0. The dead Warrior,
// the Leader and the unit are left alone.
TEST_F(EventsTest, LivingWarriorSlaysTheBeastBeforeAnyoneElseIsHurt) {
    AddCharacter(1, charactertype::kLeader, 3, 3);
    AddCharacter(2, charactertype::kWarrior, 3, 3, 4);  // dead: above the three wounds allowed
    AddCharacter(3, charactertype::kWarrior, 3, 3);
    AddUnit(4, 3, 3, {{"Defence", 1}});
    EXPECT_EQ(FeedBeast(e, 1, 3, 3, 1000, 5000), 0);
    EXPECT_EQ(ReportOf(1, 3),
              "A hideous beast has descended on me, after many hours of struggle the beast was slayed.");
    EXPECT_EQ(ReportOf(1, 2), "");
    EXPECT_EQ(g.db().Scalar("SELECT Health FROM Character WHERE CharacterKey = 1").AsInt(), 0);
    EXPECT_EQ(UnitNumber(4), 100);
}

// Leaders on the hex take one wound each, while the Ranger and the Mage are untouched. Units then
// fight in troop-type order. Each unit loses attack / Defence men and beats the beast off when
// survivors x Attack reaches the attack. Here type 1 units go first: unit 11 loses all 10, and
// unit 12 loses 5 with 45 x 20 = 900 short. Type 2 unit 10 then loses 10 and kills the beast with
// 40 x 30 = 1200, so type 3 unit 13 is never reached.
TEST_F(EventsTest, BeastWoundsLeadersThenFightsUnitsInTroopTypeOrder) {
    AddCharacter(1, charactertype::kLeader, 3, 3, 1);
    AddCharacter(2, charactertype::kLeader, 3, 3, 3);
    AddCharacter(3, charactertype::kRanger, 3, 3);
    AddCharacter(4, charactertype::kMage, 3, 3);
    // Attack 1000: a unit loses 1000 / Defence men.
    AddUnit(10, 3, 3,
            {{"TroopType", 2}, {"Number", 50}, {"Attack", 30}, {"Defence", 100}});  // 40 x 30 > 1000
    AddUnit(11, 3, 3, {{"TroopType", 1}, {"Number", 10}, {"Attack", 500}, {"Defence", 100}});  // wiped out
    AddUnit(12, 3, 3,
            {{"TroopType", 1}, {"Number", 50}, {"Attack", 20}, {"Defence", 200}});  // 45 x 20 < 1000
    AddUnit(13, 3, 3, {{"TroopType", 3}, {"Number", 50}, {"Attack", 99}, {"Defence", 100}});  // never reached

    EXPECT_EQ(FeedBeast(e, 1, 3, 3, 1000, 1000), 0);

    EXPECT_EQ(
        g.db().Scalar("SELECT group_concat(Health) FROM (SELECT Health FROM Character ORDER BY 1)").AsText(),
        "0,0,2,4");
    EXPECT_EQ(
        ReportOf(1, 1),
        "I was attacked by a hideous beast. After several hours of struggle the beast got the better of me but I escaped wounded.");
    EXPECT_EQ(
        ReportOf(1, 2),
        "I was attacked by a hideous beast.  After several hours of struggle the beast has the better of me, I have escaped but I have suffered a mortal wound.");
    EXPECT_EQ(ReportOf(1, 3), "");
    EXPECT_EQ(UnitNumber(11), 0);
    EXPECT_EQ(
        ReportOf(0, 11),
        "A hideous beast descended on us where we camped, a fierce battle commenced and the beast devoured all but a handful of survivors.");
    EXPECT_EQ(UnitNumber(12), 45);
    EXPECT_EQ(
        ReportOf(0, 12),
        "A hideous beast descended on us where we camped, a fierce battle commenced and the beast devoured many of us but we were able to beat the monster away.");
    EXPECT_EQ(UnitNumber(10), 40);
    EXPECT_EQ(
        ReportOf(0, 10),
        "A hideous beast descended on us where we camped, a fierce battle commenced and the beast devoured many of us but we won out and the monster is no more.");
    EXPECT_EQ(UnitNumber(13), 50);
    EXPECT_EQ(ReportOf(0, 13), "");
}

// A unit with Defence 0 is skipped and an error is logged. The next unit still loses 1000 / 100 =
// 10 men, and 40 x 1 falls short, so the full attack is returned.
TEST_F(EventsTest, UnitThatCannotBeFoughtIsLoggedAndTheBeastMovesOnToTheNext) {
    AddUnit(1, 3, 3, {{"Number", 50}, {"Defence", 0}});
    AddUnit(2, 3, 3, {{"Number", 50}, {"Attack", 1}, {"Defence", 100}});
    EXPECT_EQ(FeedBeast(e, 1, 3, 3, 1000, 5000), 1000);
    EXPECT_EQ(g.session().errors().ErrorCount(), 1);
    EXPECT_EQ(g.session().errors().ErrorLogText().rfind("FeedBeast : [11] ", 0), 0u);
    EXPECT_EQ(UnitNumber(1), 50);
    EXPECT_EQ(UnitNumber(2), 40);
}

// A beast that survives on a ruled zone cuts its populations to 95 percent, rounded half to even.
// Influence moves from the owner (60 → 57) to the challenger (40 → 42), and the owner gets news
// naming the zone. A zone whose KingdomKey is -1, or a hex with no zone, is left unchanged and
// gets no message.
TEST_F(EventsTest, SurvivingBeastTerrorisesTheZone) {
    g.Insert("Zone", {{"ZoneKey", 1},
                      {"Name", "Vale"},
                      {"KingdomKey", 2},
                      {"PopulationGood", 1010},
                      {"PopulationEvil", 30},
                      {"InfluenceOwner", 60},
                      {"InfluenceChallenger", 40}});
    g.Insert("Zone",
             {{"ZoneKey", 2}, {"KingdomKey", -1}, {"InfluenceOwner", 50}, {"InfluenceChallenger", 50}});
    g.SetHex(3, 3, {{"ZoneKey", 1}});
    g.SetHex(4, 4, {{"ZoneKey", 2}});
    AddUnit(1, 3, 3, {{"Number", 50}, {"Attack", 1}, {"Defence", 100}});

    EXPECT_EQ(FeedBeast(e, 1, 3, 3, 1000, 5000), 1000);
    EXPECT_EQ(FeedBeast(e, 1, 4, 4, 1000, 5000), 1000);
    EXPECT_EQ(FeedBeast(e, 1, 5, 5, 1000, 5000), 1000);  // no zone

    EXPECT_EQ(g.db()
                  .Scalar("SELECT PopulationGood || ' ' || PopulationEvil || ' ' || InfluenceOwner || ' ' || "
                          "InfluenceChallenger FROM Zone WHERE ZoneKey = 1")
                  .AsText(),
              "960 28 57 42");  // 959.5 -> 960, 28.5 -> 28, 57, 42
    EXPECT_EQ(g.db()
                  .Scalar("SELECT InfluenceOwner || ' ' || InfluenceChallenger FROM Zone WHERE ZoneKey = 2")
                  .AsText(),
              "50 50");
    EXPECT_EQ(News(2), "A hideous beast is terrorising the population in area Vale");
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Message").AsInt(), 1);
    // Only the first call, on (3,3), meets the unit, which loses 1000 / 100 = 10 men.
    EXPECT_EQ(UnitNumber(1), 40);
}

// KillBeast sets the attack of the beasts on the given hex to 0 and reports to character 5. Beasts
// already at 0 attack stay at 0, and beast 4, on a neighbouring hex, is untouched.
TEST_F(EventsTest, KillBeastSlaysTheLivingBeastsOfTheHex) {
    g.Insert("Beast", {{"BeastKey", 1}, {"X", 3}, {"Y", 3}, {"Attack", 900}});
    g.Insert("Beast", {{"BeastKey", 2}, {"X", 3}, {"Y", 3}, {"Attack", 0}});
    g.Insert("Beast", {{"BeastKey", 3}, {"X", 3}, {"Y", 3}, {"Attack", 700}});
    g.Insert("Beast", {{"BeastKey", 4}, {"X", 4}, {"Y", 3}, {"Attack", 800}});
    KillBeast(e, 5, 3, 3);
    EXPECT_EQ(g.db()
                  .Scalar("SELECT group_concat(Attack) FROM (SELECT Attack FROM Beast ORDER BY BeastKey)")
                  .AsText(),
              "0,0,0,800");
    EXPECT_EQ(ReportOf(1, 5),
              "A hideous beast descended on me, after many hours of struggle the beast was slayed.");
}

}  // namespace
}  // namespace skar
