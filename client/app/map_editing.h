// The game master's editing of the map in the main window: map editing (Mode 0) with the terrain palette,
// painting hexes by clicking and dragging; zone editing (Mode 3) with the zone menu; Auto-Zone and Set
// Active Kingdom.
#pragma once

#include <QColor>
#include <QObject>

#include <cstdint>
#include <vector>

#include "core/rules/zones.h"

class QAction;
class QMenu;

namespace skar::client {

class frmMain;
class TerrainPalette;
struct MapClick;

// Which side of a hex (1 to 6) a point of its tile lies nearest, (gx, gy) from the tile's top left corner.
int HexSideAt(int gx, int gy);

class MapEditing : public QObject {
    Q_OBJECT

  public:
    // Connects and enables Administrator > Map, Auto-Zone, Edit Zones and Set Active Kingdom, puts the
    // palette into the main window's palette area and takes the clicks on the map in both editing modes.
    explicit MapEditing(frmMain& window);

    TerrainPalette* picTool() const { return palette_; }
    QMenu* mnuZone() const { return zoneMenu_; }
    QAction* mnuCaptureZone() const { return capture_; }
    QAction* mnuPasteZone() const { return paste_; }
    QAction* mnuInsertZone() const { return insert_; }
    QAction* mnuEditZone() const { return edit_; }
    QAction* mnuRepopulateZones() const { return repopulate_; }
    QAction* mnuAllocateZone() const { return allocate_; }
    QAction* mnuDeallocateZone() const { return deallocate_; }

    // The zone picked up by Capture Zone (the main window's highlighted zone), and the kingdom that
    // Allocate Zone gives zones to (0 until one is chosen).
    int32_t CapturedZone() const;
    int32_t AllocationKingdom() const { return kingdom_; }

    // A button pressed on the map, and the pointer moved over it with a button held, in either editing mode.
    void MapPressed(const MapClick& click);
    void MapDragged(const MapClick& click);

    void ToggleMapEditing();
    void ToggleZoneEditing();
    void AutoZoneCommand();
    void SetActiveKingdom();

  private:
    void Paint(const MapClick& click, bool dragging);
    void FinishPainting();
    void CaptureZone();
    void PasteZone();
    void InsertZoneHere();
    void EditZone();
    void RepopulateZones();
    void AllocateZoneHere();
    void DeallocateZoneHere();
    void ShowZoneHex(int32_t zone);
    void MarkZoneHexes(const std::vector<HexPosition>& hexes, QColor colour, bool outline);

    frmMain& window_;
    TerrainPalette* palette_;
    QMenu* zoneMenu_;
    QAction* capture_;
    QAction* paste_;
    QAction* insert_;
    QAction* edit_;
    QAction* repopulate_;
    QAction* allocate_;
    QAction* deallocate_;
    int32_t kingdom_ = 0;
    bool painted_ = false;
    int dragX_ = -1;
    int dragY_ = -1;
};

}  // namespace skar::client
