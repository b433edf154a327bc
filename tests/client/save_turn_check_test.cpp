// Save Turn checks the orders first and offers to go back to them.
#include <gtest/gtest.h>

#include "client/app/client_session.h"
#include "tests/fixtures/kingdom_turn.h"

namespace skar::client {
namespace {

using test::KingdomTurn;

TEST(SaveTurnCheck, AsksOnlyWhenTheHostWouldRefuseOrCancelSomething) {
    KingdomTurn turn;
    test::RecordingUi& ui = turn.game.ui();
    EXPECT_TRUE(ConfirmOrdersBeforeSaving(turn.session()));
    EXPECT_TRUE(ui.messages.empty());

    turn.db().Exec(
        "INSERT INTO Influence (InfluenceKey, ZoneKey, KingdomKey, Influence) VALUES (2, 14, 3, 4900)");
    ui.answers = {Answer::No};
    EXPECT_FALSE(ConfirmOrdersBeforeSaving(turn.session()));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Save Turn");
    EXPECT_EQ(ui.messages[0].buttons, Buttons::YesNo);
    EXPECT_NE(ui.messages[0].text.find("Influence costs 5,100 gold, but the treasury holds 5,000"),
              std::string::npos);
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(ConfirmOrdersBeforeSaving(turn.session()));
    // The check changed nothing in the copy.
    EXPECT_EQ(turn.db().Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 2);
}

}  // namespace
}  // namespace skar::client
