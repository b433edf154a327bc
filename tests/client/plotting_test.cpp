// Plotting routes by clicking the map, offscreen: the adjacency rule, the map menu's Orders entries and
// Cancel Movement, the plot drawn on the transient layer, and routes that survive the orders file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "client/map/geometry.h"
#include "client/windows/frm_main.h"
#include "client/windows/map_menu.h"
#include "client/windows/order_dialog.h"
#include "client/windows/side_panel.h"
#include "core/database/db.h"
#include "core/database/preferences.h"
#include "core/database/session.h"
#include "core/rules/map.h"
#include "core/turnfiles/orders_file.h"
#include "tests/client/client_world.h"

namespace skar::client {
namespace {

using test::ClientWorldTest;
using Hexes = std::vector<std::pair<int, int>>;

class PlottingTest : public ClientWorldTest {
  protected:
    void SetUp() override {
        ClientWorldTest::SetUp();
        window = std::make_unique<frmMain>(client);
        window->picWindow()->SetGlidePause(0);
        window->show();
    }
    void TearDown() override {
        window.reset();
        ClientWorldTest::TearDown();
    }

    // A click at the centre of hex (x, y) of the map.
    void Click(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(window->picMap(), Qt::LeftButton, modifiers, map::HexCentre(x, y));
    }
    void Plot(const Hexes& hexes) {
        for (auto [x, y] : hexes)
            Click(x, y);
    }
    // Right-clicks hex (x, y) and returns the texts of the Orders submenu; the menu is closed again.
    QStringList OrdersEntries(int x, int y) {
        QTest::mousePress(window->picMap(), Qt::RightButton, {}, map::HexCentre(x, y));
        QStringList texts;
        for (QAction* action : window->mnuMap()->mnuOrders()->actions())
            texts << action->text();
        window->mnuMap()->hide();
        return texts;
    }
    // Runs a step that opens an order dialog, and reports what the dialog showed.
    struct Shown {
        QString caption;
        int32_t key = 0;
        int16_t orderType = -1;
        int16_t mode = -1;
        bool listsEnabled = false;
    };
    template <class F>
    Shown WithDialog(F&& open) {
        Shown shown;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<OrderDialog*>(QApplication::activeModalWidget())) {
                shown = {dialog->windowTitle(), dialog->Key(), dialog->OrderType(), dialog->Mode(),
                         dialog->cboOrder1()->isEnabled()};
                dialog->reject();
            }
        });
        open();
        return shown;
    }

    std::unique_ptr<frmMain> window;
};

TEST_F(PlottingTest, AStepMustTouchTheTroopFirstAndThenTheNewestStep) {
    window->SelectTroop(false, test::kIronGuard);
    window->SetMovementMode(true);
    Click(5, 3);  // two hexes from the unit at (3,3)
    EXPECT_TRUE(PendingRoute(false, test::kIronGuard).empty());
    Click(3, 3);  // the unit's own hex
    Click(4, 3);
    Click(6, 3);  // not next to (4,3)
    Click(5, 2);
    Click(5, 2);  // the newest step's own hex
    EXPECT_EQ(PendingRoute(false, test::kIronGuard), (Hexes{{3, 3}, {4, 3}, {5, 2}, {5, 2}}));
    // Each step drew its segment, each from the end of the one before.
    const auto& segments = window->Plot().Segments();
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments[1].start, map::HexCentre(3, 3));
    EXPECT_EQ(segments[2].end, map::HexCentre(5, 2));
    EXPECT_EQ(window->Plot().PlotCount(), 4);
    // Steps record the terrain of their hex.
    EXPECT_EQ(db().Scalar("SELECT Terrain FROM UnitOrder WHERE X = 5 AND Y = 2").AsInt(),
              test::WorldTerrain(5, 2));
}

