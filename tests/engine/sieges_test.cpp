/*
 * Exercises the siege code through a small Realm fixture that writes kingdoms, hexes and units
 * into a temporary game and only then builds an Engine over its session. laySeige is driven for
 * one city with different rings of hostile neighbours, seige for every city on the map, and
 * CityFallen for a captured capital. Each test reads its results back with direct SQL on the Unit,
 * Report, Message, Kingdom, Influence and Sighting rows.
 */
#include "core/engine/sieges.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/database/code_tables.h"
#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

// A 5 x 5 map of Plain owned by nobody; Alpha (1) and Beta (2) are enemies.
class Realm {
  public:
    // Each kingdom is set as the other's enemy. The Hold comment relies on this for a Beta-held
    // hex to count as hostile to an Alpha city.
    Realm() {
        g.AddGame(5, 5);
        g.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Alpha"}});
        g.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Beta"}});
        test::SetReaction(g, 1, 2, reaction::kEnemies);
        test::SetReaction(g, 2, 1, reaction::kEnemies);
    }

    void City(int x, int y, int owner) {
        g.SetHex(x, y, {{"Terrain", terrain::kCity}, {"KingdomKey", owner}});
    }
    // Beta holds the hex with troops: it is hostile to Alpha.
    void Hold(int x, int y) {
        g.SetHex(x, y, {{"KingdomKey", 2}});
        // Garrison keys come from nextKey_ and start at 100, so they never clash with the keys 1
        // to 5 that the tests give their own units.
        AddUnit(nextKey_++, 2, 10, x, y);
    }
    void AddUnit(int key, int kingdom, int number, int x, int y, int troopType = trooptype::kFoot) {
        test::AddUnit(
            g, key,
            {{"KingdomKey", kingdom}, {"Number", number}, {"TroopType", troopType}, {"X", x}, {"Y", y}});
    }

    // The engine is built only after the fixture's rows are written, and the clock is fixed at
    // turn 1, step 22. News filters on TurnNumber 1, so changing the turn here would empty every
    // News check.
    Engine& Start() {
        e = std::make_unique<Engine>(g.session());
        InitialiseAdjudication(*e);
        e->CurrentTurn = 1;
        e->CurrentStep() = 22;
        return *e;
    }

    int64_t Number(int key) {
        return g.db().Scalar("SELECT Number FROM Unit WHERE UnitKey = ?", key).AsInt();
    }
    std::string Report(int key) {
        // TroopType 0 selects unit reports. The tests expect an empty string for a unit that got
        // no report.
        return g.db().Scalar("SELECT Report FROM Report WHERE TroopType = 0 AND TroopKey = ?", key).AsText();
    }
    std::string News(int kingdom) {
        // Messages from kingdom key 0 on turn 1 are the notices the tests check. An empty string
        // means nothing was sent to that kingdom.
        return g.db()
            .Scalar(
                "SELECT Message FROM Message WHERE KingdomFromKey = 0 AND KingdomToKey = ? AND TurnNumber = "
                "1",
                kingdom)
            .AsText();
    }
    int64_t Kingdom(int key, const char* column) {
        return g.db()
            .Scalar(std::string("SELECT ") + column + " FROM Kingdom WHERE KingdomKey = ?", key)
            .AsInt();
    }

    test::TempGame g;
    std::unique_ptr<Engine> e;

  private:
    // Private, so only Hold advances it.
    int nextKey_ = 100;
};

// Every besieged unit's report is expected to match this text word for word, spelling included.
const char* kUnderSiege =
    "We are under seige. Supplies are short and morale is low, some of our number have deserted or fallen under the seige.";

