// The main window: the menus, the map window and the side panel area. The panels, the floating windows and
// most commands come from their own classes; this window loads the user's view, keeps the map's layers up
// to date and switches user or game (File > Logon).
//
// Later windows hook in through the menu actions (mnu), the side panel area (AddSidePanel) and the
// signals: LoggedOn after every logon, OverlaysRedrawn after RedrawOverlays (the movement plot and the
// toolbar), TransientCleared when the transient layer was emptied (the movement plot again).
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

#include "client/map/map_painter.h"

class QAction;
class QActionGroup;
class QMenu;
class QStackedWidget;

namespace skar::client {

class ClientSession;
class MapSurface;
class MapWindow;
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

// The side panels whose report turn the window keeps.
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

    // The interaction mode: 0 map editing, 1 normal, 3 zone editing.
    int16_t Mode() const { return mode_; }
    void SetMode(int16_t mode, bool relayout = true);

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

    // The side panel area (the unit, character and court panels).
    void AddSidePanel(QWidget* panel);
    QStackedWidget* SidePanels() const { return sidePanels_; }

    // Commands.
    void Logon();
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

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    void SetAllReportTurns();
    void FirstActivation();
    void AutoSave();

    ClientSession& client_;
    QPointer<frmSplash> splash_;
    map::MapPainter painter_;
    MainMenus menus_;
    MapWindow* picWindow_ = nullptr;
    QWidget* sideArea_ = nullptr;
    QStackedWidget* sidePanels_ = nullptr;
    QActionGroup* zoneChoices_ = nullptr;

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
