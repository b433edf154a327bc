// The main window: the menus, the tabs and side panels on the left, the map window on the right, and the
// three floating panels over them (toolbar, navigator, zoom panel). It loads the user's view, keeps the
// map's layers up to date, scrolls the map, plots the selected troop's route from map clicks, opens the
// order dialogs and switches user or game (File > Logon).
//
// Later windows hook in through the menu actions (mnu), the side panels (SetSidePanel, with the hooks of
// SidePanelWidget), the map popup menu (mnuMap) and the signals: LoggedOn after every logon,
// OverlaysRedrawn after RedrawOverlays, TransientCleared when the transient layer was emptied,
// MapPressedInEditing for a click on the map in map or zone editing, InfluenceZoneRequested for the map
// menu's "&Influence Zone...".
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

#include "client/app/route_steps.h"
#include "client/map/map_painter.h"
#include "client/map/movement_plot.h"
#include "client/windows/map_window.h"

class QAction;
class QActionGroup;
class QMenu;
class QStackedWidget;

namespace skar::client {

class ClientSession;
class FloatingPanel;
class MapMenu;
class NavigatorPanel;
class SidePanelWidget;
class TabStrip;
class ToolbarPanel;
class TrailMenu;
class ZoomPanel;
class frmSplash;

// The menu entries of the main window, by the names of their menus.
struct MainMenus {
    QMenu* mnuFile = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileLogon = nullptr;
    QAction* mnuFileLoadTurn = nullptr;
    QAction* mnuFileSaveTurn = nullptr;
    QAction* mnuFilePlayerDetails = nullptr;
    QAction* mnuFileOptimise = nullptr;
    QAction* mnuFileExit = nullptr;

    QMenu* mnuView = nullptr;
    QAction* mnuViewThrone = nullptr;
    QAction* mnuViewUnit = nullptr;
    QAction* mnuViewCharacter = nullptr;
    QAction* mnuViewZoom = nullptr;
    QAction* mnuViewNavigator = nullptr;
    QAction* mnuViewToolbar = nullptr;
    QAction* mnuViewFriends = nullptr;
    QAction* mnuViewEnemies = nullptr;
    QAction* mnuViewPlaceNames = nullptr;
    QAction* mnuViewTerritories = nullptr;
    QMenu* mnuViewZones = nullptr;
    QAction* mnuViewZonesAll = nullptr;
    QAction* mnuViewZonesNeutral = nullptr;
    QAction* mnuViewZonesOwn = nullptr;
    QAction* mnuViewGoToZone = nullptr;
    QAction* mnuViewRefreshMap = nullptr;
    QAction* mnuViewScores = nullptr;
    QAction* mnuViewOptions = nullptr;

    QMenu* mnuAdministrator = nullptr;
    QAction* mnuAdminRunTurn = nullptr;
    QAction* mnuAdminExport = nullptr;
    QAction* mnuAdminMap = nullptr;
    QAction* mnuAdminAutoZone = nullptr;
    QAction* mnuAdminEditZones = nullptr;
    QAction* mnuAdminSetActiveKingdom = nullptr;
    QAction* mnuAdminPlayer = nullptr;
    QAction* mnuAdminKingdom = nullptr;
    QAction* mnuAdminRace = nullptr;
    QAction* mnuAdminUnit = nullptr;
    QAction* mnuAdminCharacter = nullptr;
    QAction* mnuAdminProduceData = nullptr;
    QAction* mnuAdminGameOptions = nullptr;

    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpSearch = nullptr;
    QAction* mnuHelpWhatsThis = nullptr;
    QAction* mnuHelpGameData = nullptr;
    QAction* mnuHelpRaceData = nullptr;
    QAction* mnuHelpAbout = nullptr;
};

// The side panels, in the order of their tabs.
enum class SidePanel { Unit = 0, Character = 1, Court = 2 };

class frmMain : public QMainWindow {
    Q_OBJECT

