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
    {"Kingdom", "8dfbd8cbb32e0d36"},        {"KingdomEncounter", "cd7bcccf7808f2a0"},
    {"Race", "2f1ad79342a8406a"},           {"Location", "7f1a9b6533b34d68"},
    {"LocationName", "aca1c5ca7c6c3a6e"},   {"Zone", "411ec6af32337e58"},
    {"Influence", "14650fb0739d0383"},      {"Unit", "6c04974e5a17ccf7"},
    {"UnitOrder", "7b9b17fa04b0e10a"},      {"Character", "7ff8d38f24aef25d"},
    {"CharacterOrder", "90d5b816112be2e7"}, {"Sighting", "942c6fb8d71c8ae6"},
    {"Beast", "2c5a8ef947517489"},          {"Report", "93e721581f46fe13"},
    {"Message", "9249adcc39e8efdc"},        {"Preference", "14650fb0739d0383"},
    {"LastKey", "ccf3c69a222d8c8b"},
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