// A garrison of 1000 foot keeps 1000 x the siege factor; the factor follows from how open the ring of
// neighbours is. Hexes off the map count as hostile.
TEST(laySeigeTest, GarrisonShrinksWithTheOpennessOfTheRing) {
    // Neighbours of (2, 2), an even row, clockwise from the upper right.
    const std::pair<int, int> ring[] = {{2, 1}, {3, 2}, {2, 3}, {1, 3}, {1, 2}, {1, 1}};
    // hostile indexes ring from 1. So {1} puts Beta at (2, 1), and {1, 4} puts Beta on opposite
    // sides at (2, 1) and (1, 3).
    struct Case {
        const char* name;
        std::pair<int, int> city;
        std::vector<int> hostile;                // neighbours of (2, 2) held by Beta
        std::vector<std::pair<int, int>> holds;  // or any hexes held by Beta
        int64_t garrison;
    } cases[] = {
        {"free", {2, 2}, {}, {}, 1000},
        {"one hostile: 33", {2, 2}, {1}, {}, 1000},
        {"three in a row: 15", {2, 2}, {1, 2, 3}, {}, 1000},
        {"two opposite: 12", {2, 2}, {1, 4}, {}, 950},
        {"three and a gap: 7", {2, 2}, {1, 3, 6}, {}, 900},
        {"four in a row: 6", {2, 2}, {1, 2, 3, 4}, {}, 850},
        {"three alternate: 3", {2, 2}, {1, 3, 5}, {}, 800},
        {"two opposite free: 2", {2, 2}, {1, 2, 4, 5}, {}, 700},
        {"five: 1", {2, 2}, {1, 2, 3, 4, 5}, {}, 600},
        {"encircled: 0", {2, 2}, {1, 2, 3, 4, 5, 6}, {}, 500},
        {"corner, four off the map: 6", {0, 0}, {}, {}, 850},
        {"right edge, odd row, lower left held", {4, 1}, {}, {{4, 2}}, 850},
        {"right edge, odd row, not a neighbour", {4, 1}, {}, {{3, 2}}, 1000},
    };
    // A fresh Realm per case keeps the hexes held in one case out of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Realm r;
        r.City(c.city.first, c.city.second, 1);
        for (int i : c.hostile)
            r.Hold(ring[i - 1].first, ring[i - 1].second);
        // The edge cases use holds. At (4, 1), an odd row, (4, 2) is the lower-left neighbour and
        // brings the garrison down to 850. (3, 2) is not a neighbour and leaves it at 1000.
        for (auto [x, y] : c.holds)
            r.Hold(x, y);
        // With 1000 men the garrison reads as the factor times 1000. Encircled gives 500, so the
        // table runs from no loss down to half.
        r.AddUnit(1, 1, 1000, c.city.first, c.city.second);
        Engine& e = r.Start();
        laySeige(e, static_cast<int16_t>(c.city.first), static_cast<int16_t>(c.city.second), 1);
        EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
        EXPECT_EQ(r.Number(1), c.garrison);
        // Any garrison below 1000 means the city was besieged, and only then must the unit report
        // and the owner's news appear. The case with one hostile neighbour keeps 1000 and gets
        // neither.
        const bool besieged = c.garrison != 1000;
        EXPECT_EQ(r.Report(1), besieged ? kUnderSiege : "");
        EXPECT_EQ(r.News(1), besieged ? "Our troops in the city at " + std::to_string(c.city.first) + "," +
                                            std::to_string(c.city.second) + " are under seige."
                                      : "");
    }
}

