/*
 * Turns the game master's presses and drags on the main map into database edits and repaints. In
 * Mode 0 a press paints with the palette brush of the pressed button, and dragging paints terrain
 * once per newly entered hex. In Mode 3 a press pops up the zone menu, whose commands act on the
 * window's current hex (MapX, MapY), which the press has just set. Painted hexes are redrawn
 * singly while painted_ is set, and FinishPainting redraws everything when map editing ends. Every
 * database step runs through Guarded. kingdom_ persists between Allocate Zone commands.
 */
#include "client/app/map_editing.h"

#include <QAction>
#include <QMenu>

#include <cmath>

#include "client/app/client_session.h"
#include "client/app/guarded.h"
#include "client/map/geometry.h"
#include "client/windows/frm_list.h"
#include "client/windows/frm_main.h"
#include "client/windows/frm_zone_edit.h"
#include "client/windows/map_window.h"
#include "client/windows/navigator_panel.h"
#include "client/windows/terrain_palette.h"
#include "core/common/errors.h"
#include "core/database/db.h"
#include "core/maintenance/maintenance.h"
#include "core/maintenance/map_editing.h"
#include "core/rules/map.h"
#include "core/rules/zones.h"

namespace skar::client {

namespace {

// River, road and town are tools that switch a feature on or off. Every other brush value is
// treated as terrain.
bool IsTerrainBrush(int16_t brush) {
    return brush != brush::kRiver && brush != brush::kRoad && brush != brush::kTown;
}

}  // namespace

// The tile is split at gx 10 into a left and a right half, and at gy 7 and 16 into three bands.
// From top to bottom the sides are 3/4, 5/2 and 1/6 (left/right). For example, (15, 3) gives 4,
// (5, 20) gives 1, and (10, 10) gives 5, because gx must exceed 10 to count as right.
int HexSideAt(int gx, int gy) {
    const bool right = gx > 10;
    if (gy < 7) return right ? 4 : 3;
    if (gy < 16) return right ? 2 : 5;
    return right ? 6 : 1;
}

// The window is the QObject parent, so this object is deleted with it. The palette is a child of
// the window's palette area.
MapEditing::MapEditing(frmMain& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("MapEditing"));
    palette_ = new TerrainPalette(window.PaletteArea());
    palette_->move(0, 2);

    zoneMenu_ = new QMenu(&window);
    zoneMenu_->setObjectName(QStringLiteral("mnuZone"));
    // These actions exist only in the zone menu, which MapPressed pops up at the pressed point in
    // Mode 3.
    capture_ = zoneMenu_->addAction(tr("&Capture Zone"), this, &MapEditing::CaptureZone);
    paste_ = zoneMenu_->addAction(tr("&Paste Zone"), this, &MapEditing::PasteZone);
    insert_ = zoneMenu_->addAction(tr("&Insert Zone"), this, &MapEditing::InsertZoneHere);
    edit_ = zoneMenu_->addAction(tr("&Edit Zone..."), this, &MapEditing::EditZone);
    repopulate_ = zoneMenu_->addAction(tr("&Repopulate All Zones..."), this, &MapEditing::RepopulateZones);
    zoneMenu_->addSeparator();
    allocate_ = zoneMenu_->addAction(tr("&Allocate Zone"), this, &MapEditing::AllocateZoneHere);
    deallocate_ = zoneMenu_->addAction(tr("&Deallocate..."), this, &MapEditing::DeallocateZoneHere);

