#include "core/engine/attachments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"
#include "tests/fixtures/game_rows.h"

namespace skar {
namespace {

using test::Fields;
using test::TempGame;

class AttachmentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g.AddGame(6, 5);
        g.SetLastKey(7, 100);
        g.SetLastKey(8, 100);
        e.CurrentTurn = 1;
    }

    // Troops of kingdom 1 at (1, 1), each riding on the unit attachedTo (0: on none).
    void AddUnit(int key, int attachedTo, const Fields& extra = {}) {
        test::AddUnit(g, key, test::WithDefaults({{"AttachedTo", attachedTo}}, extra));
    }
    void AddCharacter(int key, int attachedTo, const Fields& extra = {}) {
        test::AddCharacter(g, key, test::WithDefaults({{"AttachedTo", attachedTo}}, extra));
    }
    void AddWaypoint(const std::string& table, int key, int owner, int x, int y, const Fields& extra = {}) {
        test::AddWaypoint(g, table, key, owner, x, y, extra);
    }
    std::vector<std::string> Route(const std::string& table, const char* owner, int key) {
        std::vector<std::string> route;
        for (const auto& w : g.db().Query("SELECT * FROM " + table + " WHERE " + owner +
                                              " = ? AND TurnNumber = 0 ORDER BY " + table + "Key",
                                          key))
            route.push_back(w.Text("X") + "," + w.Text("Y"));
        return route;
    }
    int64_t Field(const char* sql, int key) { return g.db().Scalar(sql, key).AsInt(); }

    TempGame g;
    Engine e{g.session()};
};

