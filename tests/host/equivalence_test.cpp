// The equivalence guard: a fixed-seed game of medium size played for a few turns must end in exactly the
// recorded state, table by table. Work that makes turns faster keeps these digests; only a change to a rule
// of the game may change them, and the commit that records new digests names the rule. A failure lists the
// tables that changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/database/session.h"
#include "core/engine/engine.h"
#include "core/maintenance/world_generator.h"
#include "core/platform/random.h"
#include "harness/crowd_world.h"
#include "harness/robot.h"
#include "tests/fixtures/digest.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

// The recorded state, table by table.
const std::vector<std::pair<std::string, std::string>> kRecorded = {
    {"Game", "e1e4f14d27e3712b"},           {"Player", "3e1e3c8bff74fcff"},
    {"Kingdom", "92273ad317848a89"},        {"KingdomEncounter", "29c8507382cec88f"},
    {"Race", "2f1ad79342a8406a"},           {"Location", "7604b693c0b53d1a"},
    {"LocationName", "0a9358788722d95f"},   {"Zone", "a3bf6d096c1f6257"},
    {"Influence", "14650fb0739d0383"},      {"Unit", "f5d4923e50ec5da0"},
    {"UnitOrder", "977c16f3d565a4c9"},      {"Character", "8beb44ade31c56b7"},
    {"CharacterOrder", "ded6809cc76bee5e"}, {"Sighting", "e3feba5419f3d928"},
    {"Beast", "fc88a9ce1a684685"},          {"Report", "5c934794f9123081"},
    {"Message", "2cf2957a7750fad3"},        {"Preference", "14650fb0739d0383"},
    {"LastKey", "b8b3cfee1c878fe6"},
};

std::vector<std::pair<std::string, std::string>> PlayGuardGame(const std::filesystem::path& home, int turns,
                                                               int& errors) {
    test::RecordingUi ui;
    WorldOptions options;
    options.name = "Guard";
    options.width = 48;
    options.height = 40;
    options.kingdoms = 6;
    options.seed = 777;
    options.onlinePlayers = 6;
    GenerateWorld(home / "Guard", options, ui);

    test::ScopedCurrentPath inside(home / "Guard");
    SeededRandom random(4242);
    Session session(ui, random);
    session.SetGameName("Guard");
    EXPECT_TRUE(OpenDatabase(session));
    EXPECT_TRUE(ReadGameSize(session));
    CrowdWorld(session, {40, 10, 20, 99});
    session.SetBatchMode(true);
    errors = 0;
    for (int t = 0; t < turns; ++t) {
        for (const auto& player : session.db().Query("SELECT PlayerKey FROM Player ORDER BY PlayerKey")) {
            SetCurrentPlayer(session, player.Int32("PlayerKey"));
            PlayRobotTurn(session,
                          static_cast<uint64_t>(t) * 1000 + static_cast<uint64_t>(player.Int("PlayerKey")));
        }
        session.SetCurrentPlayerKey(0);
        session.SetCurrentKingdomKey(0);
        EXPECT_TRUE(ProcessTurn(session));
        errors += session.errors().ErrorCount();
    }
    auto digests = test::TableDigests(session.db(), {"Password"});
    CloseDatabase(session);
    return digests;
}

TEST(EquivalenceGuardTest, AFixedGamePlaysToTheRecordedState) {
    test::TempFolder home;
    int errors = 0;
    auto digests = PlayGuardGame(home.Path(), 4, errors);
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
