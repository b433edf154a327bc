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
    {"Kingdom", "5b5e682079702ec0"},        {"KingdomEncounter", "16a7f9417af28406"},
    {"Race", "2f1ad79342a8406a"},           {"Location", "cd8ddb5028a5cfb9"},
    {"LocationName", "aca1c5ca7c6c3a6e"},   {"Zone", "3781d97cf8e64e5d"},
    {"Influence", "14650fb0739d0383"},      {"Unit", "a7d0858f21d79191"},
    {"UnitOrder", "5b71431f442801d1"},      {"Character", "d939dc7982e67ee5"},
    {"CharacterOrder", "a3fb22407c93bed0"}, {"Sighting", "82ac1f1be1f11229"},
    {"Beast", "24ca6eec14c0a9f2"},          {"Report", "43998f7698bcb941"},
    {"Message", "3c6867c539dae633"},        {"Preference", "14650fb0739d0383"},
    {"LastKey", "66e51813f06545c6"},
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
