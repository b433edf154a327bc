/*
 * Runs a small generated world through three host turns and checks that the master database and
 * each offline player's copy still agree afterwards. SetUp generates a 30 by 24 world with three
 * kingdoms, seed 42 and one online player into a temporary folder before each test. TurnCycle,
 * built on the same folder, name and seed, prepares the game and plays each turn, returning counts
 * in a TurnSummary. The test then checks the master's turn, order and result files, key counters
 * and signs, and compares each player's own units and gold with the master's.
 */
#include "harness/turn_cycle.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/database/db.h"
#include "core/maintenance/world_generator.h"
#include "tests/fixtures/digest.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempFolder;

class TurnCycleTest : public ::testing::Test {
  protected:
    // Each test gets a freshly generated world in its own TempFolder, so no turn files or database
    // rows carry over between tests.
    void SetUp() override {
        WorldOptions options;
        options.name = "Saga";
        options.width = 30;
        options.height = 24;
        options.kingdoms = 3;
        options.seed = 42;
        options.onlinePlayers = 1;
        GenerateWorld(home / "Saga", options, ui);
    }
    // Returns plain file names in this folder only, since directory_iterator does not descend into
    // subfolders; the match is case-sensitive. The order follows the directory listing, which is
    // unspecified, so callers only test emptiness or size.
    std::vector<std::string> FilesEndingWith(const std::filesystem::path& folder, const std::string& ending) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            // The size check must come first: without it, a name shorter than the ending would
            // give a negative offset that wraps around as size_t. For "R.OUT" (5 characters), a
            // 4-character name is skipped before compare runs.
            if (name.size() >= ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                names.push_back(name);
        }
        return names;
    }

    TempFolder home;
    test::RecordingUi ui;
};

TEST_F(TurnCycleTest, SeveralTurnsKeepMasterAndPlayersInStep) {
    TurnCycle cycle(home.Path(), "Saga", 42, ui);
    cycle.Prepare();
    // With three kingdoms and one online player, the test expects two offline players; the
    // per-turn counts of 2 below rely on that.
    std::vector<int32_t> players = cycle.OfflinePlayers();
    ASSERT_EQ(players.size(), 2u);

    std::set<std::string> news;  // the world's events of each turn, told to every kingdom
    for (int turn = 1; turn <= 3; ++turn) {
        TurnSummary summary = cycle.PlayTurn();
        // The master database is reopened on each pass so that it reads what PlayTurn has just
        // written.
        Db master;
        master.Open((cycle.MasterFolder() / "skar.dat").string());
        // Only distinct texts survive in the set, so its size after three turns tells how many
        // different world messages there were.
        news.insert(
            master.Scalar("SELECT Message FROM Message WHERE KingdomToKey = 0 AND TurnNumber = ?", turn)
                .AsText());
        EXPECT_EQ(summary.turn, turn);
        // If the check fails, the last message shown on the recording UI is printed alongside it.
        EXPECT_EQ(summary.errors, 0) << (ui.messages.empty() ? "" : ui.messages.back().text);
        EXPECT_EQ(summary.ordersImported, 2);
        EXPECT_EQ(summary.ordersRefused, 0);  // the game's own writer never writes what the host refuses
        EXPECT_EQ(summary.resultsLoaded, 2);
    }

    // Every turn draws from a seed of its own: the weeks do not all bring the same events.
    EXPECT_GT(news.size(), 1u);

    Db master;
    master.Open((cycle.MasterFolder() / "skar.dat").string());
    EXPECT_EQ(master.Scalar("SELECT Turn FROM Game").AsInt(), 3);
    // No U.OUT file may be left once the turns are played, and six R.OUT files are expected: two
    // players over three turns.
    EXPECT_TRUE(FilesEndingWith(cycle.MasterFolder(), "U.OUT").empty());
    EXPECT_EQ(FilesEndingWith(cycle.MasterFolder(), "R.OUT").size(), 6u);
    // Every key counter is ahead of the keys it issued.
    for (auto [type, table, key] : {std::tuple{4, "Unit", "UnitKey"},
                                    {5, "Character", "CharacterKey"},
                                    {7, "UnitOrder", "UnitOrderKey"},
                                    {10, "Sighting", "SightingKey"}}) {
        // Each TypeKey number is paired with its table and key column in the list above; the
        // counter must be at least the highest key in use, or the next key it issues could
        // collide.
        EXPECT_GE(master.Scalar("SELECT LastKey FROM LastKey WHERE TypeKey = ?", type).AsInt(),
                  master.Scalar(std::string("SELECT MAX(") + key + ") FROM " + table).AsInt())
            << table;
    }
    // No turn may drive a unit's count or a zone's population below zero.
    EXPECT_EQ(master.Scalar("SELECT COUNT(*) FROM Unit WHERE Number < 0").AsInt(), 0);
    EXPECT_EQ(
        master.Scalar("SELECT COUNT(*) FROM Zone WHERE PopulationGood < 0 OR PopulationEvil < 0").AsInt(), 0);

    for (int32_t player : players) {
        std::filesystem::path folder = cycle.PlayerFolder(player);
        EXPECT_TRUE(FilesEndingWith(folder, "U.IN").empty());
        EXPECT_EQ(FilesEndingWith(folder, "R.IN").size(), 4u);  // the start and three turns
        Db copy;
        copy.Open((folder / "skar.dat").string());
        EXPECT_EQ(copy.Scalar("SELECT Turn FROM Game").AsInt(), 3);
        // The kingdom is looked up in the master, so both databases are then queried for the same
        // KingdomKey.
        int64_t kingdom = master.Scalar("SELECT KingdomKey FROM Player WHERE PlayerKey = ?", player).AsInt();
        // The player's own troops are exactly the master's, where they stand and how many.
        const char* units =
            "SELECT UnitKey, Number, X, Y, TroopType FROM Unit WHERE KingdomKey = ? ORDER BY UnitKey";
        // Both queries sort by UnitKey so that rows can be compared pairwise; the size assertion
        // comes first, which keeps the indexing below in range.
        auto mine = copy.Query(units, kingdom);
        auto truth = master.Query(units, kingdom);
        ASSERT_EQ(mine.size(), truth.size()) << "player " << player;
        for (size_t i = 0; i < mine.size(); ++i)
            EXPECT_EQ(mine[i].Values(), truth[i].Values());
        EXPECT_EQ(copy.Scalar("SELECT Gold FROM Kingdom WHERE KingdomKey = ?", kingdom).AsInt(),
                  master.Scalar("SELECT Gold FROM Kingdom WHERE KingdomKey = ?", kingdom).AsInt());
    }
}

}  // namespace
}  // namespace skar