TEST_F(PlottingTest, ShiftSwapsInfoAndMovementMode) {
    window->ShowSidePanel(SidePanel::Character);
    window->SelectTroop(true, test::kYsolde);
    struct Case {
        bool movementMode;
        Qt::KeyboardModifiers modifiers;
        bool plots;
    };
    for (const Case& c : {Case{false, {}, false}, Case{false, Qt::ShiftModifier, true}, Case{true, {}, true},
                          Case{true, Qt::ShiftModifier, false}}) {
        size_t before = PendingRoute(true, test::kYsolde).size();
        window->SetMovementMode(c.movementMode);
        QTest::mousePress(window->picMap(), Qt::LeftButton, c.modifiers, map::HexCentre(3, 3));
        const bool infoShown = window->picWindow()->InfoBox()->isVisible();
        if (infoShown) {
            // Dark text on white, inside the box's border.
            const QImage box = window->picWindow()->InfoBox()->grab().toImage();
            int ink = 0;
            for (int y = 2; y < box.height() - 2; ++y)
                for (int x = 2; x < box.width() - 2; ++x)
                    ink += QColor(box.pixel(x, y)).lightness() < 96 ? 1 : 0;
            EXPECT_GT(ink, 50);
        }
        QTest::mouseRelease(window->picMap(), Qt::LeftButton, c.modifiers, map::HexCentre(3, 3));
        EXPECT_EQ(PendingRoute(true, test::kYsolde).size(), before + (c.plots ? 1 : 0)) << c.movementMode;
        EXPECT_EQ(infoShown, !c.plots) << c.movementMode;
        EXPECT_FALSE(window->picWindow()->InfoBox()->isVisible());
    }
    // The character's steps are its own; Info mode highlighted the zone of the hex.
    EXPECT_TRUE(PendingRoute(false, test::kIronGuard).empty());
    EXPECT_EQ(window->HighlightedZone(), 14);
}

TEST_F(PlottingTest, MilitiaAndNobodyGetNoSteps) {
    window->SetMovementMode(true);
    window->ShowSidePanel(SidePanel::Court);
    Click(3, 3);  // the court selects no troop
    window->ShowSidePanel(SidePanel::Unit);
    window->SelectTroop(false, test::kTownWatch);
    Click(2, 2);
    Click(3, 2);
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM UnitOrder").AsInt(), 0);
    EXPECT_EQ(window->Plot().PlotCount(), 0);
}

TEST_F(PlottingTest, ASecondVisitIsNumberedAndCancellingThereKeepsTheFirst) {
    window->SelectTroop(false, test::kIronGuard);
    window->SetMovementMode(true);
    Plot({{4, 3}, {4, 4}, {4, 3}, {5, 3}});
    EXPECT_EQ(OrdersEntries(4, 3), (QStringList{"1", "2"}));
    MapMenu* menu = window->mnuMap();
    EXPECT_TRUE(menu->mnuOrders()->menuAction()->isVisible());
    EXPECT_FALSE(menu->mnuOrdersDialog()->isVisible());
    EXPECT_TRUE(menu->mnuCancelMovement()->isEnabled());

    // Answered No, nothing changes.
    menu->mnuCancelMovement()->trigger();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Cancel orders from this point. Are you sure?");
    EXPECT_EQ(ui.messages[0].title, "Cancel Orders");
    EXPECT_EQ(ui.messages[0].icon, Icon::Question);
    EXPECT_EQ(PendingRoute(false, test::kIronGuard).size(), 4u);

    ui.answers.push_back(Answer::Yes);
    menu->mnuCancelMovement()->trigger();
    EXPECT_EQ(PendingRoute(false, test::kIronGuard), (Hexes{{4, 3}, {4, 4}}));
    EXPECT_EQ(window->Plot().PlotCount(), 2);
    // Plotting goes on from the newest step that is left.
    Click(5, 3);
    Click(3, 4);
    EXPECT_EQ(PendingRoute(false, test::kIronGuard), (Hexes{{4, 3}, {4, 4}, {3, 4}}));
}