  public:
    // Loads the window (the user's options, the map pictures, the global map); the splash window is
    // closed at the first activation.
    explicit frmMain(ClientSession& client, frmSplash* splash = nullptr);
    ~frmMain() override;

    ClientSession& Client() { return client_; }
    const MainMenus& mnu() const { return menus_; }

    // The interaction mode: 0 map editing, 1 normal, 3 zone editing. Map editing shows the palette area
    // below the map window (PaletteArea) and needs a wider window.
    int16_t Mode() const { return mode_; }
    void SetMode(int16_t mode, bool relayout = true);
    QWidget* PaletteArea() const { return paletteArea_; }

    // The map view.
    map::MapPainter& Painter() { return painter_; }
    MapWindow* picWindow() const { return picWindow_; }
    MapSurface* picMap() const;
    void LoadMapGraphics();
    void RedrawOverlays();
    // Outlines a zone on the transient layer; with clear the layer is emptied first (and the movement plot
    // redrawn by whoever listens to TransientCleared). The highlighted zone is outlined on every repaint.
    void HashZone(int32_t zone, bool clear);
    void SetHighlightedZone(int32_t zone) { highlightedZone_ = zone; }
    int32_t HighlightedZone() const { return highlightedZone_; }
    // When the map-info box is showing, HashZone draws nothing.
    void SetInfoBoxShowing(bool showing) { infoBoxShowing_ = showing; }
    const map::OverlayChoices& Overlays() const { return overlays_; }
    std::string MapCaption(int x, int y);

    // Display options of the logged-on user: read again from the preferences (the map's tooltip is cleared
    // when Map Tips is off).
    void ReadDisplayOptions();
    bool LargeRouteMarkers() const { return largeRouteMarkers_; }
    bool ScrollToSelectedTroop() const { return scrollToSelected_; }
    bool MapTips() const { return mapTips_; }
    bool TroopGraphics() const { return troopGraphics_; }
    int16_t ReportTurn(SidePanel panel) const { return reportTurn_[static_cast<size_t>(panel)]; }
    void SetReportTurn(SidePanel panel, int16_t turn) { reportTurn_[static_cast<size_t>(panel)] = turn; }
    // Every panel's report turn back to the current turn (at logon and after Load Turn).
    void SetAllReportTurns();

    // The side panels (unit, character, court). The window starts with plain panels; the real ones take
    // their place here.
    void SetSidePanel(SidePanel which, SidePanelWidget* panel);
    SidePanelWidget* Panel(SidePanel which) const { return panels_[static_cast<size_t>(which)]; }
    QStackedWidget* SidePanels() const { return sidePanels_; }
    TabStrip* Tabs() const { return tabs_; }
    SidePanel VisiblePanel() const { return visible_; }
    // A tab or View > Throne/Unit/Character: the edits of the panel being left are stored, the chosen
    // panel is shown and filled.
    void ShowSidePanel(SidePanel which);
    // Stores what the user edited in the visible panel (before a turn is saved, another user logs on or the
    // window closes).
    void StoreVisibleEdits();

    // The troop selected in each troop panel; the one of the visible panel is the selected troop, which
    // map clicks plot for (none while the court shows).
    SelectedTroop Selected() const;
    // The selected troop as the database has it now.
    SelectedTroop SelectedNow();
    const SelectedTroop& SelectedIn(SidePanel panel) const;
    // Records the troop a panel has selected (the panel shows it on the map itself).
    void SetSelectedTroop(const SelectedTroop& troop);
    // Selects a troop as a panel does: the selection frame, the map moved to it, the zoom panel and the
    // movement plot. A troop that no longer exists selects nothing.
    void SelectTroop(bool character, int32_t key);

    // The current hex (MapX, MapY): the hex last clicked or pointed at.
    int MapX() const { return mapX_; }
    int MapY() const { return mapY_; }
    void SetCurrentHex(int x, int y);

