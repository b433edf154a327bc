// The equivalence guard: a fixed-seed game of medium size played for a few turns must end in exactly the
// recorded state, table by table. Work that makes turns faster keeps these digests; only a change to a rule
// of the game, or to the world the generator makes from the guard's seed, may change them, and the commit
// that records new digests names the change. A failure lists the tables that changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/digest.h"
#include "tests/fixtures/generated_game.h"

namespace skar {
namespace {

// The recorded state, table by table.
const std::vector<std::pair<std::string, std::string>> kRecorded = {
    {"Game", "e1e4f14d27e3712b"},           {"Player", "3e1e3c8bff74fcff"},
    {"Kingdom", "4aeb3367a171786c"},        {"KingdomEncounter", "809c263cb17a47a9"},
    {"Race", "2f1ad79342a8406a"},           {"Location", "984759e60302733f"},
    {"LocationName", "aca1c5ca7c6c3a6e"},   {"Zone", "74b4d625710f486f"},
    {"Influence", "14650fb0739d0383"},      {"Unit", "358d80d83ee62395"},
    {"UnitOrder", "9933e9a5e7ab65ab"},      {"Character", "c6cf80398ca29b21"},
    {"CharacterOrder", "0aaba5663e6a1658"}, {"Sighting", "3ce68a0d3bc0d0f2"},
    {"Beast", "29533339b0de296e"},          {"Report", "f738ec30b393a0a1"},
    {"Message", "151f7fd8b22fa8a7"},        {"Preference", "14650fb0739d0383"},
    {"LastKey", "668e0df31d108f29"},
};

std::vector<std::pair<std::string, std::string>> PlayGuardGame(int turns, int& errors) {
    test::GeneratedGame game({.name = "Guard",
                              .width = 48,
                              .height = 40,
                              .kingdoms = 6,
                              .seed = 777,
                              .password = "",
                              .onlinePlayers = 6},
                             4242, {40, 10, 20, 99});
    errors = 0;
    for (int t = 0; t < turns; ++t) {
        EXPECT_TRUE(game.PlayTurn(
            [&](int64_t player) { return static_cast<uint64_t>(t) * 1000 + static_cast<uint64_t>(player); }));
        errors += game.session().errors().ErrorCount();
    }
    return test::TableDigests(game.db(), {"Password"});
}

TEST(EquivalenceGuardTest, AFixedGamePlaysToTheRecordedState) {
    int errors = 0;
    auto digests = PlayGuardGame(4, errors);
    EXPECT_EQ(errors, 0);
    // On a failure, the tables whose digest changed, with their new digests (to record after a change of
    // a rule, in a commit that names the rule).
    std::string changed;
    for (const auto& [table, digest] : digests) {
        auto recorded = std::find_if(kRecorded.begin(), kRecorded.end(),
                                     [&](const auto& entry) { return entry.first == table; });
        if (recorded == kRecorded.end() || recorded->second != digest)
            changed += "    {\"" + table + "\", \"" + digest + "\"},\n";
    }
    EXPECT_EQ(changed, "") << "These tables no longer match the recorded state:\n" << changed;
}

}  // namespace
}  // namespace skar
