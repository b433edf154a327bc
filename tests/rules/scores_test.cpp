// The kingdoms' scores: what counts, the order, and the kingdom without a player.
#include "core/rules/scores.h"

#include <gtest/gtest.h>

#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempGame;

TEST(ScoresTest, OrderedByScoreWithNeutralForAKingdomWithoutPlayer) {
    TempGame g;
    g.AddGame(6, 4);
    // Kingdom 7: two cities and three more hexes, one zone, Government 1.
    g.Insert("Kingdom",
             {{"KingdomKey", 7}, {"Name", "Orm"}, {"Alignment", 2}, {"Power", 40}, {"Government", 1}});
    // Kingdom 3: no land, but Military 2 and Religion 1; a name longer than 25 characters.
    g.Insert("Kingdom", {{"KingdomKey", 3},
                         {"Name", "The Very Long Reach of Éloise"},
                         {"Alignment", 0},
                         {"Power", 5},
                         {"Military", 2},
                         {"Religion", 1}});
    // Kingdom 5: nothing at all, and no player.
    g.Insert("Kingdom", {{"KingdomKey", 5}, {"Name", "Fenn"}, {"Alignment", 1}});
    g.Insert("Player", {{"PlayerKey", 2}, {"Name", "Mira"}, {"KingdomKey", 7}});
    g.Insert("Player", {{"PlayerKey", 9}, {"Name", "Cole"}, {"KingdomKey", 3}});
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 3}, {5, 1}, {5, 2}})
        g.SetHex(x, y, {{"KingdomKey", 7}});
    g.SetHex(1, 0, {{"Terrain", 22}});
    g.SetHex(5, 2, {{"Terrain", 22}});
    g.SetHex(4, 2, {{"Terrain", 22}});  // a city of nobody
    g.Insert("Zone", {{"ZoneKey", 1}, {"KingdomKey", 7}});

    std::vector<KingdomScore> scores = KingdomScores(g.db());
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].position, 1);  // the kingdom table runs by key: 3, 5, 7
    EXPECT_EQ(scores[0].player, "Cole");
    EXPECT_EQ(scores[0].kingdom, "(G) The Very Long Reach of Él");
    EXPECT_EQ(scores[0].score, 30005);
    EXPECT_EQ(scores[1].position, 3);
    EXPECT_EQ(scores[1].kingdom, "(E) Orm");
    EXPECT_EQ(scores[1].cities, 2);
    EXPECT_EQ(scores[1].zones, 1);
    EXPECT_EQ(scores[1].hexes, 5);
    EXPECT_EQ(scores[1].power, 40);
    EXPECT_EQ(scores[1].score, 10000 + 4000 + 100 + 5 + 40);
    EXPECT_EQ(scores[2].player, "(Neutral)");
    EXPECT_EQ(scores[2].kingdom, "(N) Fenn");
    EXPECT_EQ(scores[2].score, 0);
}

TEST(ScoresTest, EqualScoresAreAllListed) {
    TempGame g;
    g.AddGame(2, 2);
    for (int key : {4, 1, 6})
        g.Insert("Kingdom", {{"KingdomKey", key}, {"Name", "K" + std::to_string(key)}, {"Power", 10}});
    std::vector<KingdomScore> scores = KingdomScores(g.db());
    ASSERT_EQ(scores.size(), 3u);
    for (const KingdomScore& s : scores)
        EXPECT_EQ(s.score, 10);
}

}  // namespace
}  // namespace skar