// Every owned city is looked at; militia lose half as many as other troops, and troops of any kingdom
// in the city suffer. A city owned by nobody is never besieged.
TEST(seigeTest, BesiegesEveryOwnedCityAndSparesMilitiaHalf) {
    // Every neighbour of (2, 2) is held, which is the encircled case where foot keep half.
    Realm r;
    r.City(2, 2, 1);
    for (auto [x, y] : {std::pair{2, 1}, {3, 2}, {2, 3}, {1, 3}, {1, 2}, {1, 1}})
        r.Hold(x, y);
    r.AddUnit(1, 1, 100, 2, 2, trooptype::kFoot);
    // Militia lose a quarter here, 100 becoming 75, while foot drop from 100 to 50.
    r.AddUnit(2, 1, 100, 2, 2, trooptype::kMilitia);
    r.AddUnit(3, 2, 7, 2, 2, trooptype::kMounted);  // 3.5 rounds to even
    r.AddUnit(4, 1, 0, 2, 2);                       // empty: not reported
    // An encircled city of nobody's.
    r.City(0, 4, 0);
    r.Hold(0, 3);
    r.Hold(1, 4);
    r.AddUnit(5, 1, 100, 0, 4);

    seige(r.Start());

    EXPECT_EQ(r.e->log.ErrorCount(), 0) << r.e->log.ErrorLogText();
    EXPECT_EQ(r.Number(1), 50);
    EXPECT_EQ(r.Number(2), 75);
    EXPECT_EQ(r.Number(3), 4);
    EXPECT_EQ(r.Report(1), kUnderSiege);
    EXPECT_EQ(r.Report(3), kUnderSiege);
    EXPECT_EQ(r.Report(4), "");
    EXPECT_EQ(r.Number(5), 100);
    EXPECT_EQ(r.News(1), "Our troops in the city at 2,2 are under seige.");
    // Beta's unit 3 inside the city gets the siege report, but the news goes only to the city's
    // owner, Alpha.
    EXPECT_EQ(r.News(2), "");
}

// Alpha's capital at (2, 0) falls to Beta; Alpha's other city stands in the same column.
class CityFallenTest : public ::testing::Test {
  protected:
    // Alpha's throne is set at (2, 0), the hex SetUp hands to Beta. So CityFallen on that hex is
    // the fall of Alpha's capital.
    void SetUp() override {
        r.g.db().Exec(
            "UPDATE Kingdom SET ThroneX = 2, ThroneY = 0, Gold = 1005, Power = 505, Development = 6, "
            "Government = 2, "
            "Military = 0, Economy = 1, Religion = 5 WHERE KingdomKey = 1");
        r.g.db().Exec(
            "UPDATE Kingdom SET ThroneX = 4, ThroneY = 4, Gold = 100, Power = 50 WHERE KingdomKey = 2");
        r.City(2, 0, 2);  // already in Beta's hands
        r.City(4, 4, 2);
        // Both kingdoms hold influence in zone 1, so the tests can tell that only the loser's row
        // is removed.
        r.g.Insert("Influence", {{"InfluenceKey", 1}, {"KingdomKey", 1}, {"ZoneKey", 1}, {"Influence", 10}});
        r.g.Insert("Influence", {{"InfluenceKey", 2}, {"KingdomKey", 2}, {"ZoneKey", 1}, {"Influence", 10}});
        // Alpha's unit at (3, 3), its empty unit at (1, 2) and its character at (0, 1) are what
        // the conqueror is expected to learn of.
        r.AddUnit(1, 1, 100, 3, 3);
        r.AddUnit(2, 1, 0, 1, 2);
        r.g.Insert("Character", {{"CharacterKey", 1}, {"KingdomKey", 1}, {"X", 0}, {"Y", 1}});
    }
    int64_t InfluenceRows(int kingdom) {
        return r.g.db().Scalar("SELECT COUNT(*) FROM Influence WHERE KingdomKey = ?", kingdom).AsInt();
    }
    std::vector<std::string> BetaSightings() {
        std::vector<std::string> seen;
        for (const auto& row : r.g.db().Query("SELECT TargetType, TargetKey, X, Y FROM Sighting WHERE "
                                              "KingdomKey = 2 ORDER BY TargetType, TargetKey"))
            seen.push_back(row.Text("TargetType") + ":" + row.Text("TargetKey") + "@" + row.Text("X") + "," +
                           row.Text("Y"));
        return seen;
    }
    Realm r;
};

const char* kRansacked =
    "The enemy's capitol has fallen, we have ransacked the palace and recovered 904 gold. We have also discovered military reports.";

