// A stored number that does not fit the field it is read into (a position beyond 16 bits, a kingdom key
// beyond 32) is logged as an overflow, and the troop or kingdom that holds it does nothing this phase:
// it never acts as the number it would become if cut down (X = 65537 is not X = 1).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/database/code_tables.h"
#include "core/engine/detection.h"
#include "core/engine/engine.h"
#include "core/engine/movement.h"
#include "core/engine/production.h"
#include "core/engine/unit_orders.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

constexpr int64_t kBeyond16Bits = 65537;           // 1 when cut to 16 bits
constexpr int64_t kBeyond32Bits = 4294967296 + 2;  // 2 when cut to 32 bits

struct Case {
    const char* proc;  // where the overflow is logged
    // Adds what the phase works on; `stored` is the value under test, in or out of range.
    std::function<void(test::TempGame&, int64_t stored)> setUp;
    int64_t inRange, outOfRange;
    std::function<void(Engine&)> phase;
    // Whether the phase did its work with the value.
    std::function<bool(test::TempGame&)> acted;
};

int64_t Scalar(test::TempGame& g, const std::string& sql) {
    return g.db().Scalar(sql).AsInt();
}

TEST(StoredRangeTest, AValueBeyondItsFieldIsLoggedAndTheTroopDoesNothing) {
    const Case cases[] = {
        // An invading unit of kingdom 1 on an enemy's hex (1, 1) seizes it; the same unit at X = 65537
        // stands on no hex of the map.
        {"ActionPhase",
         [](test::TempGame& g, int64_t x) {
             g.SetHex(1, 1, {{"KingdomKey", 2}});
             test::AddUnit(g, 1, {{"X", x}, {"Order", posture::kInvade}});
         },
         1, kBeyond16Bits, [](Engine& e) { ActionPhase(e); },
         [](test::TempGame& g) {
             return Scalar(g, "SELECT KingdomKey FROM Location WHERE X = 1 AND Y = 1") == 1;
         }},
        // A unit on its way to (2, 1).
        {"MovementPhase",
         [](test::TempGame& g, int64_t x) {
             test::AddUnit(g, 1, {{"X", x}, {"Movement", 21}});
             test::AddWaypoint(g, "UnitOrder", 1, 1, 2, 1);
         },
         1, kBeyond16Bits, [](Engine& e) { MovementPhase(e); },
         [](test::TempGame& g) { return Scalar(g, "SELECT X FROM Unit WHERE UnitKey = 1") == 2; }},
        // Kingdom 2's unit beside kingdom 1's sees it; a unit whose kingdom key is cut to 2 sees for no
        // one.
        {"DetectionPhase",
         [](test::TempGame& g, int64_t kingdom) {
             test::AddUnit(g, 1);
             test::AddUnit(g, 2, {{"KingdomKey", kingdom}});
         },
         2, kBeyond32Bits, [](Engine& e) { DetectionPhase(e); },
         [](test::TempGame& g) {
             return Scalar(g, "SELECT COUNT(*) FROM Sighting WHERE KingdomKey = 2") > 0;
         }},
        // A kingdom's weekly revenue, and the news of it in the kingdom's own messages.
        {"DoProductionGeneral",
         [](test::TempGame& g, int64_t kingdom) {
             test::AddKingdom(g, 3, {{"KingdomKey", kingdom}});
         },
         3, 4294967296 + 3, [](Engine& e) { DoProductionGeneral(e); },
         [](test::TempGame& g) {
             return Scalar(
                        g,
                        "SELECT COUNT(*) FROM Message WHERE KingdomToKey = 3 AND Message LIKE 'This weeks%'") >
                    0;
         }},
    };
    for (const Case& c : cases) {
        for (bool outOfRange : {false, true}) {
            SCOPED_TRACE(std::string(c.proc) + (outOfRange ? ", out of range" : ", in range"));
            test::TempGame g;
            g.AddGame(4, 3);
            test::AddKingdom(g, 1);
            test::AddKingdom(g, 2);
            test::SetReaction(g, 1, 2, reaction::kEnemies);
            test::SetReaction(g, 2, 1, reaction::kEnemies);
            c.setUp(g, outOfRange ? c.outOfRange : c.inRange);

            Engine e(g.session());
            // The reactions of a kingdom beyond 32 bits are an overflow of their own, as the turn logs it.
            e.Trap("ProcessTurn", [&] { InitialiseAdjudication(e); });
            e.CurrentTurn = 1;
            e.CurrentStep() = 6;
            c.phase(e);

            EXPECT_EQ(c.acted(g), !outOfRange);
            const std::string log = e.log.ErrorLogText();
            if (outOfRange)
                EXPECT_NE(log.find(std::string(c.proc) + " : [6] Overflow"), std::string::npos) << log;
            else
                EXPECT_EQ(log, "");
        }
    }
}

}  // namespace
}  // namespace skar
