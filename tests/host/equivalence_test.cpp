// The equivalence guard: a fixed-seed game of medium size played for a few turns must end in exactly the
// recorded state. Work that makes turns faster keeps this digest; only a change to a rule of the game, or
// to the world the generator makes from the guard's seed, may change it, and the commit that records a new
// digest names the change.
#include <gtest/gtest.h>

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

constexpr const char* kRecordedDigest = "1bf9976036627c49";

std::string PlayGuardGame(const std::filesystem::path& home, int turns, int& errors) {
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
    std::string digest = test::DatabaseDigest(session.db(), {"Password"});
    CloseDatabase(session);
    return digest;
}

TEST(EquivalenceGuardTest, AFixedGamePlaysToTheRecordedState) {
    test::TempFolder home;
    int errors = 0;
    std::string digest = PlayGuardGame(home.Path(), 4, errors);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(digest, kRecordedDigest);
}

}  // namespace
}  // namespace skar
