#include "core/engine/upkeep.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/database/code_tables.h"
#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempGame;

// The dead of last turn: a beast, a character past three wounds, a militia and a garrison with no men
// left, the garrison carrying a unit and a hero. Each has a route row, a report and a sighting of it.
class BurialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g.AddGame(4, 4);
        g.Insert("Beast", {{"BeastKey", 1}, {"Attack", 0}});
        g.Insert("Beast", {{"BeastKey", 2}, {"Attack", 700}});
        g.Insert("Character", {{"CharacterKey", 1}, {"Health", 4}});
        g.Insert("Character", {{"CharacterKey", 2}, {"Health", 3}, {"AttachedTo", 12}, {"MoveMode", 5}});
        g.Insert("Unit", {{"UnitKey", 11}, {"TroopType", trooptype::kMilitia}, {"Number", 0}});
        g.Insert("Unit", {{"UnitKey", 12}, {"TroopType", trooptype::kFoot}, {"Number", 0}});
        g.Insert("Unit", {{"UnitKey", 13}, {"Number", 50}, {"AttachedTo", 12}, {"MoveMode", 5}});
        g.Insert("Zone", {{"ZoneKey", 1}, {"MilitiaKey", 11}, {"UnitKey", 12}});
        g.Insert("CharacterOrder", {{"CharacterOrderKey", 1}, {"CharacterKey", 1}});
        for (int key : {11, 12, 13}) {
            g.Insert("UnitOrder", {{"UnitOrderKey", key}, {"UnitKey", key}});
            g.Insert("Report", {{"TroopKey", key}, {"TroopType", troop::kUnit}, {"Report", "We fell."}});
            g.Insert("Sighting", {{"SightingKey", key}, {"TargetType", target::kUnit}, {"TargetKey", key}});
        }
        g.Insert("Report", {{"TroopKey", 1}, {"TroopType", troop::kCharacter}, {"Report", "I fell."}});
        g.Insert("Sighting", {{"SightingKey", 1}, {"TargetType", target::kCharacter}, {"TargetKey", 1}});
        g.Insert("Sighting", {{"SightingKey", 2}, {"TargetType", target::kBeast}, {"TargetKey", 1}});
    }
    std::string Keys(const std::string& sql) {
        return g.db().Scalar("SELECT group_concat(k) FROM (" + sql + " ORDER BY 1)").AsText();
    }
    void ExpectTheDeadGone() {
        EXPECT_EQ(Keys("SELECT BeastKey AS k FROM Beast"), "2");
        EXPECT_EQ(Keys("SELECT CharacterKey AS k FROM Character"), "2");
        EXPECT_EQ(Keys("SELECT UnitKey AS k FROM Unit"), "13");
        EXPECT_EQ(Keys("SELECT MilitiaKey || '/' || UnitKey AS k FROM Zone"), "-5/-5");
        // What the garrison carried is free, where it stands.
        EXPECT_EQ(Keys("SELECT AttachedTo || '/' || MoveMode AS k FROM Unit"), "0/0");
        EXPECT_EQ(Keys("SELECT AttachedTo || '/' || MoveMode AS k FROM Character"), "0/0");
    }

    TempGame g;
    Engine e{g.session()};
};

TEST_F(BurialTest, TheDeadGoWithTheirRoutesReportsAndSightings) {
    BurryTheDead(e);
    ExpectTheDeadGone();
    EXPECT_EQ(Keys("SELECT UnitOrderKey AS k FROM UnitOrder"), "13");
    EXPECT_EQ(Keys("SELECT CharacterOrderKey AS k FROM CharacterOrder"), "");
    EXPECT_EQ(Keys("SELECT TroopKey AS k FROM Report"), "13");
    EXPECT_EQ(Keys("SELECT SightingKey AS k FROM Sighting"), "13");
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

// Every statement of a removal is trapped on its own: one that fails is logged, and the dead still go.
TEST_F(BurialTest, AStatementThatFailsKeepsNoOtherFromItsWork) {
    g.db().Exec(
        "CREATE TRIGGER KeepRoutes BEFORE DELETE ON UnitOrder BEGIN SELECT RAISE(ABORT, 'routes are kept'); "
        "END");
    BurryTheDead(e);
    ExpectTheDeadGone();
    EXPECT_EQ(Keys("SELECT UnitOrderKey AS k FROM UnitOrder"), "11,12,13");
    EXPECT_EQ(Keys("SELECT TroopKey AS k FROM Report"), "13");
    EXPECT_EQ(e.log.ErrorCount(), 2) << e.log.ErrorLogText();
    EXPECT_EQ(e.log.ErrorLogText().rfind("BurryTheDead : [", 0), 0u) << e.log.ErrorLogText();
}

// Spending beyond the treasury or the power cancels all of it, and only the game master hears of it.
TEST(CheckForCheatingTest, SpendingBeyondGoldOrPowerIsCancelledWhole) {
    TempGame g;
    g.AddGame(4, 4);
    // Arden spends 600 of its 500 gold and orders three areas on 25000 power; Brand spends exactly its
    // 500 gold and has the 30000 power for three areas.
    g.Insert("Kingdom",
             {{"KingdomKey", 2}, {"Name", "Brand"}, {"Gold", 500}, {"Power", 30000}, {"Development", 7}});
    g.Insert("Kingdom",
             {{"KingdomKey", 1}, {"Name", "Arden"}, {"Gold", 500}, {"Power", 25000}, {"Development", 7}});
    int key = 0;
    for (auto [kingdom, gold] : {std::pair{1, 300}, {1, 300}, {2, 300}, {2, 200}})
        g.Insert("Influence",
                 {{"InfluenceKey", ++key}, {"ZoneKey", key}, {"KingdomKey", kingdom}, {"Influence", gold}});
    Engine e{g.session()};

    CheckForCheating(e);

    auto spent = [&](int kingdom) {
        return g.db().Scalar("SELECT COUNT(*) FROM Influence WHERE KingdomKey = ?", kingdom).AsInt();
    };
    auto development = [&](int kingdom) {
        return g.db().Scalar("SELECT Development FROM Kingdom WHERE KingdomKey = ?", kingdom).AsInt();
    };
    EXPECT_EQ(spent(1), 0);
    EXPECT_EQ(development(1), 0);
    EXPECT_EQ(spent(2), 2);
    EXPECT_EQ(development(2), 7);
    EXPECT_EQ(e.gameMasterReport,
              "Arden attempted to spend more gold than it had.\r\n"
              "Arden attempted to develop more than it has power to do so.\r\n");
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Message").AsInt(), 0);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

}  // namespace
}  // namespace skar
