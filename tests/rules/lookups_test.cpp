/*
 * Checks the rules layer's single-value lookups against a temporary game database: the game turn,
 * player-to-kingdom and name lookups with their fallback texts, and a kingdom's development level
 * by area. Each test builds its own TempGame, inserts only the rows it reads and compares the
 * results, and the UI messages that were raised, with expected values.
 */
#include "core/rules/lookups.h"

#include <gtest/gtest.h>

#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

TEST(LookupsTest, GameTurnWarnsWithoutAGameRow) {
    test::TempGame g;
    // With no game row the turn reads as 0 and exactly one critical message is raised.
    EXPECT_EQ(GameTurn(g.session()), 0);
    ASSERT_EQ(g.ui().messages.size(), 1u);
    EXPECT_EQ(g.ui().messages[0].text, "Error, no game turn record found");
    EXPECT_EQ(g.ui().messages[0].icon, Icon::Critical);
    g.AddGame(2, 2, 0, 14);
    EXPECT_EQ(GameTurn(g.session()), 14);
    // Once a game row exists the turn is read from it and no second message is added.
    EXPECT_EQ(g.ui().messages.size(), 1u);
}

TEST(LookupsTest, NamesAndTheirFallbacks) {
    test::TempGame g;
    Db& db = g.db();
    g.Insert("Player", {{"PlayerKey", 3}, {"KingdomKey", 6}});
    g.Insert("Kingdom", {{"KingdomKey", 6}, {"Name", "  Vardmark  "}});
    g.Insert("Race", {{"RaceKey", 2}, {"Name", "Dwarves"}});
    g.Insert("Unit", {{"UnitKey", 8}, {"Name", "Iron Guard"}});
    EXPECT_EQ(PlayerKingdom(db, 3), 6);
    EXPECT_EQ(PlayerKingdom(db, 4), 0);
    // The stored name is returned trimmed of its surrounding spaces.
    EXPECT_EQ(KingdomName(db, 6), "Vardmark");
    EXPECT_EQ(KingdomName(db, 7), "(Unknown)");
    EXPECT_EQ(RaceName(db, 2), "Dwarves");
    EXPECT_EQ(RaceName(db, 1), "(Unknown)");
    EXPECT_EQ(RaceNameOrEmpty(db, 2), "Dwarves");
    EXPECT_EQ(RaceNameOrEmpty(db, 1), "");
    EXPECT_EQ(UnitName(db, 8), "Iron Guard");
    EXPECT_EQ(UnitName(db, 9), "Unknown Unit");
    EXPECT_EQ(MaxValue(2.5, -1), 2.5);
}

TEST(LookupsTest, DevelopmentLevelByArea) {
    test::TempGame g;
    g.Insert("Kingdom",
             {{"KingdomKey", 1}, {"Government", 1}, {"Military", 2}, {"Economy", 3}, {"Religion", 4}});
    struct Case {
        int32_t kingdom;
        int16_t area, level;
    } cases[] = {{1, 1, 1}, {1, 2, 2}, {1, 4, 3}, {1, 8, 4}, {1, 3, 0}, {1, 0, 0}, {2, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DevelopmentLevel(g.db(), c.kingdom, c.area), c.level) << c.area;
}

}  // namespace
}  // namespace skar