TEST_F(PlottingTest, TheOrdersEntriesOfAHexOpenTheRightDialog) {
    window->SelectTroop(false, test::kIronGuard);
    window->SetMovementMode(true);
    Plot({{3, 3}, {4, 3}});
    MapMenu* menu = window->mnuMap();

    // The troop's own hex: "Current" (its current orders) and the step there.
    EXPECT_EQ(OrdersEntries(3, 3), (QStringList{"Current", "1"}));
    Shown current = WithDialog([&] { menu->mnuOrders()->actions()[0]->trigger(); });
    EXPECT_EQ(current.caption, "Unit  Current Orders");
    EXPECT_EQ(current.key, test::kIronGuard);
    EXPECT_EQ(current.mode, 1);

    // One step: "&Orders..." opens it.
    EXPECT_EQ(OrdersEntries(4, 3), QStringList{"1"});
    EXPECT_FALSE(menu->mnuOrders()->menuAction()->isVisible());
    ASSERT_TRUE(menu->mnuOrdersDialog()->isEnabled());
    Shown step = WithDialog([&] { menu->mnuOrdersDialog()->trigger(); });
    EXPECT_EQ(step.caption, "Unit Movement Orders");
    EXPECT_EQ(step.key, db().Scalar("SELECT MAX(UnitOrderKey) FROM UnitOrder").AsInt());
    EXPECT_TRUE(step.listsEnabled);

    // No step: nothing to open or cancel.
    EXPECT_TRUE(OrdersEntries(6, 6).isEmpty());
    EXPECT_FALSE(menu->mnuOrdersDialog()->isEnabled());
    EXPECT_FALSE(menu->mnuCancelMovement()->isEnabled());
}

TEST_F(PlottingTest, StepsAlreadyWalkedShowWithShowOldOrdersAndOpenReadOnly) {
    for (int key : {150, 151, 152})
        game.Insert("UnitOrder", {{"UnitOrderKey", key},
                                  {"UnitKey", test::kIronGuard},
                                  {"X", key == 151 ? 4 : 5},
                                  {"Y", 3},
                                  {"TurnNumber", 9}});
    window->SelectTroop(false, test::kIronGuard);
    window->SetMovementMode(true);
    Plot({{4, 3}, {5, 3}});
    EXPECT_EQ(OrdersEntries(5, 3), QStringList{"1"});
    SavePreference(session(), pref::kShowOldOrders, true);
    EXPECT_EQ(OrdersEntries(5, 3), (QStringList{"(1)", "(2)", "1"}));
    EXPECT_TRUE(window->mnuMap()->mnuCancelMovement()->isEnabled());

    Shown walked = WithDialog([&] { window->mnuMap()->mnuOrders()->actions()[1]->trigger(); });
    EXPECT_EQ(walked.key, 152);
    EXPECT_EQ(walked.mode, 0);
    EXPECT_FALSE(walked.listsEnabled);
    // The trail runs backwards from the troop, newest walked step first.
    const auto& segments = window->Plot().Segments();
    ASSERT_EQ(window->Plot().TrailCount(), 3);
    EXPECT_EQ(segments[0].start, map::HexCentre(3, 3));
    EXPECT_EQ(segments[0].end, map::HexCentre(5, 3));
    EXPECT_EQ(segments[1].end, map::HexCentre(4, 3));
}

TEST_F(PlottingTest, ThePlotIsDrawnInItsColoursAndCutAtItsLength) {
    game.Insert("UnitOrder", {{"UnitOrderKey", 150},
                              {"UnitKey", test::kIronGuard},
                              {"X", 2},
                              {"Y", 3},
                              {"TurnNumber", 9},
                              {"Order1", 4}});
    SavePreference(session(), pref::kPlotLength, 2);
    window->SelectTroop(false, test::kIronGuard);
    window->SetMovementMode(true);
    Plot({{4, 3}, {5, 3}, {6, 3}});
    // Every step is stored, only the first two are drawn.
    EXPECT_EQ(PendingRoute(false, test::kIronGuard).size(), 3u);
    EXPECT_EQ(window->Plot().PlotCount(), 2);
    db().Exec("UPDATE UnitOrder SET Order2 = 6 WHERE X = 4 AND Y = 3");
    window->BuildMovementPlot();
    EXPECT_EQ(window->Plot().PlotCount(), 2);

    const QImage& layer = window->Painter().Transient();
    auto colour = [&](QPoint p) { return QColor::fromRgba(layer.pixel(p)); };
    const QPoint a = map::HexCentre(4, 3), b = map::HexCentre(5, 3), c = map::HexCentre(6, 3);
    EXPECT_EQ(colour((a + b) / 2), map::kPlotColour);
    EXPECT_EQ(colour((b + c) / 2).alpha(), 0);  // beyond the plot's length
    EXPECT_EQ(colour(a), map::kPlotFill);       // the order marker of a plotted step
    EXPECT_EQ(colour(a + QPoint(2, 2)), QColor(Qt::black));
    EXPECT_EQ(colour(map::HexCentre(2, 3)), map::kTrailFill);
    EXPECT_EQ(colour((map::HexCentre(3, 3) + map::HexCentre(2, 3)) / 2), map::kTrailColour);
}