    // Navigation.
    void MoveMapTo(int x, int y);
    void DoZoom();
    ToolbarPanel* picToolbar() const { return toolbar_; }
    NavigatorPanel* picNavigator() const { return navigator_; }
    ZoomPanel* picZoom() const { return zoom_; }
    // View > Toolbar, Navigator, Zoom: flips the panel and stores its visibility.
    void ToggleFloatingPanel(FloatingPanel* panel);
    void UpdateToolbar();

    // Movement plotting.
    bool MovementMode() const { return movementMode_; }
    void SetMovementMode(bool movement);
    void AddMoveStep(int x, int y);
    void BuildMovementPlot();
    void DrawMovementPlot();
    const map::MovementPlot& Plot() const { return plot_; }
    MapMenu* mnuMap() const { return mapMenu_; }
    TrailMenu* mnuTrail() const { return trailMenu_; }
    void BuildStepMenu(int x, int y);
    void BuildTroopMenu(int x, int y);
    void CancelMovementFrom();
    void NameArea();
    void InfluenceZone();
    // The order dialog of the selected troop for one of its order sets.
    void OpenOrderDialog(int16_t orderType, int32_t key, int16_t mode);

    // Commands.
    void Logon();
    // After a logon or a new game: the user's options and panels, the map, and map editing off.
    void TakeUpLogon();
    void RefreshMap();
    void ToggleFriends();
    void ToggleEnemies();
    void TogglePlaceNames();
    void ToggleTerritories();
    void ChooseZoneView(map::ZoneView view);

  signals:
    void LoggedOn();
    void OverlaysRedrawn();
    void TransientCleared();
    // A mouse button pressed on the map in map editing (Mode 0) or zone editing (Mode 3).
    void MapPressedInEditing(const skar::client::MapClick& click);
    // "&Influence Zone..." for a zone of the map.
    void InfluenceZoneRequested(int32_t zone);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenus();
    void BuildLayout();
    void BuildFloatingPanels();
    void ConnectMap();
    void ApplyPanelPreferences();
    void FirstActivation();
    void AutoSave();
    void MapPressed(const MapClick& click);
    void ShowHexInfo(const MapClick& click);
    void ToolbarPressed(int button, QPoint where);
    void ToolbarClicked(int button);
    void StepChosen(int32_t tag);
    void OrdersChosen();
    void TroopChosen(int32_t tag);
    void TrailLengthChosen(int steps);
    bool ScrollByKey(int key, Qt::KeyboardModifiers modifiers);
    void TriggerIfEnabled(QAction* action);

    ClientSession& client_;
    QPointer<frmSplash> splash_;
    map::MapPainter painter_;
    MainMenus menus_;
    MapWindow* picWindow_ = nullptr;
    QWidget* sideArea_ = nullptr;
    TabStrip* tabs_ = nullptr;
    QStackedWidget* sidePanels_ = nullptr;
    std::array<SidePanelWidget*, 3> panels_{};
    SidePanel visible_ = SidePanel::Unit;
    QWidget* paletteArea_ = nullptr;
    ToolbarPanel* toolbar_ = nullptr;
    NavigatorPanel* navigator_ = nullptr;
    ZoomPanel* zoom_ = nullptr;
    MapMenu* mapMenu_ = nullptr;
    TrailMenu* trailMenu_ = nullptr;
    int16_t trailPreference_ = 0;
    QActionGroup* zoneChoices_ = nullptr;

    SelectedTroop selectedUnit_;
    SelectedTroop selectedCharacter_{true};
    int mapX_ = 0;
    int mapY_ = 0;
    bool movementMode_ = false;
    map::MovementPlot plot_;

    int16_t mode_ = 1;
    bool firstActivation_ = true;
    std::array<int16_t, 3> reportTurn_{};
    bool largeRouteMarkers_ = false;
    bool scrollToSelected_ = true;
    bool mapTips_ = true;
    bool troopGraphics_ = false;
    map::OverlayChoices overlays_;
    int32_t highlightedZone_ = 0;
    bool infoBoxShowing_ = false;
};

}  // namespace skar::client
