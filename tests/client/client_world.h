// A small world for the client's tests: an 8 x 7 map written column by column as new maps are, three
// kingdoms with keys out of order, zones, troops of the player's kingdom and of others on shared hexes,
// and the sightings of the player's kingdom. Mira (player 4) rules Orm (kingdom 2); the game is at turn 10.
//
//   (3,3) Iron Guard (unit 31, foot), Ysolde (character 27, mage, 12 mana), Brannoc (character 3)
//   (2,2) Orm's capital Hallowmere, Town Watch (unit 12, militia)
//   (4,3) Vargmark Spears (unit 8, friendly Vargmark), Skelde Raiders (unit 19) and Grimwald
//         (character 50) of hostile Skelde, a beast: all sighted by Orm; nothing of Orm's stands there
//   (5,4) Swift Riders (unit 44, mounted)
// Column 0 is ocean; (5,5) is a mountain; zone 14 (Orm's, garrisoned by unit 31) covers columns 1 to 3,
// zone 6 (no ruler) columns 4 to 7.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "client/app/client_session.h"
#include "core/platform/random.h"
#include "tests/fixtures/game_fixture.h"

namespace skar::client::test {

inline constexpr int32_t kPlayer = 4;
inline constexpr int32_t kOrm = 2;
inline constexpr int32_t kVargmark = 5;
inline constexpr int32_t kSkelde = 9;
inline constexpr int32_t kIronGuard = 31;
inline constexpr int32_t kTownWatch = 12;
inline constexpr int32_t kSwiftRiders = 44;
inline constexpr int32_t kVargmarkSpears = 8;
inline constexpr int32_t kSkeldeRaiders = 19;
inline constexpr int32_t kYsolde = 27;
inline constexpr int32_t kBrannoc = 3;
inline constexpr int32_t kGrimwald = 50;

// The terrain the world gives hex (x, y).
int16_t WorldTerrain(int x, int y);
// Writes the world into an empty game.
void BuildWorld(skar::test::TempGame& game);

// A test with the world and Mira logged on in a client session.
class ClientWorldTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    Session& session() { return client.session(); }
    Db& db() { return client.session().db(); }
    // The pending route of a unit (character), as (x, y) in plotting order.
    std::vector<std::pair<int, int>> PendingRoute(bool character, int32_t key);

    std::filesystem::path saved = std::filesystem::current_path();
    skar::test::TempGame game;
    skar::test::RecordingUi ui;
    ScriptedRandom random;
    ClientSession client{ui, random, game.Folder().parent_path()};
};

}  // namespace skar::client::test
