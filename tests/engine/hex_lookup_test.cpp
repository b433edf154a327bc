// LocationAt answers from the engine's map only while the map stands for the Location table exactly; for
// any other table it asks the table, and both ways give what the table holds.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempGame;

// What the table itself says of (x, y): the first row SQLite finds, or nothing.
std::optional<HexFields> FromTable(Db& db, int64_t x, int64_t y) {
    auto row = db.QueryRow("SELECT Terrain, KingdomKey, ZoneKey FROM Location WHERE X = ? AND Y = ?", x, y);
    if (!row) return std::nullopt;
    return HexFields{row->Int("Terrain"), row->Int("KingdomKey"), row->Int("ZoneKey")};
}

void ExpectSameAsTable(Engine& e, Db& db, const std::string& shape) {
    for (int64_t y = -1; y <= 3; ++y) {
        for (int64_t x = -1; x <= 4; ++x) {
            auto got = LocationAt(e, x, y);
            auto want = FromTable(db, x, y);
            ASSERT_EQ(got.has_value(), want.has_value()) << shape << " at " << x << "," << y;
            if (!want) continue;
            EXPECT_EQ(got->terrain, want->terrain) << shape << " at " << x << "," << y;
            EXPECT_EQ(got->kingdom, want->kingdom) << shape << " at " << x << "," << y;
            EXPECT_EQ(got->zone, want->zone) << shape << " at " << x << "," << y;
        }
    }
}

TEST(HexLookupTest, TheMapAnswersOnlyWhenItMirrorsTheTable) {
    struct Case {
        const char* shape;
        bool mirrors;
        std::function<void(TempGame&)> change;  // made after the map is loaded
    };
    const Case cases[] = {
        {"one row per hex", true, [](TempGame&) {}},
        {"a hex twice", false,
         [](TempGame& g) {
             g.Insert("Location", {{"X", 2}, {"Y", 1}, {"Terrain", 10}, {"KingdomKey", 4}});
         }},
        {"a hex missing", false,
         [](TempGame& g) { g.db().Exec("DELETE FROM Location WHERE X = 1 AND Y = 2"); }},
        {"a row off the grid", false,
         [](TempGame& g) {
             g.Insert("Location", {{"X", 9}, {"Y", 1}});
         }},
        {"a row changed behind the map", false,
         [](TempGame& g) { g.db().Exec("UPDATE Location SET ZoneKey = 7 WHERE X = 3 AND Y = 0"); }},
    };
    for (const auto& c : cases) {
        TempGame g;
        g.AddGame(4, 3, 1);
        g.SetHex(1, 1, {{"Terrain", 22}, {"KingdomKey", 2}, {"ZoneKey", 5}});
        Engine e(g.session());
        InitialiseAdjudication(e);
        c.change(g);
        EXPECT_EQ(e.MapMirrorsLocation(), c.mirrors) << c.shape;
        ExpectSameAsTable(e, g.db(), c.shape);
    }
}

TEST(HexLookupTest, TheMapFollowsAChangeOfOwnerUnlessTheKeyDoesNotFitIt) {
    TempGame g;
    g.AddGame(4, 3, 1);
    Engine e(g.session());
    InitialiseAdjudication(e);
    ASSERT_TRUE(e.MapMirrorsLocation());

    g.db().Exec("UPDATE Location SET KingdomKey = 3 WHERE X = 2 AND Y = 2");
    e.SetHexKingdom(2, 2, 3);
    EXPECT_TRUE(e.MapMirrorsLocation());
    ExpectSameAsTable(e, g.db(), "an owner changed");

    const int64_t tooLarge = int64_t{1} << 40;
    g.db().Exec("UPDATE Location SET KingdomKey = ? WHERE X = 0 AND Y = 0", tooLarge);
    e.SetHexKingdom(0, 0, tooLarge);
    EXPECT_FALSE(e.MapMirrorsLocation());
    ExpectSameAsTable(e, g.db(), "an owner the map cannot hold");
}

}  // namespace
}  // namespace skar