TEST_F(AttachmentTest, AChainMovesAsOneDepthFirstWithAReportAndAWaypointForEachCarriedTroop) {
    // Unit 1 carries unit 2, which carries unit 3, which carries character 5; unit 4 rides on unit 1 too.
    AddUnit(1, 0);
    AddUnit(2, 1, {{"StandingOrder1", 12}, {"StandingOrder2", 10}, {"StandingCondition2", 4}});
    AddUnit(3, 2, {{"Order1", 1}});
    AddUnit(4, 1);
    AddCharacter(5, 3, {{"Order2", 4}});
    AddUnit(6, 0);  // free, on the same hex: stays
    // Unit 2 planned a search on the hex its carrier reaches, and a waypoint further on.
    AddWaypoint("UnitOrder", 1, 2, 2, 3, {{"Order1", 4}, {"Order1Condition", 2}});
    AddWaypoint("UnitOrder", 2, 2, 2, 3, {{"Order1", 1}});
    AddWaypoint("UnitOrder", 3, 2, 3, 3);

    MoveTroopsAttachedTo(e, 1, 2, 3);

    for (int key : {2, 3, 4}) {
        EXPECT_EQ(Field("SELECT X * 10 + Y FROM Unit WHERE UnitKey = ?", key), 23) << key;
        EXPECT_EQ(
            g.db().Scalar("SELECT Report FROM Report WHERE TroopType = 0 AND TroopKey = ?", key).AsText(),
            "Moved to area (2,3)")
            << key;
    }
    EXPECT_EQ(Field("SELECT X * 10 + Y FROM Character WHERE CharacterKey = ?", 5), 23);
    EXPECT_EQ(g.db().Scalar("SELECT Report FROM Report WHERE TroopType = 1 AND TroopKey = 5").AsText(),
              "Moved to area (2,3)");
    EXPECT_EQ(Field("SELECT X * 10 + Y FROM Unit WHERE UnitKey = ?", 6), 11);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Report").AsInt(), 4);

    // Unit 2 reached its first waypoint there and took up its orders; the rest of its route waits.
    auto u2 = g.db().QueryRow("SELECT * FROM Unit WHERE UnitKey = 2");
    EXPECT_EQ(u2->Int("Order1"), 4);
    EXPECT_EQ(u2->Int("Condition1"), 2);
    EXPECT_EQ(u2->Int("Order2"), 10);
    EXPECT_EQ(u2->Int("Condition2"), 4);
    EXPECT_EQ(Route("UnitOrder", "UnitKey", 2), (std::vector<std::string>{"2,3", "3,3"}));
    EXPECT_EQ(Field("SELECT COUNT(*) FROM UnitOrder WHERE UnitKey = ?", 2), 3);

    // The others record their passage with a reached waypoint and keep their orders. Keys show the walk:
    // unit 3 and its character before unit 4.
    auto passage = g.db().Query(
        "SELECT UnitOrderKey AS K, UnitKey AS T, 0 AS C, X, Y, TurnNumber, Order1 FROM UnitOrder WHERE "
        "UnitOrderKey > "
        "100 UNION ALL SELECT CharacterOrderKey, CharacterKey, 1, X, Y, TurnNumber, Order1 FROM "
        "CharacterOrder ORDER "
        "BY C, K");
    ASSERT_EQ(passage.size(), 3u);
    EXPECT_EQ(passage[0].Int("K"), 101);
    EXPECT_EQ(passage[0].Int("T"), 3);
    EXPECT_EQ(passage[1].Int("K"), 102);
    EXPECT_EQ(passage[1].Int("T"), 4);
    EXPECT_EQ(passage[2].Int("T"), 5);
    for (const auto& p : passage) {
        EXPECT_EQ(p.Int("X") * 10 + p.Int("Y"), 23);
        EXPECT_EQ(p.Int("TurnNumber"), 1);
        EXPECT_EQ(p.Int("Order1"), 0);
    }
    EXPECT_EQ(Field("SELECT Order1 FROM Unit WHERE UnitKey = ?", 3), 1);
    EXPECT_EQ(Field("SELECT Order2 FROM Character WHERE CharacterKey = ?", 5), 4);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

TEST_F(AttachmentTest, DetachFreesBeforeAnyMovementAndOthersTakeTheirCarriersNewRoute) {
    // Unit 1 is free; unit 5 rides on it and unit 3 on unit 5, so unit 3 must see unit 5's new route.
    AddUnit(1, 0);
    AddUnit(5, 1, {{"MoveMode", 5}});
    AddUnit(3, 5, {{"MoveMode", 5}});
    AddUnit(2, 1, {{"MoveMode", 5}, {"Order2", 7}});  // Detach pending
    AddCharacter(1, 5, {{"MoveMode", 5}});
    AddCharacter(2, 1, {{"MoveMode", 5}, {"Order1", 6}});
    AddWaypoint("UnitOrder", 1, 1, 1, 0);
    AddWaypoint("UnitOrder", 2, 1, 2, 0);
    AddWaypoint("UnitOrder", 3, 5, 4, 4);  // last turn's leftovers
    AddWaypoint("UnitOrder", 4, 3, 4, 4);
    AddWaypoint("UnitOrder", 5, 2, 0, 3);  // the detaching unit's own way

    SynchroniseAttachedUnits(e);

    const std::vector<std::string> carriers{"1,0", "2,0"};
    EXPECT_EQ(Route("UnitOrder", "UnitKey", 5), carriers);
    EXPECT_EQ(Route("UnitOrder", "UnitKey", 3), carriers);
    EXPECT_EQ(Route("CharacterOrder", "CharacterKey", 1), carriers);
    EXPECT_EQ(Route("UnitOrder", "UnitKey", 2), std::vector<std::string>{"0,3"});
    EXPECT_EQ(Field("SELECT AttachedTo * 10 + MoveMode FROM Unit WHERE UnitKey = ?", 2), 0);
    EXPECT_EQ(Field("SELECT AttachedTo * 10 + MoveMode FROM Character WHERE CharacterKey = ?", 2), 0);
    EXPECT_EQ(Field("SELECT AttachedTo * 10 + MoveMode FROM Unit WHERE UnitKey = ?", 3), 55);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Report").AsInt(), 0);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

TEST_F(AttachmentTest, BlockingReachesEveryUnitDownTheChainButNoCharacter) {
    AddUnit(1, 0);
    AddUnit(2, 1);
    AddUnit(3, 2);
    AddUnit(4, 0);
    AddUnit(5, 4);
    blockAttachedUnits(e, 1);
    std::vector<int64_t> blocked;
    for (const auto& r : g.db().Query("SELECT UnitKey FROM Unit WHERE Blocked = TRUE ORDER BY UnitKey"))
        blocked.push_back(r.Int("UnitKey"));
    EXPECT_EQ(blocked, (std::vector<int64_t>{2, 3}));
    // Key 0 marks a free troop: it carries nothing.
    blockAttachedUnits(e, 0);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Unit WHERE Blocked = TRUE").AsInt(), 2);
}

TEST_F(AttachmentTest, CyclicCheckRefusesAnythingThatWouldCarryItself) {
    AddUnit(1, 0);
    AddUnit(2, 1);
    AddUnit(3, 2);
    AddUnit(4, 0);
    struct Case {
        int unit, target;
        bool mayAttach;
    } cases[] = {
        {1, 3, false},                  // 3 is carried by 2, which is carried by 1
        {1, 2, false},  {3, 1, true},   // 1 is free
        {4, 3, true},   {2, 2, false},  // onto itself
        {4, 99, false},                 // no such unit
    };
    for (const auto& c : cases)
        EXPECT_EQ(cyclicCheck(e, c.unit, c.target), c.mayAttach) << c.unit << " on " << c.target;
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

TEST_F(AttachmentTest, CarryingDependsOnTroopTypesAndExactNumbers) {
    struct Case {
        int riderType, riders, carrierType, carriers;
        bool fits;
    } cases[] = {
        {1, 7, 2, 14, true},  // foot on horses: half the carriers, exactly
        {1, 7, 2, 15, true},    {1, 7, 2, 13, false},    {0, 7, 2, 13, false},  // militia as foot
        {1, 100, 3, 2, true},                                                   // fifty a ship
        {1, 101, 3, 2, false},  {1, 100, 2, 199, false}, {1, 50, 4, 100, true},
        {1, 51, 4, 100, false}, {1, 5000, 0, 1, true},   {2, 5000, 1, 1, true},
        {2, 5000, 2, 1, true},  {2, 40, 3, 2, true},  // twenty horses a ship
        {2, 41, 3, 2, false},   {2, 1, 4, 100, false},   {3, 1, 3, 1, true},
        {3, 1, 1, 1000, false}, {3, 1, 4, 1000, false},  {4, 5000, 0, 1, true},
        {4, 5000, 4, 1, true},  {4, 10, 3, 1, true},     {4, 11, 3, 1, false},
        {1, 1, 5, 1000, false},  // a carrier of no known type
        {5, 1, 1, 1000, false},  // a rider of no known type
    };
    int key = 0;
    for (const auto& c : cases) {
        AddUnit(++key, 0, {{"TroopType", c.riderType}, {"Number", c.riders}});
        AddUnit(++key, 0, {{"TroopType", c.carrierType}, {"Number", c.carriers}});
        EXPECT_EQ(AttachmentCreiteria(e, key - 1, key), c.fits)
            << c.riders << " of type " << c.riderType << " on " << c.carriers << " of type " << c.carrierType;
    }
    EXPECT_FALSE(AttachmentCreiteria(e, 999, 1));
    EXPECT_FALSE(AttachmentCreiteria(e, 1, 999));
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

TEST_F(AttachmentTest, AnObserverSeesWhatAForeignUnitCarriesAndEveryOtherCarriedCharacter) {
    AddUnit(1, 0);
    AddUnit(2, 1);
    AddUnit(3, 1);
    AddUnit(4, 1, {{"KingdomKey", 2}});  // the observer's own: neither seen nor searched
    AddUnit(6, 4);
    AddCharacter(5, 1);
    AddCharacter(7, 2);
    g.random().Push({0.49, 0.5});  // character 7 (carried by unit 2) first, then character 5
    SightAttachedTroops(e, 1, 2, 3, 4);
    std::vector<std::string> seen;
    for (const auto& s : g.db().Query("SELECT * FROM Sighting ORDER BY TargetType, TargetKey"))
        seen.push_back(s.Text("TargetType") + ":" + s.Text("TargetKey") + "@" + s.Text("X") + "," +
                       s.Text("Y") + " by " + s.Text("KingdomKey"));
    EXPECT_EQ(seen, (std::vector<std::string>{"0:2@3,4 by 2", "0:3@3,4 by 2", "1:7@3,4 by 2"}));
    EXPECT_EQ(g.random().Remaining(), 0u);
    EXPECT_EQ(g.random().Overrun(), 0);
    EXPECT_EQ(e.log.ErrorCount(), 0) << e.log.ErrorLogText();
}

// Loops cannot be made by orders, only by editing the database; they must not hang a turn.
TEST_F(AttachmentTest, ALoopingChainIsLoggedAndLeftByEveryWalk) {
    AddUnit(1, 2);
    AddUnit(2, 1);
    AddUnit(3, 3);  // carries itself
    AddUnit(4, 0);

    MoveTroopsAttachedTo(e, 1, 4, 4);
    EXPECT_EQ(Field("SELECT X * 10 + Y FROM Unit WHERE UnitKey = ?", 2), 44);
    EXPECT_EQ(e.log.ErrorLogText(),
              "MoveTroopsAttachedTo : [3999] Attachment chain loops back on itself.\r\n");
    e.log.ClearErrorLog();

    blockAttachedUnits(e, 3);
    EXPECT_EQ(e.log.ErrorLogText(), "blockAttachedUnits : [3999] Attachment chain loops back on itself.\r\n");
    e.log.ClearErrorLog();

    EXPECT_FALSE(cyclicCheck(e, 4, 1));
    EXPECT_EQ(e.log.ErrorLogText(), "cyclicCheck : [3999] Attachment chain loops back on itself.\r\n");
    e.log.ClearErrorLog();

    SightAttachedTroops(e, 1, 9, 0, 0);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Sighting").AsInt(), 1);  // unit 2
    EXPECT_EQ(e.log.ErrorLogText(),
              "SightAttachedTroops : [3999] Attachment chain loops back on itself.\r\n");
    e.log.ClearErrorLog();

    // Units 1, 2 and 3 all sit on loops; unit 4 is free and not looked at.
    SynchroniseAttachedUnits(e);
    EXPECT_EQ(e.log.ErrorCount(), 3) << e.log.ErrorLogText();
}

}  // namespace
}  // namespace skar
