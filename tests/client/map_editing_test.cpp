// Map and zone editing in the main window, driven with mouse events offscreen: the palette and its brush
// markers, painting hexes with terrain and the river, road and town tools, dragging, the zone menu, the
// zone editor, the kingdom list and Auto-Zone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "client/app/map_editing.h"
#include "client/map/geometry.h"
#include "client/windows/frm_list.h"
#include "client/windows/frm_main.h"
#include "client/windows/frm_zone_edit.h"
#include "client/windows/map_window.h"
#include "client/windows/terrain_palette.h"
#include "core/maintenance/map_editing.h"
#include "core/rules/map.h"
#include "tests/client/client_world.h"

namespace skar::client::test {
namespace {

// The game master on the small world, with the main window open.
class MapEditingTest : public ClientWorldTest {
  protected:
    // The session is turned into the game master before the window is built, and the window owns
    // the MapEditing object that findChild fetches; the assertion stops the test when the window
    // has none.
    void SetUp() override {
        ClientWorldTest::SetUp();
        SetCurrentPlayer(session(), -1);
        session().SetAdministrator(true);
        window = std::make_unique<frmMain>(client);
        window->show();
        editing = window->findChild<MapEditing*>();
        ASSERT_NE(editing, nullptr);
    }
    void TearDown() override {
        // The window goes first, while the client and session it was built on are still alive.
        window.reset();
        ClientWorldTest::TearDown();
    }
    // A point of hex (x, y), (gx, gy) from its tile's corner.
    static QPoint At(int x, int y, int gx = 11, int gy = 12) {
        // The default offset (11, 12) is the point the tests compare with a tile's own pixel at
        // HexCentre; At(4, 3, 19, 11) instead hits the right side of hex (4, 3).
        return map::TileOrigin(x, y) + QPoint(gx, gy);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // The position is in the map widget's own pixels; no keyboard modifiers are held.
        QTest::mouseClick(window->picMap(), button, {}, at);
    }
    void ChooseBrush(int16_t code, Qt::MouseButton button = Qt::LeftButton) {
        TerrainPalette* palette = editing->picTool();
        // The brush's place in kOrder gives its tile: kRiver is the 28th entry, index 27, so its
        // tile starts at 27 * 24 on the palette. A code missing from kOrder gives the index one
        // past the last tile.
        const auto at = std::find(TerrainPalette::kOrder.begin(), TerrainPalette::kOrder.end(), code);
        QTest::mouseClick(palette, button, {},
                          palette->TileRect(static_cast<int>(at - TerrainPalette::kOrder.begin())).center());
    }
    // The hex must have a Location row, since the row is dereferenced without a check.
    Row Hex(int x, int y) { return *db().QueryRow("SELECT * FROM Location WHERE X = ? AND Y = ?", x, y); }
    // Runs a command whose modal dialog the work answers.
    template <class Dialog, class Work>
    void WithDialog(QAction* entry, Work work) {
        bool seen = false;
        // The zero-delay timer fires inside the event loop of the modal dialog that trigger opens,
        // so the dialog is the active modal widget by then. A failed assertion only leaves this
        // callback, and seen stays false.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            // The work has to end the dialog, as every caller does with Confirm; until it does,
            // trigger does not return.
            work(*dialog);
        });
        entry->trigger();
        EXPECT_TRUE(seen);
    }

    std::unique_ptr<frmMain> window;
    MapEditing* editing = nullptr;
};