TEST_F(PlottingTest, TroopEntriesOfAHexSelectTheTroopInItsPanel) {
    QTest::mousePress(window->picMap(), Qt::RightButton, {}, map::HexCentre(3, 3));
    MapMenu* menu = window->mnuMap();
    QStringList troops;
    for (QAction* action : menu->TroopEntries())
        troops << action->text();
    EXPECT_EQ(troops, (QStringList{"Brannoc", "Ysolde", "Iron Guard"}));
    EXPECT_TRUE(menu->TroopSeparator()->isVisible());
    menu->hide();
    menu->TroopEntries()[1]->trigger();
    EXPECT_EQ(window->VisiblePanel(), SidePanel::Character);
    EXPECT_EQ(window->Selected().key, test::kYsolde);
    EXPECT_TRUE(menu->TroopEntries().empty());
    EXPECT_FALSE(menu->TroopSeparator()->isVisible());
    // Another kingdom's hex has no entries for the player.
    QTest::mousePress(window->picMap(), Qt::RightButton, {}, map::HexCentre(4, 3));
    EXPECT_TRUE(menu->TroopEntries().empty());
    menu->hide();
}

TEST_F(PlottingTest, PlottedRoutesAreImportedWholeFromTheOrdersFile) {
    window->SetMovementMode(true);
    window->SelectTroop(false, test::kIronGuard);
    Plot({{3, 3}, {4, 3}, {4, 4}, {4, 3}, {5, 4}, {5, 5}, {5, 5}});
    window->SelectTroop(false, test::kSwiftRiders);
    Plot({{6, 4}, {6, 5}, {7, 5}});
    window->ShowSidePanel(SidePanel::Character);
    window->SelectTroop(true, test::kYsolde);
    Plot({{2, 3}, {1, 3}, {1, 2}});
    const Hexes guard = PendingRoute(false, test::kIronGuard),
                riders = PendingRoute(false, test::kSwiftRiders), ysolde = PendingRoute(true, test::kYsolde);
    ASSERT_EQ(guard.size(), 7u);

    // The game master's copy of the same world receives the player's orders file.
    // Since the player's copy was made the game master has turned (4,4) into swamp: steps take their
    // terrain from the master's map.
    skar::test::TempGame master("Master");
    test::BuildWorld(master);
    master.SetHex(4, 4, {{"Terrain", 19}});
    ASSERT_NE(test::WorldTerrain(4, 4), 19);
    session().SetCurrentPlayerKey(test::kPlayer);
    const std::vector<uint8_t> file = BuildOrdersFile(session(), test::kPlayer);
    const OrdersImportResult result = ImportOrders(master.session(), test::kPlayer, file);
    EXPECT_EQ(result.failures, 0);
    EXPECT_EQ(result.refused.Total(), 0);

    auto masterRoute = [&](bool character, int32_t key) {
        Hexes route;
        for (const Row& row :
             master.db().Query(character ? "SELECT X, Y, Terrain, MoveRemaining FROM CharacterOrder "
                                           "WHERE CharacterKey = ? ORDER BY CharacterOrderKey"
                                         : "SELECT X, Y, Terrain, MoveRemaining FROM UnitOrder WHERE "
                                           "UnitKey = ? ORDER BY UnitOrderKey",
                               key)) {
            EXPECT_EQ(row.Int("Terrain"), TerrainOrChasm(master.db(), row.Int32("X"), row.Int32("Y")));
            EXPECT_EQ(row.Int("MoveRemaining"), 0);
            route.emplace_back(row.Int32("X"), row.Int32("Y"));
        }
        return route;
    };
    EXPECT_EQ(masterRoute(false, test::kIronGuard), guard);
    EXPECT_EQ(masterRoute(false, test::kSwiftRiders), riders);
    EXPECT_EQ(masterRoute(true, test::kYsolde), ysolde);
}

}  // namespace
}  // namespace skar::client