    const MainMenus& m = window.mnu();
    // The toggles read isChecked in their handlers. Qt flips a checkable action's state before
    // emitting triggered, so the handlers see the new state.
    for (auto [entry, command] : {std::pair{m.mnuAdminMap, &MapEditing::ToggleMapEditing},
                                  {m.mnuAdminAutoZone, &MapEditing::AutoZoneCommand},
                                  {m.mnuAdminEditZones, &MapEditing::ToggleZoneEditing},
                                  {m.mnuAdminSetActiveKingdom, &MapEditing::SetActiveKingdom}}) {
        connect(entry, &QAction::triggered, this, command);
        entry->setEnabled(true);
    }
    connect(&window, &frmMain::MapPressedInEditing, this, &MapEditing::MapPressed);
    connect(window.picMap(), &MapSurface::HexDragged, this, &MapEditing::MapDragged);
    // -1 matches no hex, so after a release the next drag over any hex counts as a new hex.
    connect(window.picMap(), &MapSurface::MapReleased, this, [this] { dragX_ = dragY_ = -1; });
    // Another user, or another game, starts outside zone editing (map editing is switched off by the logon).
    connect(&window, &frmMain::LoggedOn, this,
            [this] { window_.mnu().mnuAdminEditZones->setChecked(false); });
}

// The captured zone is whatever zone the window highlights. Auto-Zone resets it to 0, which makes
// Paste Zone do nothing.
int32_t MapEditing::CapturedZone() const {
    return window_.HighlightedZone();
}

void MapEditing::ToggleMapEditing() {
    const MainMenus& m = window_.mnu();
    // setChecked emits toggled, not triggered, so unchecking zone editing here does not run
    // ToggleZoneEditing.
    if (m.mnuAdminMap->isChecked()) {
        m.mnuAdminEditZones->setChecked(false);
        window_.SetMode(0);
    } else {
        window_.SetMode(1);
        // The full redraw follows the switch back to Mode 1.
        FinishPainting();
    }
}

void MapEditing::ToggleZoneEditing() {
    const MainMenus& m = window_.mnu();
    // Map editing is switched off and its painting finished before Mode 3, so zone editing starts
    // on a fully redrawn map.
    if (m.mnuAdminEditZones->isChecked()) {
        if (m.mnuAdminMap->isChecked()) {
            m.mnuAdminMap->setChecked(false);
            FinishPainting();
        }
        window_.SetMode(3);
    } else {
        window_.SetMode(1);
    }
}

// The painted hexes were drawn one by one; once painting is over the whole map is drawn again from the
// database, so that the zone boundaries, the navigator, the saved map pictures and the maps in memory
// (the window's and the one movement is plotted on) all show the new land.
void MapEditing::FinishPainting() {
    // painted_ is false when no hex has been painted since the last finish, so leaving an
    // untouched map costs no redraw. It is cleared first, so one painting run triggers one redraw.
    if (!painted_) return;
    painted_ = false;
    Session& session = window_.Client().session();
    window_.Painter().DrawBaseMap();
    window_.Painter().DrawNavigator();
    Guarded(session, [&] { LoadMap(session); });
    window_.RedrawOverlays();
    window_.picNavigator()->Refresh();
}

void MapEditing::MapPressed(const MapClick& click) {
    window_.setWindowTitle(QString::fromStdString(window_.MapCaption(click.x, click.y)));
    // The current hex must be set before the zone menu pops up, because its commands read MapX and
    // MapY.
    window_.SetCurrentHex(click.x, click.y);
    window_.DoZoom();
    if (window_.Mode() == 0) {
        // The pressed hex is remembered so that a drag still inside it does not paint it again.
        dragX_ = click.x;
        dragY_ = click.y;
        Paint(click, false);
    } else if (window_.Mode() == 3) {
        zoneMenu_->popup(window_.picMap()->mapToGlobal(click.at));
    }
}

void MapEditing::MapDragged(const MapClick& click) {
    // For example, a press at (5, 8) stores (5, 8). Dragging within that hex returns here, and
    // moving into (6, 8) paints once and stores (6, 8).
    if (window_.Mode() != 0 || (click.x == dragX_ && click.y == dragY_)) return;
    dragX_ = click.x;
    dragY_ = click.y;
    window_.SetCurrentHex(click.x, click.y);
    window_.DoZoom();
    Paint(click, true);
}