TEST(HexSideAtTest, ThePartOfTheTileGivesTheSide) {
    struct Case {
        int gx, gy, side;
    };
    // Each case is a pixel offset within a tile and the hex side, 1 to 6, that HexSideAt must
    // report for it; (19, 16) lies on side 6 and (11, 0) on side 4.
    const Case cases[] = {{14, 5, 4},  {10, 6, 3}, {11, 7, 2},  {2, 15, 5},
                          {19, 16, 6}, {7, 18, 1}, {10, 23, 1}, {11, 0, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(HexSideAt(c.gx, c.gy), c.side) << c.gx << "," << c.gy;
}

TEST_F(MapEditingTest, ThePaletteChoosesTheBrushesAndItsMarkersCopyThem) {
    const MainMenus& m = window->mnu();
    TerrainPalette* palette = editing->picTool();
    EXPECT_FALSE(window->PaletteArea()->isVisible());
    m.mnuAdminMap->trigger();
    EXPECT_EQ(window->Mode(), 0);
    EXPECT_TRUE(window->PaletteArea()->isVisible());
    // Thirty tiles of 24 pixels each; the left marker sits at a tile's left edge and the right
    // marker 11 pixels further in, so both start on tile 0.
    EXPECT_EQ(palette->width(), 30 * 24);
    EXPECT_EQ(palette->LeftMarker().x(), 0);
    EXPECT_EQ(palette->RightMarker().x(), 11);

    ChooseBrush(brush::kRiver);  // the 28th tile
    EXPECT_EQ(palette->LeftBrush(), brush::kRiver);
    EXPECT_EQ(palette->LeftMarker().x(), 27 * 24);
    ChooseBrush(19, Qt::RightButton);  // the 4th tile
    EXPECT_EQ(palette->RightBrush(), 19);
    EXPECT_EQ(palette->RightMarker().x(), 3 * 24 + 11);

    // Clicking a marker copies that side's brush to the other side: the right brush becomes the
    // river and its marker moves to 27 * 24 + 11.
    QTest::mouseClick(palette, Qt::LeftButton, {}, palette->LeftMarker().center());
    EXPECT_EQ(palette->RightBrush(), brush::kRiver);
    EXPECT_EQ(palette->RightMarker().x(), 27 * 24 + 11);
    ChooseBrush(5, Qt::RightButton);
    QTest::mouseClick(palette, Qt::LeftButton, {}, palette->RightMarker().center());
    EXPECT_EQ(palette->LeftBrush(), 5);

    m.mnuAdminMap->trigger();
    EXPECT_EQ(window->Mode(), 1);
    EXPECT_FALSE(window->PaletteArea()->isVisible());
}

TEST_F(MapEditingTest, TheRiverToolTwiceOnOneSideTakesTheRiverAwayAgain) {
    window->mnu().mnuAdminMap->trigger();
    ChooseBrush(brush::kRiver);
    const QImage before = window->Painter().Base().copy();
    // A click also selects the hex, so MapX, MapY and the title follow it, and the river is drawn
    // on the surface at once.
    Click(At(4, 3, 19, 11));  // the right side
    EXPECT_EQ(Hex(4, 3).Int("River"), 2);
    EXPECT_EQ(window->MapX(), 4);
    EXPECT_EQ(window->MapY(), 3);
    EXPECT_EQ(window->windowTitle().toStdString(), window->MapCaption(4, 3));
    EXPECT_NE(window->Painter().Surface().pixel(At(4, 3, 21, 11)), before.pixel(At(4, 3, 21, 11)));
    // A second click on the same side removes the river, and neither this hex nor its neighbour
    // (5, 3) keeps one.
    Click(At(4, 3, 19, 11));
    EXPECT_EQ(Hex(4, 3).Int("River"), 0);
    EXPECT_EQ(Hex(5, 3).Int("River"), 0);

    // The right brush goes with the right button: the road, on and off.
    ChooseBrush(brush::kRoad, Qt::RightButton);
    Click(At(4, 3), Qt::RightButton);
    EXPECT_TRUE(Hex(4, 3)["Road"].AsBool());
}

TEST_F(MapEditingTest, AHexIsAddedWhenFirstPaintedAndDraggingPaintsTerrainOnly) {
    // Without a Location row the hex is drawn black; painting it for the first time has to add the
    // row.
    db().Exec("DELETE FROM Location WHERE X = 6 AND Y = 5");
    window->RefreshMap();
    EXPECT_EQ(window->Painter().Base().pixel(map::HexCentre(6, 5)), qRgb(0, 0, 0));
    window->mnu().mnuAdminMap->trigger();
    ChooseBrush(7);
    // A cache file is written before painting so that the test can see that painting deletes it.
    std::ofstream(map::kBaseMapCache) << "the map before painting";
    Click(At(6, 5));
    EXPECT_EQ(Hex(6, 5).Int("Terrain"), 7);
    EXPECT_FALSE(std::filesystem::exists(map::kBaseMapCache));  // the saved picture is out of date
    EXPECT_EQ(window->Painter().Surface().pixel(map::HexCentre(6, 5)),
              map::MapArtwork::Standard().Terrain(7).pixel(11, 12));
    const int s = window->Painter().NavigatorScaleFactor();
    // The navigator shows hex (6, 5) at s times its coordinates below the caption strip, in the
    // colour of terrain 7.
    EXPECT_EQ(window->Painter().Navigator().pixel(s * 6, map::kNavigatorCaptionHeight - 2 + s * 5),
              map::TerrainColour(7).rgb());

    // Dragged from (1, 1) over (2, 1) to (3, 1): each hex passed over takes the terrain.
    QTest::mousePress(window->picMap(), Qt::LeftButton, {}, At(1, 1));
    QTest::mouseMove(window->picMap(), At(2, 1));
    QTest::mouseMove(window->picMap(), At(3, 1));
    QTest::mouseRelease(window->picMap(), Qt::LeftButton, {}, At(3, 1));
    for (int x = 1; x <= 3; ++x)
        EXPECT_EQ(Hex(x, 1).Int("Terrain"), 7) << x;

    // With a tool, only the hex pressed on is changed.
    ChooseBrush(brush::kTown);
    QTest::mousePress(window->picMap(), Qt::LeftButton, {}, At(5, 2));
    QTest::mouseMove(window->picMap(), At(6, 2));
    QTest::mouseRelease(window->picMap(), Qt::LeftButton, {}, At(6, 2));
    // The town tool sets bit 0 of Building only on the hex pressed; the hex the drag ended on
    // keeps its bit clear.
    EXPECT_EQ(Hex(5, 2).Int("Building") & 1, 1);
    EXPECT_EQ(Hex(6, 2).Int("Building") & 1, 0);

    // Leaving map editing draws the whole map from the game again: the painted land stays.
    window->mnu().mnuAdminMap->trigger();
    EXPECT_EQ(window->Painter().Base().pixel(map::HexCentre(2, 1)),
              map::MapArtwork::Standard().Terrain(7).pixel(11, 12));
    EXPECT_EQ(window->Painter().Map().Terrain(2, 1), 7);
}

TEST_F(MapEditingTest, TheZoneMenuCapturesPastesAndInsertsZones) {
    const MainMenus& m = window->mnu();
    m.mnuAdminMap->trigger();
    // Zone editing is mode 3; it ends map editing, and with it the palette.
    m.mnuAdminEditZones->trigger();
    EXPECT_EQ(window->Mode(), 3);
    EXPECT_FALSE(m.mnuAdminMap->isChecked());
    EXPECT_FALSE(window->PaletteArea()->isVisible());

    // The right button opens the zone menu. Each check hides the menu before its next command, so
    // the open popup does not take the triggers that follow.
    Click(At(2, 2), Qt::RightButton);
    EXPECT_TRUE(editing->mnuZone()->isVisible());
    editing->mnuZone()->hide();
    QStringList entries;
    for (QAction* action : editing->mnuZone()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries.join(QLatin1Char('|')),
              "&Capture Zone|&Paste Zone|&Insert Zone|&Edit Zone...|&Repopulate All Zones...|-|&Allocate "
              "Zone|&Deallocate...");

    editing->mnuCaptureZone()->trigger();
    // Hex (2, 2) lies in zone 14, so capturing there holds key 14 for pasting.
    EXPECT_EQ(editing->CapturedZone(), 14);
    Click(At(5, 3));
    editing->mnuZone()->hide();
    editing->mnuPasteZone()->trigger();
    EXPECT_EQ(Hex(5, 3).Int("ZoneKey"), 14);
    EXPECT_EQ(window->Painter().Map().Zone(5, 3), 14);

    Click(At(6, 6));
    editing->mnuZone()->hide();
    editing->mnuInsertZone()->trigger();
    // Insert Zone gives the selected hex a new zone whose key is above 14 and whose name is the
    // hex's "x,y", and captures that zone for further pastes.
    const int32_t inserted = static_cast<int32_t>(Hex(6, 6).Int("ZoneKey"));
    EXPECT_GT(inserted, 14);
    EXPECT_EQ(editing->CapturedZone(), inserted);
    EXPECT_EQ(db().Scalar("SELECT Name FROM Zone WHERE ZoneKey = ?", inserted).AsText(), "6,6");
}

TEST_F(MapEditingTest, AllocatingAsksForAKingdomFirstAndDeallocatingFreesTheZone) {
    window->mnu().mnuAdminEditZones->trigger();
    // Zone 6 has no kingdom yet, and no allocation kingdom has been chosen, so Allocate first
    // shows a message and then the kingdom list.
    Click(At(5, 4));  // zone 6, no ruler
    editing->mnuZone()->hide();
    WithDialog<frmList>(editing->mnuAllocateZone(), [](frmList& list) {
        EXPECT_EQ(list.windowTitle(), "Kindom List");
        EXPECT_EQ(list.lstList()->count(), 3);
        list.lstList()->setCurrentItem(list.lstList()->findItems("Vargmark", Qt::MatchExactly).value(0));
        list.Confirm();
    });
    EXPECT_EQ(ui.messages.back().text, "Please select a kingdom first.");
    EXPECT_EQ(ui.messages.back().title, "Allocate Zone");
    EXPECT_EQ(editing->AllocationKingdom(), kVargmark);
    EXPECT_EQ(db().Scalar("SELECT KingdomKey FROM Zone WHERE ZoneKey = 6").AsInt(), kVargmark);
    // Every hex of zone 6 takes Vargmark as its ruler and is marked Changed.
    EXPECT_EQ(
        db().Scalar(
                "SELECT COUNT(*) FROM Location WHERE ZoneKey = 6 AND (KingdomKey <> ? OR Changed = FALSE)",
                kVargmark)
            .AsInt(),
        0);
    // The territory marker of hex (5, 4), an even row, sits at (22 * 5 + 10, 19 * 4 + 20).
    const QPoint marker(22 * 5 + 10, 19 * 4 + 20);
    EXPECT_EQ(window->Painter().Surface().pixel(marker), map::KingdomColour(kVargmark).rgb());

    editing->mnuDeallocateZone()->trigger();
    EXPECT_EQ(db().Scalar("SELECT KingdomKey FROM Zone WHERE ZoneKey = 6").AsInt(), 0);
    // Deallocation sets the zone's kingdom to 0 but its hexes' kingdom to -1, and the marker turns
    // white.
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Location WHERE ZoneKey = 6 AND KingdomKey <> -1").AsInt(), 0);
    EXPECT_EQ(window->Painter().Surface().pixel(marker), qRgb(255, 255, 255));
}

TEST_F(MapEditingTest, TheZoneEditorKeepsInfluenceWithinItsRange) {
    // A great plain zone of a blank map, grown over the turns: more people than seven digits.
    db().Exec("UPDATE Zone SET PopulationGood = 12345678 WHERE ZoneKey = 14");
    window->mnu().mnuAdminEditZones->trigger();
    Click(At(2, 3));
    editing->mnuZone()->hide();
    WithDialog<frmZoneEdit>(editing->mnuEditZone(), [](frmZoneEdit& dialog) {
        EXPECT_EQ(dialog.ZoneKey(), 14);
        EXPECT_EQ(dialog.txtName()->maxLength(), 20);
        EXPECT_EQ(dialog.cboGood()->currentText(), "Dwarf");
        EXPECT_EQ(dialog.txtGood()->text(), "12345678");
        dialog.txtName()->setText("Hallowmark");
        // 250 and -5 lie outside the influence range, and are stored as 100 and 0.
        dialog.txtOwnerInfluence()->setText("250");
        dialog.txtForeignInfluence()->setText("-5");
        dialog.Confirm();
    });
    auto zone = db().QueryRow("SELECT * FROM Zone WHERE ZoneKey = 14");
    EXPECT_EQ(zone->Text("Name"), "Hallowmark");
    EXPECT_EQ(zone->Int("InfluenceOwner"), 100);
    EXPECT_EQ(zone->Int("InfluenceChallenger"), 0);
    // The race shown as Dwarf is stored as RaceKeyGood 3.
    EXPECT_EQ(zone->Int("RaceKeyGood"), 3);
    EXPECT_EQ(zone->Int("PopulationGood"), 12345678);  // shown whole, stored unchanged

    // On a hex of no zone there is nothing to edit.
    db().Exec("UPDATE Location SET ZoneKey = 0 WHERE X = 7 AND Y = 6");
    Click(At(7, 6));
    editing->mnuZone()->hide();
    // With ZoneKey 0 on the selected hex, Edit Zone opens no dialog.
    editing->mnuEditZone()->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MapEditingTest, AutoZoneAsksFirstAndGivesTheWaterNoZone) {
    const MainMenus& m = window->mnu();
    // No answer is queued, so the confirmation is answered No and zone 14 survives.
    m.mnuAdminAutoZone->trigger();  // answered No
    EXPECT_EQ(ui.messages.back().title, "Autozone");
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Zone WHERE ZoneKey = 14").AsInt(), 1);

    // Zone 14 is outlined; after Auto-Zone its key names another zone, which must not stay outlined.
    window->SetHighlightedZone(14);
    // The outline goes on the transient layer; Auto-Zone renumbers the zones, so it has to clear
    // that layer too.
    window->HashZone(14, true);
    auto outlined = [&] {
        // The check scans every pixel of the transient layer for any alpha above zero.
        const QImage& layer = window->Painter().Transient();
        for (int y = 0; y < layer.height(); ++y)
            for (int x = 0; x < layer.width(); ++x)
                if (qAlpha(layer.pixel(x, y)) != 0) return true;
        return false;
    };
    ASSERT_TRUE(outlined());
    ui.answers.push_back(Answer::Yes);
    m.mnuAdminAutoZone->trigger();
    EXPECT_FALSE(outlined());
    EXPECT_EQ(ui.messages.back().text, "Zone Creation completed.");
    EXPECT_EQ(ui.messages.back().title, "Auto-Zone");
    // Terrains 10, 11 and 12, the water of the test's name, end up without a zone, every other hex
    // has one, and the new keys start at 1.
    EXPECT_EQ(
        db().Scalar("SELECT COUNT(*) FROM Location WHERE Terrain IN (10, 11, 12) AND ZoneKey <> 0").AsInt(),
        0);
    EXPECT_EQ(db().Scalar("SELECT COUNT(*) FROM Location WHERE Terrain NOT IN (10, 11, 12) AND ZoneKey = 0")
                  .AsInt(),
              0);
    EXPECT_EQ(db().Scalar("SELECT MIN(ZoneKey) FROM Zone").AsInt(), 1);
    EXPECT_FALSE(window->picWindow()->Progress()->isVisible());
    // The painter's map data is reloaded as well, so hex (0, 0) reads zone 0 there.
    EXPECT_EQ(window->Painter().Map().Zone(0, 0), 0);

    ui.answers.push_back(Answer::Yes);
    // Repopulate also asks first; the queued Yes lets it run.
    editing->mnuRepopulateZones()->trigger();
    EXPECT_EQ(ui.messages.back().text, "All zones have been re-populated.");
}

}  // namespace
}  // namespace skar::client::test
