// A seeded game of several turns with every phase in play, checked for what must hold after any turn.
#include <gtest/gtest.h>

#include <set>

#include "core/database/session.h"
#include "tests/fixtures/generated_game.h"

namespace skar {
namespace {

// Collects the first column of every row as integers; duplicate keys collapse into one entry and a
// query with no rows gives an empty set.
std::set<int64_t> Keys(Db& db, const std::string& sql) {
    std::set<int64_t> keys;
    for (const auto& row : db.Query(sql))
        keys.insert(row[size_t{0}].AsInt());
    return keys;
}

// Plays six turns in a row and checks, after each, the same set of rules on the whole database, so
// a fault shows at the first turn where it appears.
TEST(WholeGameTest, EveryTurnKeepsTheGameSound) {
    test::GeneratedGame game({.name = "Epic",
                              .width = 36,
                              .height = 30,
                              .kingdoms = 4,
                              .seed = 31,
                              .password = "",
                              .onlinePlayers = 4},
                             8, {30, 8, 15, 3});
    Session& session = game.session();
    Db& db = game.db();

    // These sets carry what was found dead after one turn to the checks of the next, so on turn 1
    // they are empty and nothing is checked against them.
    std::set<int64_t> deadUnits, deadCharacters, deadBeasts;
    for (int turn = 1; turn <= 6; ++turn) {
        // Each player's seed is turn * 17 + player, e.g. turn 2, player 3 gives 37, so every run
        // plays the same moves; a failed turn stops the test here.
        ASSERT_TRUE(game.PlayTurn([&](int64_t player) {
            return static_cast<uint64_t>(turn * 17) + static_cast<uint64_t>(player);
        }));
        // The trace is set after the turn is played, so only the checks below carry the turn
        // number in their failure messages.
        SCOPED_TRACE("turn " + std::to_string(turn));

        EXPECT_EQ(session.errors().ErrorCount(), 0) << session.errors().ErrorLogText();
        EXPECT_EQ(db.Scalar("SELECT Turn FROM Game").AsInt(), turn);
        EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 0) << "influence is spent every turn";

        // What died last turn is gone now, and only now.
        for (int64_t key : deadUnits)
            EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Unit WHERE UnitKey = ?", key).AsInt(), 0);
        for (int64_t key : deadCharacters)
            EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Character WHERE CharacterKey = ?", key).AsInt(), 0);
        for (int64_t key : deadBeasts)
            EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Beast WHERE BeastKey = ?", key).AsInt(), 0);
        // Taken only after the checks above, so a unit with Number 0, a character with Health
        // above 3 or a beast with Attack 0 is expected to be gone by the next turn, not this one.
        deadUnits = Keys(db, "SELECT UnitKey FROM Unit WHERE Number = 0");
        deadCharacters = Keys(db, "SELECT CharacterKey FROM Character WHERE Health > 3");
        deadBeasts = Keys(db, "SELECT BeastKey FROM Beast WHERE Attack = 0");
        // No route row may outlive the unit it belongs to.
        EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM UnitOrder WHERE UnitKey NOT IN (SELECT UnitKey FROM Unit)")
                      .AsInt(),
                  0);

        // No negative numbers where only counts belong.
        EXPECT_EQ(
            db.Scalar("SELECT COUNT(*) FROM Unit WHERE Number < 0 OR Attack < 0 OR Defence < 0").AsInt(), 0);
        EXPECT_EQ(
            db.Scalar("SELECT COUNT(*) FROM Zone WHERE PopulationGood < 0 OR PopulationEvil < 0").AsInt(), 0);
        // BETWEEN is inclusive, so 0 and 100 themselves are allowed.
        EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Zone WHERE InfluenceOwner NOT BETWEEN 0 AND 100 OR "
                            "InfluenceChallenger NOT BETWEEN 0 AND 100")
                      .AsInt(),
                  0);
        EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Character WHERE Mana < 0 OR Health < 0").AsInt(), 0);

        // One sighting per kingdom and target, one report per troop and turn, one news row per kingdom.
        EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM (SELECT 1 FROM Sighting GROUP BY KingdomKey, TargetType, "
                            "TargetKey HAVING COUNT(*) > 1)")
                      .AsInt(),
                  0);
        EXPECT_EQ(
            db.Scalar("SELECT COUNT(*) FROM (SELECT 1 FROM Report GROUP BY TroopKey, TroopType, TurnNumber "
                      "HAVING COUNT(*) > 1)")
                .AsInt(),
            0);
        // Only rows with KingdomFromKey 0 are grouped here; messages sent by a kingdom may repeat.
        EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM (SELECT 1 FROM Message WHERE KingdomFromKey = 0 GROUP BY "
                            "KingdomToKey, TurnNumber HAVING COUNT(*) > 1)")
                      .AsInt(),
                  0);
        // Every key counter is ahead of the keys of its kind.
        for (auto [type, sql] : {std::pair{4, "SELECT MAX(UnitKey) FROM Unit"},
                                 {5, "SELECT MAX(CharacterKey) FROM Character"},
                                 {7, "SELECT MAX(UnitOrderKey) FROM UnitOrder"},
                                 {8, "SELECT MAX(CharacterOrderKey) FROM CharacterOrder"},
                                 {10, "SELECT MAX(SightingKey) FROM Sighting"},
                                 {12, "SELECT MAX(BeastKey) FROM Beast"}}) {
            // Greater or equal, so a counter that equals the highest key in use still passes.
            EXPECT_GE(db.Scalar("SELECT LastKey FROM LastKey WHERE TypeKey = ?", type).AsInt(),
                      db.Scalar(sql).AsInt())
                << sql;
        }
    }
    // Checked after the loop so the per-turn uniqueness checks were not passed merely because the
    // tables stayed empty.
    EXPECT_GT(db.Scalar("SELECT COUNT(*) FROM Report").AsInt(), 0);
    EXPECT_GT(db.Scalar("SELECT COUNT(*) FROM Sighting").AsInt(), 0);
}

}  // namespace
}  // namespace skar