void MapEditing::Paint(const MapClick& click, bool dragging) {
    Session& session = window_.Client().session();
    // Any button other than the left one uses the right brush.
    const int16_t brush = click.button == Qt::LeftButton ? palette_->LeftBrush() : palette_->RightBrush();
    // The pointer position relative to the tile's corner picks the hex side that a river or road
    // is drawn on.
    const QPoint inTile = click.at - map::TileOrigin(click.x, click.y);
    const int side = HexSideAt(inTile.x(), inTile.y());
    // Dragging paints terrain only: the tools switch something on or off, once per click.
    if (!dragging || IsTerrainBrush(brush)) {
        // A Fault returns before anything is drawn, so the screen keeps matching the database.
        if (!Guarded(session, [&] { PaintHex(session.db(), brush, click.x, click.y, side); })) return;
    }
    map::MapPainter& painter = window_.Painter();
    // The saved pictures no longer show the map: the next logon draws it afresh, even if the program
    // ends before painting does.
    if (!painted_) map::DeleteMapCacheFiles();
    // Tools leave the navigator alone. Only terrain changes its colour.
    if (IsTerrainBrush(brush)) {
        painter.PaintNavigatorHex(click.x, click.y, brush);
        window_.picNavigator()->Refresh();
    }
    painter.RedrawHex(click.x, click.y);
    painted_ = true;
    window_.picMap()->update();
}

void MapEditing::ShowZoneHex(int32_t zone) {
    map::MapPainter& painter = window_.Painter();
    // The painter records the hex's new zone, draws the zone marker on it, and the zone becomes
    // the highlighted, hashed one.
    painter.NoteHexZone(window_.MapX(), window_.MapY(), zone);
    painter.DrawZoneMarker(window_.MapX(), window_.MapY(), zone);
    window_.SetHighlightedZone(zone);
    window_.HashZone(zone, true);
    window_.DoZoom();
    window_.picMap()->update();
}

void MapEditing::CaptureZone() {
    Session& session = window_.Client().session();
    int32_t zone = 0;
    // On a Fault the highlight stays as it was. A hex of no zone yields 0, which clears the
    // highlight.
    if (!Guarded(session, [&] { zone = GetLocationZone(session.db(), window_.MapX(), window_.MapY()); }))
        return;
    window_.SetHighlightedZone(zone);
    // The outline moves to the captured zone; a hex of no zone takes the old outline away.
    window_.BuildMovementPlot();
}

void MapEditing::PasteZone() {
    Session& session = window_.Client().session();
    const int32_t zone = CapturedZone();
    // Nothing captured (0) means nothing is pasted.
    if (zone <= 0) return;
    if (Guarded(session, [&] { SetLocationZone(session.db(), window_.MapX(), window_.MapY(), zone); }))
        ShowZoneHex(zone);
}

void MapEditing::InsertZoneHere() {
    Session& session = window_.Client().session();
    int32_t zone = 0;
    Guarded(session,
            [&] { zone = InsertZone(session.db(), session.random(), window_.MapX(), window_.MapY()); });
    // zone stays 0 when insertion faults, so no marker is drawn.
    if (zone > 0) ShowZoneHex(zone);
}

void MapEditing::EditZone() {
    Session& session = window_.Client().session();
    int32_t zone = 0;
    Guarded(session, [&] { zone = GetLocationZone(session.db(), window_.MapX(), window_.MapY()); });
    // A hex without a zone opens no dialog.
    if (zone < 1) return;
    {
        frmZoneEdit dialog(window_.Client(), zone, &window_);
        dialog.exec();
    }
    window_.DoZoom();
}

void MapEditing::RepopulateZones() {
    Session& session = window_.Client().session();
    if (!session.ui().AskYesNo("Repopulate all zones. Are you sure?", "")) return;
    // Guarded also clears the busy pointer on a Fault, so clearing it again afterwards does no
    // harm.
    session.ui().SetBusy(true);
    const bool done = Guarded(session, [&] { RepopulateAllZones(session.db(), session.random()); });
    session.ui().SetBusy(false);
    if (done) session.ui().Message("All zones have been re-populated.", Icon::Information);
    window_.DoZoom();
}

