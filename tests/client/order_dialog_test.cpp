// The order dialogs offscreen: what they offer, what OK stores, and the targets of the orders.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "client/app/order_sets.h"
#include "client/windows/frm_character_order.h"
#include "client/windows/frm_unit_order.h"
#include "core/database/db.h"
#include "tests/client/client_world.h"

namespace skar::client {
namespace {

using test::ClientWorldTest;

// Fixture on the shared client world that adds one stored step, UnitOrder 201 of the Iron Guard at
// (4,3), which most tests open with SetKey(201); its helpers read list texts, pick list entries by
// their data and read back what OK stored.
class OrderDialogTest : public ClientWorldTest {
  protected:
    void SetUp() override {
        ClientWorldTest::SetUp();
        // Order1 8 with the Skelde Raiders as its condition is what the first test sees as "Track
        // unit" aimed at "Skelde Raiders - #19"; Order2 is left unset and shows as "(None)".
        game.Insert("UnitOrder", {{"UnitOrderKey", 201},
                                  {"UnitKey", test::kIronGuard},
                                  {"X", 4},
                                  {"Y", 3},
                                  {"Order1", 8},
                                  {"Order1Condition", test::kSkeldeRaiders}});
    }
    // Returns every entry's text in list order, so a test can check both the count and the
    // position of each entry.
    static QStringList Texts(QComboBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }
    static void Choose(QComboBox* list, int data) {
        // findData gives -1 when no entry carries this data, which clears the selection and makes
        // the assertion below fail with the missing value.
        list->setCurrentIndex(list->findData(data));
        ASSERT_GE(list->currentIndex(), 0) << data;
    }
    OrderSet Stored(bool character, int16_t orderType, int32_t key) {
        // A record with no order set yields {-1, -1, -1, -1}, a value that none of the expected
        // sets in these tests equals, so a missing record shows up as a mismatch.
        return ReadOrderSet(db(), character, orderType, key).value_or(OrderSet{-1, -1, -1, -1});
    }
};

// Mode 1 makes the dialog editable: the stored step comes up as shown, and choosing Wait refills
// the first target list with step counts.
TEST_F(OrderDialogTest, AStepsOrdersAreShownAndAWaitStoresItsSteps) {
    frmUnitOrder dialog(session());
    dialog.SetKey(201);
    dialog.SetOrderType(ordertype::kStep);
    dialog.SetMode(1);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Unit Movement Orders");
    EXPECT_EQ(dialog.cboOrder1()->currentText(), "Track unit");
    EXPECT_EQ(dialog.cboTarget1()->currentText(), "Skelde Raiders - #19");
    EXPECT_EQ(dialog.cboOrder2()->currentText(), "(None)");
    EXPECT_EQ(dialog.cboOrder1()->itemText(0), "(None)");

    Choose(dialog.cboOrder1(), 1);  // Wait
    QStringList steps = Texts(dialog.cboTarget1());
    // Wait offers 1 to 21 steps, and each entry's data is the count itself, which the loop below
    // relies on.
    ASSERT_EQ(steps.size(), 21);
    EXPECT_EQ(steps.first(), "1 Step");
    EXPECT_EQ(steps[1], "2 Steps");
    EXPECT_EQ(steps.last(), "21 Steps");
    EXPECT_EQ(dialog.cboTarget1()->currentData().toInt(), 1);  // the first target is chosen
    // These are the first, a middle and the last entry; each OK writes over the same record 201,
    // so every check sees only its own count.
    for (int n : {1, 13, 21}) {
        Choose(dialog.cboTarget1(), n);
        dialog.cmdOK()->click();
        // Wait is stored as order 1 with the step count as its target, and the untouched second
        // order as 0 with target 0.
        EXPECT_EQ(Stored(false, ordertype::kStep, 201), (OrderSet{1, n, 0, 0})) << n;
    }
}

TEST_F(OrderDialogTest, TheThreeOrderSetsOfATroopAndTheirCaptions) {
    // Gives unit 31 a current order and a standing second order, so the two order types show
    // different contents in the same dialog.
    db().Exec("UPDATE Unit SET Order1 = 6, Condition1 = 44, StandingOrder2 = 4 WHERE UnitKey = 31");
    struct Case {
        int16_t orderType;
        const char* unitCaption;
        const char* characterCaption;
    };
    // Captions are compared exactly, including the two blanks in the unit's current caption.
    for (const Case& c : {Case{ordertype::kCurrent, "Unit  Current Orders", "Character Current Orders"},
                          Case{ordertype::kDefault, "Unit Default Orders", "Character Default Orders"}}) {
        frmUnitOrder unit(session());
        unit.SetKey(test::kIronGuard);
        unit.SetOrderType(c.orderType);
        unit.show();
        EXPECT_EQ(unit.windowTitle(), c.unitCaption);
        frmCharacterOrder character(session());
        character.SetKey(test::kBrannoc);
        character.SetOrderType(c.orderType);
        character.show();
        EXPECT_EQ(character.windowTitle(), c.characterCaption);
        if (c.orderType == ordertype::kCurrent) {
            EXPECT_EQ(unit.cboOrder1()->currentText(), "Attach");
            EXPECT_EQ(unit.cboTarget1()->currentText(), "Swift Riders - #44");
        } else {
            // Default orders read the standing columns: StandingOrder2 = 4 shows as "Search".
            EXPECT_EQ(unit.cboOrder2()->currentText(), "Search");
        }
    }
}

TEST_F(OrderDialogTest, AMageIsOfferedTheSpellsItsManaAffords) {
    game.Insert("CharacterOrder",
                {{"CharacterOrderKey", 301}, {"CharacterKey", test::kYsolde}, {"X", 3}, {"Y", 4}});
    // Step orders are keyed by the CharacterOrder record 301, and current and default orders by
    // the character itself; the list entries that start with "* " are the spells.
    auto spells = [&](int16_t type, int16_t orderType, int16_t mode, int32_t mana) {
        frmCharacterOrder dialog(session());
        dialog.SetKey(orderType == ordertype::kStep ? 301 : test::kYsolde);
        dialog.SetOrderType(orderType);
        dialog.SetCharacterType(type);
        dialog.SetMana(mana);
        dialog.SetMode(mode);
        dialog.show();
        QStringList offered;
        for (const QString& text : Texts(dialog.cboOrder2()))
            if (text.startsWith("* ")) offered << text;
        return offered;
    };
    // With 300 mana six spells are offered, in this order.
    const QStringList affordable = spells(2, ordertype::kStep, 1, 300);
    EXPECT_EQ(affordable,
              (QStringList{"* Battle Magic", "* Dispel Magic", "* Flight", "* Heal", "* Hide", "* Jinx"}));
    // At 99 mana no spell is offered at all.
    EXPECT_TRUE(spells(2, ordertype::kCurrent, 1, 99).isEmpty());
    // Read-only, every spell shows; default orders and other characters never offer spells.
    EXPECT_EQ(spells(2, ordertype::kStep, 0, 0).size(), 16);
    EXPECT_TRUE(spells(2, ordertype::kDefault, 1, 5000).isEmpty());
    EXPECT_TRUE(spells(0, ordertype::kCurrent, 1, 5000).isEmpty());
}

// Mode 0 disables every list, and even a choice made in code is not stored by OK; a key with no
// record loads no entries, and OK inserts none, which leaves only record 201.
TEST_F(OrderDialogTest, AReadOnlyDialogOrAVanishedRecordStoresNothing) {
    frmUnitOrder shown(session());
    shown.SetKey(201);
    shown.SetOrderType(ordertype::kStep);
    shown.SetMode(0);
    shown.show();
    EXPECT_FALSE(shown.cboOrder1()->isEnabled());
    EXPECT_FALSE(shown.cboTarget2()->isEnabled());
    Choose(shown.cboOrder1(), 4);
    shown.cmdOK()->click();
    // The record still holds what SetUp stored, not the order 4 chosen above.
    EXPECT_EQ(Stored(false, ordertype::kStep, 201), (OrderSet{8, test::kSkeldeRaiders, 0, 0}));

    frmUnitOrder gone(session());
    gone.SetKey(999);
    gone.SetOrderType(ordertype::kStep);
    gone.show();
    EXPECT_EQ(gone.cboOrder1()->count(), 0);
    gone.cmdOK()->click();
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM UnitOrder").AsInt(), 1);
}

TEST_F(OrderDialogTest, AConditionWithoutATargetEntryIsKept) {
    // Unit 77 is known to nobody: the dialog selects no target, and OK keeps the stored value.
    db().Exec("UPDATE UnitOrder SET Order2 = 5, Order2Condition = 77 WHERE UnitOrderKey = 201");
    frmUnitOrder dialog(session());
    dialog.SetKey(201);
    dialog.SetOrderType(ordertype::kStep);
    dialog.show();
    EXPECT_EQ(dialog.cboOrder2()->currentText(), "Merge with unit");
    // Order 5 shows as "Merge with unit", but no entry carries 77, so the target list has no
    // selection.
    EXPECT_EQ(dialog.cboTarget2()->currentIndex(), -1);
    Choose(dialog.cboOrder1(), 0);
    // Setting Order1 to (None) stores 0 with target 0, while Order2 keeps its 5 and the unlisted
    // 77.
    dialog.cmdOK()->click();
    // The order that is kept keeps its target; the one given up takes its target away with it.
    EXPECT_EQ(Stored(false, ordertype::kStep, 201), (OrderSet{0, 0, 5, 77}));
}

TEST_F(OrderDialogTest, AnotherOrderWithoutATargetNeverTakesOverTheOldTarget) {
    // Ysolde waits 12 steps; Jinx finds no hostile unit seen this turn. Keeping the 12 would have her
    // jinx unit #12, the Town Watch of her own kingdom.
    db().Exec(
        "UPDATE Character SET Order1 = 1, Condition1 = 12, Order2 = 1, Condition2 = 5 "
        "WHERE CharacterKey = ?",
        test::kYsolde);
    frmCharacterOrder dialog(session());
    dialog.SetKey(test::kYsolde);
    dialog.SetOrderType(ordertype::kCurrent);
    dialog.SetCharacterType(2);
    dialog.SetMana(1000);
    dialog.SetMode(1);
    dialog.show();
    // Before the change, the first target list shows the stored wait of 12 steps.
    EXPECT_EQ(dialog.cboTarget1()->currentData().toInt(), 12);
    Choose(dialog.cboOrder1(), 111);  // Jinx
    // Order 111 finds no target here, so the list is empty and OK stores target 0 rather than the
    // 12 that was selected before.
    EXPECT_EQ(dialog.cboTarget1()->count(), 0);
    dialog.cmdOK()->click();
    EXPECT_EQ(Stored(true, ordertype::kCurrent, test::kYsolde), (OrderSet{111, 0, 1, 5}));
}

TEST_F(OrderDialogTest, TargetsByKindStanceAndWhenSighted) {
    // A neutral kingdom's unit, sighted this turn.
    game.Insert("Kingdom", {{"KingdomKey", 7}, {"Name", "Hollin"}});
    game.Insert("KingdomEncounter", {{"KingdomKey", test::kOrm}, {"EncounteredKey", 7}, {"Response", 2}});
    game.Insert("Unit", {{"UnitKey", 60}, {"KingdomKey", 7}, {"Name", "Hollin Bows"}, {"X", 6}, {"Y", 1}});
    game.Insert("Sighting",
                {{"KingdomKey", test::kOrm}, {"TargetKey", 60}, {"X", 6}, {"Y", 1}, {"TurnNumber", 10}});
    // Reduces a target list to the data of its items, the unit or character keys, in list order.
    auto keys = [](const std::vector<ListItem>& items) {
        std::vector<int32_t> out;
        for (const ListItem& item : items)
            out.push_back(item.data);
        return out;
    };
    using Keys = std::vector<int32_t>;
    // Own units, then friendly, hostile and neutral sightings; the Raiders were sighted twice.
    EXPECT_EQ(keys(AddUnitTargets(session(), 0)), (Keys{12, 31, 44, 8, 19, 60}));
    // The second argument picks a subset: 1 drops the Raiders (19), 2 keeps only 19 and 60, and 3
    // keeps only the own units 12, 31 and 44.
    EXPECT_EQ(keys(AddUnitTargets(session(), 1)), (Keys{12, 31, 44, 8, 60}));
    EXPECT_EQ(keys(AddUnitTargets(session(), 2)), (Keys{19, 60}));
    EXPECT_EQ(keys(AddUnitTargets(session(), 3)), (Keys{12, 31, 44}));
    // With the third argument true, only unit 60 remains, the unit sighted on turn 10 above.
    EXPECT_EQ(keys(AddUnitTargets(session(), 2, true)), Keys{60});
    EXPECT_EQ(AddUnitTargets(session(), 3)[1].text, "Iron Guard - #31");
    EXPECT_EQ(keys(AddCharacterTargets(session(), 0)), (Keys{3, 27, 50}));
    // For characters, 1 drops key 50 from the list 3, 27, 50.
    EXPECT_EQ(keys(AddCharacterTargets(session(), 1)), (Keys{3, 27}));

    // Order 11 lists -1 before unit 60; order 10 lists the codes 0 to 4.
    EXPECT_EQ(keys(CharacterOrderTargets(session(), 11)), (Keys{-1, 60}));
    EXPECT_EQ(keys(CharacterOrderTargets(session(), 10)), (Keys{0, 1, 2, 3, 4}));
    const auto earth = keys(CharacterOrderTargets(session(), 106));
    // Order 106 offers 26 codes, none of them 20, 21, 22 or 29.
    EXPECT_EQ(earth.size(), 26u);
    for (int32_t code : {20, 21, 22, 29})
        EXPECT_EQ(std::count(earth.begin(), earth.end(), code), 0) << code;
    // Unit order 12 has no targets.
    EXPECT_TRUE(UnitOrderTargets(session(), 12).empty());
}

}  // namespace
}  // namespace skar::client