TEST_F(CityFallenTest, CourtMovesToTheNextCityAndTheConquerorRansacksThePalace) {
    r.City(2, 3, 1);
    Engine& e = r.Start();
    // The arguments read as the loser, the conqueror and the fallen hex, as the third test's call
    // on (2, 3) also shows.
    CityFallen(e, 1, 2, 2, 0);

    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
    // (2, 3) is the only other Alpha city, so the throne moves there.
    EXPECT_EQ(r.Kingdom(1, "ThroneX"), 2);
    EXPECT_EQ(r.Kingdom(1, "ThroneY"), 3);
    EXPECT_EQ(r.Kingdom(1, "Gold"), 100);   // 100.5 to even
    EXPECT_EQ(r.Kingdom(1, "Power"), 454);  // 454.5 to even
    // Development is cleared. Government, Economy and Religion each fall by one, and Military
    // stays at zero.
    EXPECT_EQ(r.Kingdom(1, "Development"), 0);
    EXPECT_EQ(r.Kingdom(1, "Government"), 1);
    EXPECT_EQ(r.Kingdom(1, "Military"), 0);
    EXPECT_EQ(r.Kingdom(1, "Economy"), 0);
    EXPECT_EQ(r.Kingdom(1, "Religion"), 4);
    EXPECT_EQ(
        r.News(1),
        "Our capitol has fallen, we have moved court. We managed to escape with some gold but this was a bad day in our history.");

    // The 1005 gold splits into 100.5 kept by Alpha and 904.5 taken by Beta. Alpha's 505 power
    // likewise keeps 454.5 and passes 50.5 to Beta, whose 50 becomes 100.5 and rounds to 100.
    EXPECT_EQ(r.Kingdom(2, "Gold"), 100 + 904);  // 904.5 to even
    EXPECT_EQ(r.Kingdom(2, "Power"), 100);       // 100.5 to even
    EXPECT_EQ(r.News(2), kRansacked);
    EXPECT_EQ(InfluenceRows(1), 0);
    EXPECT_EQ(InfluenceRows(2), 1);
    // TargetType 0 rows are units and 1 is the character. Even the empty unit 2 is revealed.
    EXPECT_EQ(BetaSightings(), (std::vector<std::string>{"0:1@3,3", "0:2@1,2", "1:1@0,1"}));
}

TEST_F(CityFallenTest, WithNoCityLeftTheRulerFleesAndKeepsTheTreasury) {
    Engine& e = r.Start();
    CityFallen(e, 1, 2, 2, 0);

    EXPECT_EQ(
        r.News(1),
        "Our capitol has fallen, we have lost all cities. Those around you blame you for this tragedy. Fearing for your life you flee the realm never to return. You have lost!");
    // Without another city, Alpha keeps all 1005 gold and 505 power and its throne row stays 0.
    // Beta still gains 904.
    EXPECT_EQ(r.Kingdom(1, "Gold"), 1005);
    EXPECT_EQ(r.Kingdom(1, "Power"), 505);
    EXPECT_EQ(r.Kingdom(1, "ThroneY"), 0);
    EXPECT_EQ(r.Kingdom(2, "Gold"), 1004);
    EXPECT_EQ(r.News(2), kRansacked);
    EXPECT_EQ(InfluenceRows(1), 0);
}

TEST_F(CityFallenTest, LosingAnotherCityChangesNothingHere) {
    r.City(2, 3, 2);
    Engine& e = r.Start();
    // Here (2, 3) belongs to Beta and is not Alpha's throne, so no gold, news, influence or
    // sightings change.
    CityFallen(e, 1, 2, 2, 3);

    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
    EXPECT_EQ(r.Kingdom(1, "Gold"), 1005);
    EXPECT_EQ(r.Kingdom(2, "Gold"), 100);
    EXPECT_EQ(r.News(1), "");
    EXPECT_EQ(r.News(2), "");
    EXPECT_EQ(InfluenceRows(1), 1);
    EXPECT_TRUE(BetaSightings().empty());
}

}  // namespace
}  // namespace skar