void MapEditing::AllocateZoneHere() {
    Session& session = window_.Client().session();
    // With no kingdom chosen, the list is offered once. If nothing is picked there, the command is
    // abandoned.
    if (kingdom_ == 0) {
        session.ui().Message("Please select a kingdom first.", Icon::Warning, "Allocate Zone");
        SetActiveKingdom();
        if (kingdom_ == 0) return;
    }
    int32_t zone = 0;
    std::vector<HexPosition> hexes;
    if (!Guarded(session, [&] {
            zone = GetLocationZone(session.db(), window_.MapX(), window_.MapY());
            // A hex of no zone leaves the lambda normally. Guarded counts that as success, and the
            // empty hexes list only refreshes the zoom.
            if (zone == 0) return;
            AllocateZone(session.db(), session.random(), zone, kingdom_);
            hexes = ZoneHexList(session.db(), zone);
        }))
        return;
    // An allocated zone is outlined in its kingdom's colour, while a deallocated one is marked
    // white without an outline.
    MarkZoneHexes(hexes, map::KingdomColour(kingdom_), true);
}

void MapEditing::DeallocateZoneHere() {
    Session& session = window_.Client().session();
    int32_t zone = 0;
    std::vector<HexPosition> hexes;
    if (!Guarded(session, [&] {
            zone = GetLocationZone(session.db(), window_.MapX(), window_.MapY());
            if (zone == 0) return;
            DeallocateZone(session.db(), session.random(), zone);
            hexes = ZoneHexList(session.db(), zone);
        }))
        return;
    MarkZoneHexes(hexes, Qt::white, false);
}

// The hexes of a zone that changed hands, marked; the zoom panel shows the zone's new owner.
void MapEditing::MarkZoneHexes(const std::vector<HexPosition>& hexes, QColor colour, bool outline) {
    for (const HexPosition& hex : hexes)
        window_.Painter().MarkZoneHex(static_cast<int>(hex.x), static_cast<int>(hex.y), colour, outline);
    window_.DoZoom();
    window_.picMap()->update();
}

void MapEditing::SetActiveKingdom() {
    frmList dialog(window_.Client(), &window_);
    dialog.exec();
    // Picking nothing keeps the earlier kingdom rather than clearing it.
    if (dialog.Selected() != 0) kingdom_ = dialog.Selected();
}

void MapEditing::AutoZoneCommand() {
    Session& session = window_.Client().session();
    if (!session.ui().AskYesNo(
            "Zone creation can take several minutes and will remove any existing zones. Are you sure?",
            "Autozone"))
        return;
    ProgressStrip* progress = window_.picWindow()->Progress();
    progress->ShowProgress("Creating Zones...");
    // Starting at -1 lets the first report through: 0 - (-1) = 1 is at least 0.01. After 0.10 is
    // shown, 0.105 is skipped and 0.11 is shown.
    double shown = -1;
    const bool done = Guarded(session, [&] {
        AutoZone(session, [&](double fraction) {
            // The strip repaints at once: it is shown again only when it has grown by a percent.
            if (fraction - shown < 0.01) return;
            shown = fraction;
            progress->SetProgress(fraction);
        });
    });
    // The strip is hidden and the title reset whether or not Auto-Zone succeeded.
    progress->HideProgress();
    window_.setWindowTitle(QString::fromStdString(window_.MapCaption(0, 0)));
    if (!done) return;
    session.ui().Message("Zone Creation completed.", Icon::Information, "Auto-Zone");
    // The old zone keys name other zones now: nothing stays outlined, and the zoom panel shows the new zone.
    window_.SetHighlightedZone(0);
    window_.Painter().DrawBaseMap();
    Guarded(session, [&] { LoadMap(session); });
    window_.RedrawOverlays();
    window_.BuildMovementPlot();
    window_.DoZoom();
}

}  // namespace skar::client
