/*
 * The main game window: menus, a tab strip over three stacked side panels, the map window with a
 * terrain palette area for map editing, and three floating panels (toolbar, navigator, zoom). Map
 * presses set the current hex (mapX_, mapY_) and then either add a move step or show hex
 * information, and right-clicks build the step and troop menus for that hex. The painter's
 * transient layer holds the movement plot and the highlighted zone's outline: BuildMovementPlot
 * clears it and rebuilds plot_ from the database, and every clear is followed by a redraw of the
 * plot. Each kind of troop has its own selection (selectedUnit_, selectedCharacter_), and visible_
 * decides which of them counts. Floating panel positions and visibility persist as preferences in
 * twips, and Logon hands over to TakeUpLogon, which reloads options and the map and clears both
 * selections.
 */
#include "client/windows/frm_main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstdlib>

#include "client/app/client_session.h"
#include "client/app/game_commands.h"
#include "client/app/help.h"
#include "client/app/map_editing.h"
#include "client/app/map_info.h"
#include "client/app/order_sets.h"
#include "client/app/panel_commands.h"
#include "client/app/reference_commands.h"
#include "client/windows/frm_character_order.h"
#include "client/windows/frm_password.h"
#include "client/windows/frm_splash.h"
#include "client/windows/frm_unit_order.h"
#include "client/windows/map_menu.h"
#include "client/windows/navigator_panel.h"
#include "client/windows/side_panel.h"
#include "client/windows/tab_strip.h"
#include "client/windows/terrain_palette.h"
#include "client/windows/toolbar_panel.h"
#include "client/windows/trail_menu.h"
#include "client/windows/zoom_panel.h"
#include "core/common/errors.h"
#include "core/database/db.h"
#include "core/database/preferences.h"
#include "core/database/session.h"
#include "core/rules/lookups.h"
#include "core/rules/map.h"
#include "core/rules/plotting.h"

namespace skar::client {

namespace {

// Fixed width of the side area. It is also part of the least width in map editing.
constexpr int kSidePanelWidth = 304;
// Panel positions are stored in twips, 15 to the pixel.
constexpr int kTwipsPerPixel = 15;
// The least window: wide enough for the map window, wider in map editing to show the palette.
constexpr int kMinimumWidth = 467;
// In map editing the whole palette fits below the map window, beside the side panels.
constexpr int kMinimumEditingWidth = kSidePanelWidth + TerrainPalette::kTiles * TerrainPalette::kPitch;
constexpr int kMinimumHeight = 480;

// Runs one step of a procedure that goes on when a step fails.
template <class F>
void Tolerant(F&& step) {
    // Only Fault is caught; any other exception still reaches the caller.
    try {
        step();
    } catch (const Fault&) {
    }
}

// An empty shortcut leaves the action without one. Checkable entries flip their own check mark
// when triggered.
QAction* AddEntry(QMenu* menu, const QString& text, const QKeySequence& shortcut = {},
                  bool checkable = false) {
    QAction* action = menu->addAction(text);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    action->setCheckable(checkable);
    return action;
}

// An entry whose command another window provides; disabled until it is connected.
QAction* AddLater(QMenu* menu, const QString& text, const QKeySequence& shortcut = {},
                  bool checkable = false) {
    QAction* action = AddEntry(menu, text, shortcut, checkable);
    action->setEnabled(false);
    return action;
}

}  // namespace

// The order matters: BuildMenus fills menus_ before BuildFloatingPanels connects to its actions.
// BuildLayout creates picWindow_ and the central widget, which the floating panels are parented to
// and which ConnectMap reaches through picMap().
frmMain::frmMain(ClientSession& client, frmSplash* splash)
    : client_(client), splash_(splash), painter_(client.session()) {
    setObjectName(QStringLiteral("frmMain"));
    BuildMenus();
    BuildLayout();
    BuildFloatingPanels();
    ConnectMap();
    new MapEditing(*this);  // Administrator > Map, Auto-Zone, Edit Zones and Set Active Kingdom
    InstallSidePanels(*this);

    // Loading: every step runs on even when an earlier one failed.
    auto step = [](auto&& work) {
        try {
            work();
        } catch (const std::exception&) {
        }
    };
    // Reads the display flags before the map is loaded; mapTips_ governs the hover tooltip set up
    // in ConnectMap.
    step([&] { ReadDisplayOptions(); });
    step([&] { LoadMapGraphics(); });
    step([&] { LoadMap(client_.session()); });
    step([&] {
        // The backdrop is tiled over the window's background and the side panels.
        QWidget* central = centralWidget();
        QPalette palette = central->palette();
        palette.setBrush(QPalette::Window,
                         QBrush(QPixmap::fromImage(map::MapArtwork::Standard().Backdrop())));
        central->setPalette(palette);
        central->setAutoFillBackground(true);
    });
    // setChecked does not emit triggered, so the check marks here only mirror overlays_ and do not
    // run the toggle handlers.
    step([&] {
        overlays_.friends = true;
        overlays_.enemies = true;
        menus_.mnuViewFriends->setChecked(true);
        menus_.mnuViewEnemies->setChecked(true);
    });
    // SetMode follows the resize, so the least size and the palette's visibility for the starting
    // mode_ take effect at once.
    resize(1000, 700);
    SetMode(mode_);
    // The central widget is not yet visible here, so ApplyPanelPreferences skips KeepInside. The
    // first resize event on the central widget brings the panels inside later.
    step([&] {
        navigator_->Refresh();
        ApplyPanelPreferences();
    });
    // Ctrl and Alt with the arrow keys scroll the map wherever the focus is.
    qApp->installEventFilter(this);
}

void frmMain::BuildLayout() {
    // The window: the tabs over the side panels on the left, the map window (with the palette area of
    // map editing below it) on the right.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("picBackground"));
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sideArea_ = new QWidget(central);
    sideArea_->setObjectName(QStringLiteral("picSide"));
    // The side area never stretches; the map column takes all spare width through its stretch of
    // 1.
    sideArea_->setFixedWidth(kSidePanelWidth);
    auto* sideLayout = new QVBoxLayout(sideArea_);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    tabs_ = new TabStrip(sideArea_);
    sideLayout->addWidget(tabs_);
    sidePanels_ = new QStackedWidget(sideArea_);
    sideLayout->addWidget(sidePanels_, 1);
    // The names follow SidePanel order (Unit, Character, Court). The same index i is used as the
    // stack index and the panels_ slot, so the enum cast in SetSidePanel and Panel lines up.
    static const char* const kPanelNames[] = {"picUnit", "picCharacter", "picCourt"};
    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new SidePanelWidget(sidePanels_);
        panels_[i]->setObjectName(QString::fromLatin1(kPanelNames[i]));
        sidePanels_->addWidget(panels_[i]);
    }
    layout->addWidget(sideArea_);

    auto* mapColumn = new QWidget(central);
    auto* mapLayout = new QVBoxLayout(mapColumn);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->setSpacing(0);
    picWindow_ = new MapWindow(painter_, mapColumn);
    mapLayout->addWidget(picWindow_, 1);
    paletteArea_ = new QWidget(mapColumn);
    paletteArea_->setObjectName(QStringLiteral("picToolArea"));
    // The palette strip is as high as a tab. It stays hidden until SetMode(0) shows it.
    paletteArea_->setFixedHeight(TabStrip::kTabHeight);
    paletteArea_->hide();
    mapLayout->addWidget(paletteArea_);
    layout->addWidget(mapColumn, 1);
    setCentralWidget(central);
    // Lets eventFilter see the central widget's resizes and pull floating panels back inside.
    central->installEventFilter(this);
    // The painter reports loading progress through the map window.
    painter_.SetProgressReporter(picWindow_->Progress());

    // The tab index is cast straight to SidePanel, so the strip's tabs must be in enum order.
    connect(tabs_, &TabStrip::TabClicked, this,
            [this](int tab) { ShowSidePanel(static_cast<SidePanel>(tab)); });
}

// The three floating panels are children of the central widget, so their x and y are in its
// coordinates. Their View menu entries, disabled by AddLater, are enabled here. The same panel,
// action and preference triples appear in ApplyPanelPreferences.
void frmMain::BuildFloatingPanels() {
    QWidget* central = centralWidget();
    zoom_ = new ZoomPanel(client_.session(), painter_, central);
    navigator_ = new NavigatorPanel(painter_, *picWindow_, central);
    toolbar_ = new ToolbarPanel(central);
    mapMenu_ = new MapMenu(this);
    trailMenu_ = new TrailMenu(this);

    const MainMenus& m = menus_;
    for (auto [panel, action, visible, top, left] :
         {std::tuple{static_cast<FloatingPanel*>(toolbar_), m.mnuViewToolbar, pref::kToolbarVisible,
                     pref::kToolbarTop, pref::kToolbarLeft},
          std::tuple{static_cast<FloatingPanel*>(navigator_), m.mnuViewNavigator, pref::kNavigatorVisible,
                     pref::kNavigatorTop, pref::kNavigatorLeft},
          std::tuple{static_cast<FloatingPanel*>(zoom_), m.mnuViewZoom, pref::kZoomVisible, pref::kZoomTop,
                     pref::kZoomLeft}}) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, panel] { ToggleFloatingPanel(panel); });
        // Positions are saved in twips: a drop at x = 100 pixels stores 1500. Both saves share one
        // Tolerant, so if the first fails the second is skipped.
        connect(panel, &FloatingPanel::Dropped, this, [this, panel, top, left] {
            Tolerant([&] {
                SavePreference(client_.session(), top, panel->y() * kTwipsPerPixel);
                SavePreference(client_.session(), left, panel->x() * kTwipsPerPixel);
            });
        });
        // The panel has already hidden itself, so only the check mark and the stored visibility
        // follow.
        connect(panel, &FloatingPanel::HiddenByUser, this, [this, action, visible] {
            action->setChecked(false);
            Tolerant([&] { SavePreference(client_.session(), visible, false); });
        });
    }

    connect(toolbar_, &ToolbarPanel::ButtonPressed, this, &frmMain::ToolbarPressed);
    connect(toolbar_, &ToolbarPanel::ButtonClicked, this, &frmMain::ToolbarClicked);
    // Releasing the navigator hands keyboard focus back to the visible side panel's list.
    connect(navigator_, &NavigatorPanel::Released, this, [this] { Panel(visible_)->FocusList(); });
    // Every overlay redraw refreshes the toolbar lamps.
    connect(this, &frmMain::OverlaysRedrawn, this, &frmMain::UpdateToolbar);

    connect(mapMenu_->mnuNameArea(), &QAction::triggered, this, &frmMain::NameArea);
    connect(mapMenu_->mnuInfluenceZone(), &QAction::triggered, this, &frmMain::InfluenceZone);
    connect(mapMenu_->mnuOrdersDialog(), &QAction::triggered, this, &frmMain::OrdersChosen);
    connect(mapMenu_->mnuCancelMovement(), &QAction::triggered, this, &frmMain::CancelMovementFrom);
    connect(mapMenu_->mnuInfoMode(), &QAction::triggered, this, [this] { SetMovementMode(false); });
    connect(mapMenu_->mnuMovementMode(), &QAction::triggered, this, [this] { SetMovementMode(true); });
    connect(mapMenu_, &MapMenu::StepChosen, this, &frmMain::StepChosen);
    connect(mapMenu_, &MapMenu::TroopChosen, this, &frmMain::TroopChosen);
    connect(trailMenu_, &TrailMenu::LengthChosen, this, &frmMain::TrailLengthChosen);
    // The options dialog opens only if its entry has been connected. The plot is then rebuilt with
    // whatever lengths are now stored.
    connect(trailMenu_, &TrailMenu::OtherChosen, this, [this] {
        TriggerIfEnabled(menus_.mnuViewOptions);
        painter_.ClearTransient();
        BuildMovementPlot();
    });
}

void frmMain::ConnectMap() {
    MapSurface* map = picMap();
    // Hovering moves the current hex, so commands taken from the map menu act on the hex last
    // hovered or pressed. The tooltip reads like "12-7 " while map tips are on.
    connect(map, &MapSurface::HexHovered, this, [this](int x, int y) {
        setWindowTitle(QString::fromStdString(MapCaption(x, y)));
        mapX_ = x;
        mapY_ = y;
        if (mapTips_)
            picMap()->setToolTip(QString::number(x) + QStringLiteral("-") + QString::number(y) +
                                 QStringLiteral(" "));
    });
    connect(map, &MapSurface::HexPressed, this, &frmMain::MapPressed);
    // Clearing the flag lets HashZone draw again; it does nothing while the info box shows.
    connect(map, &MapSurface::MapReleased, this, [this] {
        picWindow_->HideInfoBox();
        SetInfoBoxShowing(false);
    });
    // Centres on the current hex, which is the one last hovered.
    connect(map, &MapSurface::HexDoubleClicked, this, [this] { MoveMapTo(mapX_, mapY_); });
    // The zone outline is drawn again without clearing the layer. Administrators get no movement
    // plot redraw.
    connect(map, &MapSurface::Repainting, this, [this] {
        // While the map glides, repaints show the surface as it is.
        if (picWindow_->Gliding()) return;
        HashZone(highlightedZone_, false);
        if (!client_.session().IsAdministrator()) DrawMovementPlot();
    });
    // A cleared transient layer has lost the plot, so plot_ redraws it from its stored segments.
    connect(this, &frmMain::TransientCleared, this, &frmMain::DrawMovementPlot);
}

frmMain::~frmMain() = default;

MapSurface* frmMain::picMap() const {
    return picWindow_->picMap();
}

// Entries made with AddLater stay disabled until something connects them. The entries connected in
// this method are made with AddEntry, apart from the three side-panel entries, which are enabled
// in the loop below.
void frmMain::BuildMenus() {
    MainMenus& m = menus_;
    QMenuBar* bar = menuBar();

    m.mnuFile = bar->addMenu(QStringLiteral("&File"));
    m.mnuFileNew = AddLater(m.mnuFile, QStringLiteral("&New..."));
    m.mnuFileLogon = AddEntry(m.mnuFile, QStringLiteral("&Logon..."), QKeySequence(QStringLiteral("Ctrl+L")));
    m.mnuFile->addSeparator();
    m.mnuFileLoadTurn = AddLater(m.mnuFile, QStringLiteral("&Load Turn..."));
    m.mnuFileSaveTurn =
        AddEntry(m.mnuFile, QStringLiteral("&Save Turn..."), QKeySequence(QStringLiteral("Ctrl+S")));
    m.mnuFile->addSeparator();
    m.mnuFilePlayerDetails = AddLater(m.mnuFile, QStringLiteral("&Player Details..."));
    m.mnuFileOptimise = AddLater(m.mnuFile, QStringLiteral("Optimise && &Backup Data..."));
    m.mnuFile->addSeparator();
    m.mnuFileExit = AddEntry(m.mnuFile, QStringLiteral("E&xit"));

    m.mnuView = bar->addMenu(QStringLiteral("&View"));
    m.mnuViewThrone =
        AddLater(m.mnuView, QStringLiteral("&Throne..."), QKeySequence(QStringLiteral("Ctrl+T")));
    m.mnuViewUnit = AddLater(m.mnuView, QStringLiteral("&Unit"), QKeySequence(QStringLiteral("Ctrl+U")));
    m.mnuViewCharacter =
        AddLater(m.mnuView, QStringLiteral("&Character"), QKeySequence(QStringLiteral("Ctrl+C")));
    m.mnuView->addSeparator();
    m.mnuViewZoom = AddLater(m.mnuView, QStringLiteral("Zoo&m"), {}, true);
    m.mnuViewNavigator = AddLater(m.mnuView, QStringLiteral("&Navigator"), {}, true);
    m.mnuViewToolbar = AddLater(m.mnuView, QStringLiteral("Tool&bar"), {}, true);
    m.mnuView->addSeparator();
    m.mnuViewFriends = AddEntry(m.mnuView, QStringLiteral("&Freinds"), {}, true);
    m.mnuViewEnemies = AddEntry(m.mnuView, QStringLiteral("&Enemies"), {}, true);
    m.mnuViewPlaceNames = AddEntry(m.mnuView, QStringLiteral("&Place Names"), {}, true);
    m.mnuViewTerritories = AddEntry(m.mnuView, QStringLiteral("Terr&itories"), {}, true);
    m.mnuViewZones = m.mnuView->addMenu(QStringLiteral("&Zones"));
    m.mnuViewZonesAll = AddEntry(m.mnuViewZones, QStringLiteral("&All"), {}, true);
    m.mnuViewZonesNeutral = AddEntry(m.mnuViewZones, QStringLiteral("&Neutral"), {}, true);
    m.mnuViewZonesOwn = AddEntry(m.mnuViewZones, QStringLiteral("&Own"), {}, true);
    m.mnuView->addSeparator();
    m.mnuViewGoToZone = AddLater(m.mnuView, QStringLiteral("&Go To Zone..."));
    m.mnuViewRefreshMap = AddEntry(m.mnuView, QStringLiteral("&Refresh Map"));
    m.mnuView->addSeparator();
    m.mnuViewScores = AddLater(m.mnuView, QStringLiteral("&Scores..."));
    m.mnuViewOptions = AddLater(m.mnuView, QStringLiteral("&Options..."));

    // The menu keeps the spelling its players have always seen.
    m.mnuAdministrator = bar->addMenu(QStringLiteral("&Adminstrator"));
    m.mnuAdminRunTurn = AddLater(m.mnuAdministrator, QStringLiteral("&Run Turn..."));
    m.mnuAdminExport = AddLater(m.mnuAdministrator, QStringLiteral("E&xport"));
    m.mnuAdministrator->addSeparator();
    m.mnuAdminMap = AddLater(m.mnuAdministrator, QStringLiteral("&Map"), {}, true);
    m.mnuAdminAutoZone = AddLater(m.mnuAdministrator, QStringLiteral("&Auto-Zone"));
    m.mnuAdminEditZones = AddLater(m.mnuAdministrator, QStringLiteral("&Edit Zones"), {}, true);
    m.mnuAdminSetActiveKingdom = AddLater(m.mnuAdministrator, QStringLiteral("&Set Active Kingdom..."));
    m.mnuAdministrator->addSeparator();
    m.mnuAdminPlayer = AddLater(m.mnuAdministrator, QStringLiteral("&Player..."));
    m.mnuAdminKingdom = AddLater(m.mnuAdministrator, QStringLiteral("&Kingdom..."));
    m.mnuAdminRace = AddLater(m.mnuAdministrator, QStringLiteral("&Race..."));
    m.mnuAdminUnit = AddLater(m.mnuAdministrator, QStringLiteral("&Unit..."));
    m.mnuAdminCharacter = AddLater(m.mnuAdministrator, QStringLiteral("&Character..."));
    m.mnuAdministrator->addSeparator();
    m.mnuAdminProduceData = AddLater(m.mnuAdministrator, QStringLiteral("Produce &Data"));
    m.mnuAdminGameOptions = AddLater(m.mnuAdministrator, QStringLiteral("Game &Options..."));

    m.mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    m.mnuHelpContents = AddLater(m.mnuHelp, QStringLiteral("&Contents..."));
    m.mnuHelpSearch = AddLater(m.mnuHelp, QStringLiteral("&Search Help For..."));
    m.mnuHelpWhatsThis = AddLater(m.mnuHelp, QStringLiteral("&What's This..."));
    m.mnuHelp->addSeparator();
    m.mnuHelpGameData = AddLater(m.mnuHelp, QStringLiteral("&Game Data..."));
    m.mnuHelpRaceData = AddLater(m.mnuHelp, QStringLiteral("&Race Data..."));
    m.mnuHelp->addSeparator();
    m.mnuHelpAbout = AddLater(m.mnuHelp, QStringLiteral("&About..."));

    connect(m.mnuFileLogon, &QAction::triggered, this, &frmMain::Logon);
    // The visible panel's edits are stored first, so the confirmation and the saved turn include
    // them.
    connect(m.mnuFileSaveTurn, &QAction::triggered, this, [this] {
        StoreVisibleEdits();
        if (ConfirmOrdersBeforeSaving(client_.session())) SaveTurn(client_.session());
    });
    connect(m.mnuFileExit, &QAction::triggered, this, &QWidget::close);
    connect(m.mnuViewFriends, &QAction::triggered, this, &frmMain::ToggleFriends);
    connect(m.mnuViewEnemies, &QAction::triggered, this, &frmMain::ToggleEnemies);
    connect(m.mnuViewPlaceNames, &QAction::triggered, this, &frmMain::TogglePlaceNames);
    connect(m.mnuViewTerritories, &QAction::triggered, this, &frmMain::ToggleTerritories);
    connect(m.mnuViewZonesAll, &QAction::triggered, this, [this] { ChooseZoneView(map::ZoneView::All); });
    connect(m.mnuViewZonesNeutral, &QAction::triggered, this,
            [this] { ChooseZoneView(map::ZoneView::Neutral); });
    connect(m.mnuViewZonesOwn, &QAction::triggered, this, [this] { ChooseZoneView(map::ZoneView::Own); });
    connect(m.mnuViewRefreshMap, &QAction::triggered, this, &frmMain::RefreshMap);
    // Throne shows the Court panel.
    for (auto [action, panel] : {std::pair{m.mnuViewUnit, SidePanel::Unit},
                                 {m.mnuViewCharacter, SidePanel::Character},
                                 {m.mnuViewThrone, SidePanel::Court}}) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, panel] { ShowSidePanel(panel); });
    }
    // Both calls take the whole window and connect the record, reference and game commands to the
    // menu entries.
    ConnectRecordAndReferenceCommands(*this);
    ConnectGameCommands(*this);
}

// Mode 0 is map editing. MapPressed treats 1 as play and every other mode as editing. In mode 0
// the least width is kSidePanelWidth plus the palette's tiles times its pitch. With relayout false
// the layout is left to settle on its own.
void frmMain::SetMode(int16_t mode, bool relayout) {
    mode_ = mode;
    // Map editing shows the terrain palette below the map window, and the window must be wide enough for it.
    paletteArea_->setVisible(mode == 0);
    setMinimumSize(mode == 0 ? kMinimumEditingWidth : kMinimumWidth, kMinimumHeight);
    if (relayout) centralWidget()->layout()->activate();
}

void frmMain::ReadDisplayOptions() {
    Session& session = client_.session();
    largeRouteMarkers_ = GetPreference(session, pref::kLargeRouteMarkers).AsBool();
    scrollToSelected_ = GetPreference(session, pref::kScrollToSelected).AsBool();
    mapTips_ = GetPreference(session, pref::kMapTips).AsBool();
    troopGraphics_ = GetPreference(session, pref::kTroopGraphics).AsBool();
    // The hover handler sets the tooltip only while tips are on, so turning them off must clear
    // the one already shown.
    if (!mapTips_) picMap()->setToolTip(QString());
}

// Stored positions are in twips and integer division truncates: a stored left of 4507 places the
// panel at x = 300. Each panel runs in its own Tolerant, so a bad preference affects that panel
// only.
void frmMain::ApplyPanelPreferences() {
    Session& session = client_.session();
    const MainMenus& m = menus_;
    for (auto [panel, action, visible, top, left] :
         {std::tuple{static_cast<FloatingPanel*>(toolbar_), m.mnuViewToolbar, pref::kToolbarVisible,
                     pref::kToolbarTop, pref::kToolbarLeft},
          std::tuple{static_cast<FloatingPanel*>(navigator_), m.mnuViewNavigator, pref::kNavigatorVisible,
                     pref::kNavigatorTop, pref::kNavigatorLeft},
          std::tuple{static_cast<FloatingPanel*>(zoom_), m.mnuViewZoom, pref::kZoomVisible, pref::kZoomTop,
                     pref::kZoomLeft}}) {
        Tolerant([&] {
            panel->move(GetPreference(session, left).AsInt() / kTwipsPerPixel,
                        GetPreference(session, top).AsInt() / kTwipsPerPixel);
            // Raised so the panel sits above the map window, its sibling in the central widget.
            panel->raise();
            const bool shown = GetPreference(session, visible).AsBool();
            panel->setVisible(shown);
            action->setChecked(shown);
            // Before the window is laid out the first time, its resize brings the panels inside.
            if (centralWidget()->isVisible()) panel->KeepInside();
        });
    }
}

// The action and the preference are chosen by comparing the panel with the three members, and
// anything that is neither toolbar_ nor navigator_ counts as the zoom panel.
void frmMain::ToggleFloatingPanel(FloatingPanel* panel) {
    const MainMenus& m = menus_;
    QAction* action = panel == toolbar_     ? m.mnuViewToolbar
                      : panel == navigator_ ? m.mnuViewNavigator
                                            : m.mnuViewZoom;
    const int16_t visible = panel == toolbar_     ? pref::kToolbarVisible
                            : panel == navigator_ ? pref::kNavigatorVisible
                                                  : pref::kZoomVisible;
    // A checkable entry has flipped its check mark already when it was triggered.
    const bool shown = !panel->isVisible();
    action->setChecked(shown);
    panel->setVisible(shown);
    if (shown) {
        panel->raise();
        // The window may have shrunk while the panel was hidden.
        panel->KeepInside();
    }
    Tolerant([&] { SavePreference(client_.session(), visible, shown); });
}

void frmMain::SetAllReportTurns() {
    int16_t turn = GameTurn(client_.session());
    // Every report turn becomes the current game turn.
    reportTurn_.fill(turn);
}

// Gives, for example, "Name - Turn 5 (12-7)". The turn comes from the painter's view, not from the
// session.
std::string frmMain::MapCaption(int x, int y) {
    return client_.session().GameName() + " - Turn " + std::to_string(painter_.View().turn) + " (" +
           std::to_string(x) + "-" + std::to_string(y) + ")";
}

// Options and viewpoint are set before the graphics load, since loading draws with them.
// RedrawOverlays at the end also resets the caption and the administrator menu.
void frmMain::LoadMapGraphics() {
    Session& session = client_.session();
    painter_.SetOptions(map::MapOptions::FromPreferences(session));
    painter_.SetViewpoint(map::Viewpoint::FromSession(session));
    picMap()->HideSelectionFrame();
    painter_.LoadMapGraphics();
    picMap()->Resize();
    if (navigator_) navigator_->Refresh();
    RedrawOverlays();
}

void frmMain::RedrawOverlays() {
    Session& session = client_.session();
    // The viewpoint is taken from the session again on each redraw, so a logon or loaded turn
    // shows at once.
    painter_.SetViewpoint(map::Viewpoint::FromSession(session));
    setWindowTitle(QString::fromStdString(MapCaption(0, 0)));
    painter_.RedrawOverlays(overlays_);
    // The Administrator menu shows only for an administrator.
    menus_.mnuAdministrator->menuAction()->setVisible(session.IsAdministrator());
    emit OverlaysRedrawn();
    picMap()->update();
}

// Does nothing for zone 0 or below and while the info box is up. With clear the layer is wiped
// first, and TransientCleared redraws the plot before the outline goes on top.
void frmMain::HashZone(int32_t zone, bool clear) {
    if (zone <= 0 || infoBoxShowing_) return;
    if (clear) {
        painter_.ClearTransient();
        emit TransientCleared();
    }
    painter_.OutlineZone(zone);
}

// The new panel is inserted at the SidePanel index while the old one is still there, which pushes
// the old one to the next index. Removing the old one then restores the enum order. The old widget
// is deleted later, and the new panel becomes current only if the old one was showing.
void frmMain::SetSidePanel(SidePanel which, SidePanelWidget* panel) {
    SidePanelWidget*& slot = panels_[static_cast<size_t>(which)];
    const bool showing = sidePanels_->currentWidget() == slot;
    sidePanels_->insertWidget(static_cast<int>(which), panel);
    sidePanels_->removeWidget(slot);
    slot->deleteLater();
    slot = panel;
    if (showing) sidePanels_->setCurrentWidget(panel);
}

void frmMain::StoreVisibleEdits() {
    // Fails quietly if the panel cannot store its edits, so the switch or save that follows still
    // happens.
    Tolerant([&] { Panel(visible_)->StoreEdits(); });
}

// The panel is filled after it becomes current. The Court panel has no troop, so it leaves the
// selection frame as it was, while a unit or character panel with nothing selected hides it.
void frmMain::ShowSidePanel(SidePanel which) {
    // The edits of the panel being left are stored before another panel shows.
    StoreVisibleEdits();
    visible_ = which;
    tabs_->SetRaised(static_cast<int>(which));
    sidePanels_->setCurrentWidget(Panel(which));
    Tolerant([&] { Panel(which)->Fill(); });
    // Only the troop of the visible panel is plotted.
    const SelectedTroop troop = Selected();
    if (troop.Exists())
        picMap()->ShowSelectionFrame(troop.x, troop.y);
    else if (which != SidePanel::Court)
        picMap()->HideSelectionFrame();
    BuildMovementPlot();
}

// The Court panel, and any panel not listed, gives an empty troop.
SelectedTroop frmMain::Selected() const {
    switch (visible_) {
        case SidePanel::Unit:
            return selectedUnit_;
        case SidePanel::Character:
            return selectedCharacter_;
        default:
            return {};
    }
}

// Any panel other than Character gives the unit selection.
const SelectedTroop& frmMain::SelectedIn(SidePanel panel) const {
    return panel == SidePanel::Character ? selectedCharacter_ : selectedUnit_;
}

void frmMain::SetSelectedTroop(const SelectedTroop& troop) {
    (troop.character ? selectedCharacter_ : selectedUnit_) = troop;
}

// A failed read or a missing troop clears only that kind's selection, keeping its character flag,
// and rebuilds an empty plot. Otherwise the current hex is set before DoZoom because DoZoom reads
// mapX_ and mapY_.
void frmMain::SelectTroop(bool character, int32_t key) {
    std::optional<SelectedTroop> troop;
    Tolerant([&] { troop = ReadTroop(client_.session().db(), character, key); });
    if (!troop) {
        SelectedTroop none;
        none.character = character;
        SetSelectedTroop(none);
        picMap()->HideSelectionFrame();
        BuildMovementPlot();
        return;
    }
    SetSelectedTroop(*troop);
    picMap()->ShowSelectionFrame(troop->x, troop->y);
    SetCurrentHex(troop->x, troop->y);
    MoveMapTo(troop->x, troop->y);
    DoZoom();
    BuildMovementPlot();
}

void frmMain::SetCurrentHex(int x, int y) {
    mapX_ = x;
    mapY_ = y;
}

void frmMain::MoveMapTo(int x, int y) {
    // scrollToSelected_ is the preference read in ReadDisplayOptions.
    picWindow_->MoveMapTo(x, y, scrollToSelected_);
}

void frmMain::DoZoom() {
    zoom_->DoZoom(mapX_, mapY_);
}

void frmMain::UpdateToolbar() {
    // Lamps are indexed by the toolbutton constants; any button not set here shows off. The zones
    // lamp is lit for every zone view but Off, and exactly one of the movement and info lamps is
    // lit.
    std::array<bool, 12> lamps{};
    lamps[toolbutton::kAllies] = overlays_.friends;
    lamps[toolbutton::kEnemies] = overlays_.enemies;
    lamps[toolbutton::kTerritory] = overlays_.territories;
    lamps[toolbutton::kZones] = overlays_.zones != map::ZoneView::Off;
    lamps[toolbutton::kPlaceNames] = picMap()->PlaceNamesShown();
    lamps[toolbutton::kMovementMode] = movementMode_;
    lamps[toolbutton::kInfoMode] = !movementMode_;
    toolbar_->SetLamps(lamps);
}

void frmMain::TriggerIfEnabled(QAction* action) {
    // An entry made with AddLater and not yet connected is disabled, so nothing happens.
    if (action->isEnabled()) action->trigger();
}

// Pressing, not clicking, pops up these menus at the button. The trail button chosen decides which
// preference TrailLengthChosen stores.
void frmMain::ToolbarPressed(int button, QPoint where) {
    switch (button) {
        case toolbutton::kZones:
            menus_.mnuViewZones->popup(where);
            break;
        case toolbutton::kHistoryTrail:
        case toolbutton::kMovementPlot:
            trailPreference_ = button == toolbutton::kHistoryTrail ? pref::kTrailLength : pref::kPlotLength;
            trailMenu_->popup(where);
            break;
        default:
            break;
    }
}

void frmMain::ToolbarClicked(int button) {
    const MainMenus& m = menus_;
    if (button == toolbutton::kMovementMode || button == toolbutton::kInfoMode) {
        SetMovementMode(button == toolbutton::kMovementMode);
        return;
    }
    if (button == toolbutton::kHelp) {
        // As F1: the page of the part of the window that has the focus (the map's page when none has it).
        QWidget* focus = focusWidget();
        ShowHelp(HelpTopicOf(focus != nullptr ? focus : this));
        return;
    }
    // Every other button does what its menu entry does (an entry not yet connected does nothing).
    const std::pair<int, QAction*> entries[] = {
        {toolbutton::kAllies, m.mnuViewFriends},        {toolbutton::kEnemies, m.mnuViewEnemies},
        {toolbutton::kTerritory, m.mnuViewTerritories}, {toolbutton::kPlaceNames, m.mnuViewPlaceNames},
        {toolbutton::kLoadTurn, m.mnuFileLoadTurn},     {toolbutton::kSaveTurn, m.mnuFileSaveTurn}};
    for (auto [which, entry] : entries)
        if (which == button) TriggerIfEnabled(entry);
}

// Stored under the preference remembered when the trail button was pressed. The layer is cleared
// before the rebuild so shorter lengths leave no old segments.
void frmMain::TrailLengthChosen(int steps) {
    Tolerant([&] { SavePreference(client_.session(), trailPreference_, steps); });
    painter_.ClearTransient();
    BuildMovementPlot();
}

void frmMain::SetMovementMode(bool movement) {
    movementMode_ = movement;
    // The map menu shows the chosen mode, and the toolbar lamps follow.
    mapMenu_->ShowMode(movement);
    UpdateToolbar();
}

// Presses outside mode 1 go to the map-editing handlers.
void frmMain::MapPressed(const MapClick& click) {
    if (mode_ != 1) {
        emit MapPressedInEditing(click);
        return;
    }
    setWindowTitle(QString::fromStdString(MapCaption(click.x, click.y)));
    SetCurrentHex(click.x, click.y);
    DoZoom();
    // The step and troop menus are rebuilt for the pressed hex before they pop up.
    if (click.button == Qt::RightButton) {
        BuildStepMenu(mapX_, mapY_);
        BuildTroopMenu(mapX_, mapY_);
        mapMenu_->popup(picMap()->mapToGlobal(click.at));
        return;
    }
    // Every other button plots in Movement mode and shows what is known in Info mode; Shift swaps them.
    const bool movement = movementMode_ != click.modifiers.testFlag(Qt::ShiftModifier);
    if (movement)
        AddMoveStep(mapX_, mapY_);
    else
        ShowHexInfo(click);
}

// A click in the zone already highlighted leaves its outline alone. HashZone runs before
// SetInfoBoxShowing(true), since HashZone does nothing once the box is showing. A failed text read
// shows an empty box.
void frmMain::ShowHexInfo(const MapClick& click) {
    Session& session = client_.session();
    Tolerant([&] {
        const int32_t zone = GetLocationZone(session.db(), click.x, click.y);
        if (zone == highlightedZone_) return;
        highlightedZone_ = zone;
        if (zone > 0) {
            HashZone(zone, true);
        } else {
            // A hex outside every zone: the outline of the zone highlighted before goes.
            painter_.ClearTransient();
            emit TransientCleared();
        }
    });
    std::string text;
    Tolerant([&] { text = HexInfoText(session, click.x, click.y); });
    // The click point is mapped into the viewport's coordinates, where the info box is placed.
    picWindow_->ShowInfoBox(QString::fromStdString(ForDisplay(text)),
                            picMap()->mapTo(picWindow_->viewport(), click.at));
    SetInfoBoxShowing(true);
    picMap()->update();
}

// The step is written to the database first, and nothing is drawn if that fails. With a plot
// length of 5 and 5 segments drawn, a sixth step is stored but not drawn; a failed preference read
// leaves the length at 0, so nothing is drawn.
void frmMain::AddMoveStep(int x, int y) {
    const SelectedTroop troop = Selected();
    if (!troop.Exists()) return;
    Session& session = client_.session();
    bool added = false;
    Tolerant([&] { added = skar::AddMoveStep(session.db(), troop.character, troop.key, x, y); });
    if (!added) return;
    // The plot shows its first steps only; a step beyond them is stored but not drawn.
    int plotLength = 0;
    Tolerant([&] { plotLength = GetPreference(session, pref::kPlotLength).AsInt(); });
    if (plot_.PlotCount() < plotLength)
        plot_.AddPlotSegment(painter_.Transient(), x, y, map::kPlotColour, true);
    picMap()->update();
}

// If the troop cannot be read again, the selection as last stored is returned.
SelectedTroop frmMain::SelectedNow() {
    SelectedTroop troop = Selected();
    if (!troop.Exists()) return troop;
    Tolerant([&] {
        if (auto now = ReadTroop(client_.session().db(), troop.character, troop.key)) troop = *now;
    });
    return troop;
}

// If either preference fails, both lengths stay 0 and plot_ builds with nothing to show. The zone
// outline is drawn over the new plot without clearing it.
void frmMain::BuildMovementPlot() {
    Session& session = client_.session();
    // Where the troop stands now (a loaded turn may have moved it since it was selected).
    const SelectedTroop troop = SelectedNow();
    // The layer starts afresh, so that the route of a troop selected before never stays behind.
    painter_.ClearTransient();
    int trail = 0, plotted = 0;
    Tolerant([&] {
        trail = GetPreference(session, pref::kTrailLength).AsInt();
        plotted = GetPreference(session, pref::kPlotLength).AsInt();
    });
    plot_.Build(session.db(), {troop.character, troop.key, troop.x, troop.y}, trail, plotted,
                painter_.Transient());
    HashZone(highlightedZone_, false);
    picMap()->update();
}

void frmMain::DrawMovementPlot() {
    // No plot is drawn while the painter is busy drawing.
    if (painter_.Drawing()) return;
    plot_.Draw(painter_.Transient());
}

void frmMain::BuildStepMenu(int x, int y) {
    StepEntries steps;
    const SelectedTroop troop = Selected();
    // A failed read leaves steps empty. The menu is still told whether a troop is selected.
    Tolerant([&] {
        steps = BuildStepEntries(client_.session().db(), troop, x, y,
                                 GetPreference(client_.session(), pref::kShowOldOrders).AsBool());
    });
    mapMenu_->BuildStepMenu(steps, troop.Exists());
}

void frmMain::BuildTroopMenu(int x, int y) {
    mapMenu_->BuildTroopMenu(BuildTroopEntries(client_.session(), x, y));
}

// Mode 1 opens the orders for editing and mode 0 only shows them. After current orders are edited,
// the visible panel learns whether any are now given; a failed check reports none.
void frmMain::OpenOrderDialog(int16_t orderType, int32_t key, int16_t mode) {
    // The character's type and mana as they are now.
    const SelectedTroop troop = SelectedNow();
    if (!troop.Exists()) return;
    if (troop.character) {
        frmCharacterOrder dialog(client_.session(), this);
        dialog.SetKey(key);
        dialog.SetOrderType(orderType);
        dialog.SetCharacterType(troop.type);
        dialog.SetMana(troop.mana);
        dialog.SetMode(mode);
        dialog.exec();
    } else {
        frmUnitOrder dialog(client_.session(), this);
        dialog.SetKey(key);
        dialog.SetOrderType(orderType);
        dialog.SetMode(mode);
        dialog.exec();
    }
    if (orderType == ordertype::kCurrent) {
        bool active = false;
        Tolerant([&] { active = CurrentOrdersGiven(client_.session().db(), troop.character, troop.key); });
        Panel(visible_)->CurrentOrdersChanged(active);
    }
}

// Tag 0 means the troop's current orders. Any other tag is a step key whose sign gives the mode:
// 42 opens step 42 in mode 1, and -42 opens it in mode 0.
void frmMain::StepChosen(int32_t tag) {
    const SelectedTroop troop = Selected();
    if (tag == 0)
        OpenOrderDialog(ordertype::kCurrent, troop.key, 1);
    else
        OpenOrderDialog(ordertype::kStep, std::abs(tag), tag > 0 ? 1 : 0);
    // Rebuilt in case the dialog changed the route.
    BuildMovementPlot();
}

void frmMain::OrdersChosen() {
    const SelectedTroop troop = Selected();
    if (!troop.Exists()) return;
    // The menu was opened on the troop itself, so its current orders open.
    if (mapMenu_->OrdersOnTroop()) {
        OpenOrderDialog(ordertype::kCurrent, troop.key, 1);
        return;
    }
    std::optional<StepRow> step;
    Tolerant([&] { step = NewestStepAt(client_.session().db(), troop, mapX_, mapY_); });
    if (!step) return;
    // A step already walked is only shown.
    OpenOrderDialog(ordertype::kStep, step->key, step->turn == 0 ? 1 : 0);
    BuildMovementPlot();
}

// Steps are cancelled from the newest pending step at the current hex, after a yes or no question.
// The layer is cleared so cancelled steps do not linger.
void frmMain::CancelMovementFrom() {
    const SelectedTroop troop = Selected();
    if (!troop.Exists()) return;
    Session& session = client_.session();
    std::optional<int32_t> from;
    Tolerant([&] { from = NewestPendingStepAt(session.db(), troop, mapX_, mapY_); });
    if (!from) return;
    if (!session.ui().AskYesNo("Cancel orders from this point. Are you sure?", "Cancel Orders")) return;
    Tolerant([&] { CancelStepsFrom(session.db(), troop, *from); });
    painter_.ClearTransient();
    BuildMovementPlot();
}

// A negative tag is a character and a positive one a unit: -17 shows the Character panel and
// selects key 17. The panel is switched first so that Selected and the panel's list refer to the
// same kind.
void frmMain::TroopChosen(int32_t tag) {
    const SidePanel panel = tag < 0 ? SidePanel::Character : SidePanel::Unit;
    if (visible_ != panel) ShowSidePanel(panel);
    const int32_t key = std::abs(tag);
    // The panel selects it in its list; a panel without one leaves it to the window.
    if (!Panel(panel)->SelectTroop(key)) SelectTroop(tag < 0, key);
    mapMenu_->RemoveTroopEntries();
}

// The box is filled with the present name, or is empty when none can be read. Shown place names
// are rebuilt so the new name appears.
void frmMain::NameArea() {
    Session& session = client_.session();
    std::optional<std::string> present;
    Tolerant([&] { present = AreaName(session.db(), mapX_, mapY_); });
    bool ok = false;
    const QString answer = QInputDialog::getText(
        this,
        QStringLiteral("Name Area ") + QString::number(mapX_) + QStringLiteral(",") + QString::number(mapY_),
        QStringLiteral("Enter then name for this area."), QLineEdit::Normal,
        QString::fromStdString(present.value_or("")), &ok);
    // Cancel leaves the name as it is.
    if (!ok) return;
    Tolerant([&] { StoreAreaName(session.db(), mapX_, mapY_, answer.toStdString()); });
    if (picMap()->PlaceNamesShown()) picMap()->ShowPlaceNames(painter_.PlaceNameLabels());
}

void frmMain::InfluenceZone() {
    int32_t zone = 0;
    Tolerant([&] { zone = GetLocationZone(client_.session().db(), mapX_, mapY_); });
    // Zone 0, or a failed read, raises no request.
    if (zone >= 1) emit InfluenceZoneRequested(zone);
}

// Ctrl or Alt must be held, and only the four arrow keys scroll. Alt wins over Shift: Alt+Right
// moves a page, Ctrl+Shift+Right one pixel, Ctrl+Right one single step. The value is clamped to
// the bar's range, and true consumes the key.
bool frmMain::ScrollByKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier), alt = modifiers.testFlag(Qt::AltModifier),
               shift = modifiers.testFlag(Qt::ShiftModifier);
    if (!ctrl && !alt) return false;
    int dx = 0, dy = 0;
    switch (key) {
        case Qt::Key_Left:
            dx = -1;
            break;
        case Qt::Key_Right:
            dx = 1;
            break;
        case Qt::Key_Up:
            dy = -1;
            break;
        case Qt::Key_Down:
            dy = 1;
            break;
        default:
            return false;
    }
    QScrollBar* bar = dx != 0 ? picWindow_->horizontalScrollBar() : picWindow_->verticalScrollBar();
    // Ctrl: one hex; Ctrl and Shift: one pixel; with Alt: a window's width or height.
    const int step = alt ? bar->pageStep() : shift ? 1 : bar->singleStep();
    bar->setValue(std::clamp(bar->value() + (dx + dy) * step, 0, bar->maximum()));
    return true;
}

// Installed on the whole application. Key presses count only in widgets whose top-level window is
// this one, so dialogs keep their own arrow keys.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == this && ScrollByKey(key->key(), key->modifiers())) return true;
    } else if (watched == centralWidget() && event->type() == QEvent::Resize) {
        // Floating panels beyond the window's right or bottom edge come back inside.
        for (FloatingPanel* panel :
             {static_cast<FloatingPanel*>(toolbar_), static_cast<FloatingPanel*>(navigator_),
              static_cast<FloatingPanel*>(zoom_)})
            if (panel) panel->KeepInside();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::ToggleFriends() {
    overlays_.friends = !overlays_.friends;
    menus_.mnuViewFriends->setChecked(overlays_.friends);
    RedrawOverlays();
}

void frmMain::ToggleEnemies() {
    overlays_.enemies = !overlays_.enemies;
    menus_.mnuViewEnemies->setChecked(overlays_.enemies);
    RedrawOverlays();
}

void frmMain::TogglePlaceNames() {
    if (picMap()->PlaceNamesShown()) {
        picMap()->HidePlaceNames();
        menus_.mnuViewPlaceNames->setChecked(false);
    } else {
        picMap()->ShowPlaceNames(painter_.PlaceNameLabels());
        menus_.mnuViewPlaceNames->setChecked(true);
    }
    emit OverlaysRedrawn();
}

// Territories and zones exclude each other: switching territories either way turns the zone view
// off and clears all three zone check marks.
void frmMain::ToggleTerritories() {
    overlays_.territories = !overlays_.territories;
    overlays_.zones = map::ZoneView::Off;
    menus_.mnuViewTerritories->setChecked(overlays_.territories);
    for (QAction* choice : {menus_.mnuViewZonesAll, menus_.mnuViewZonesNeutral, menus_.mnuViewZonesOwn})
        choice->setChecked(false);
    RedrawOverlays();
}

// With All showing, choosing All gives Off and choosing Neutral gives Neutral. Either way
// territories go off.
void frmMain::ChooseZoneView(map::ZoneView view) {
    // Choosing the zone view that is showing switches the zone view off.
    overlays_.zones = overlays_.zones == view ? map::ZoneView::Off : view;
    overlays_.territories = false;
    menus_.mnuViewTerritories->setChecked(false);
    menus_.mnuViewZonesAll->setChecked(overlays_.zones == map::ZoneView::All);
    menus_.mnuViewZonesNeutral->setChecked(overlays_.zones == map::ZoneView::Neutral);
    menus_.mnuViewZonesOwn->setChecked(overlays_.zones == map::ZoneView::Own);
    RedrawOverlays();
}

// The base map and the navigator image are redrawn with fresh options. A failed update of the
// player's Refresh flag is ignored.
void frmMain::RefreshMap() {
    Session& session = client_.session();
    painter_.SetOptions(map::MapOptions::FromPreferences(session));
    picMap()->HideSelectionFrame();
    painter_.DrawBaseMap();
    painter_.DrawNavigator();
    try {
        // The player has now seen the changed map.
        session.db().Exec("UPDATE Player SET Refresh = FALSE WHERE PlayerKey = ?",
                          session.CurrentPlayerKey());
    } catch (const Fault&) {
    }
    picMap()->Resize();
    navigator_->Refresh();
    RedrawOverlays();
}

// Edits are always stored, but the turn is saved only when the auto-save preference is set. A
// failing preference read reaches the caller.
void frmMain::AutoSave() {
    StoreVisibleEdits();
    if (GetPreference(client_.session(), pref::kAutoSaveOnExit).AsBool()) SaveTurn(client_.session());
}

// The dialog is scoped so it is destroyed before TakeUpLogon, which runs whether or not a logon
// took place.
void frmMain::Logon() {
    AutoSave();
    {
        frmPassword dialog(client_, this);
        dialog.SetNewGameHandler([this] { return ShowNewGameDialog(client_, this); });
        dialog.exec();
    }
    TakeUpLogon();
}

// The game mode is restored without an immediate relayout. A checked Map entry is triggered once,
// which unchecks it and leaves map editing through its own handler.
void frmMain::TakeUpLogon() {
    ReadDisplayOptions();
    ApplyPanelPreferences();
    SetAllReportTurns();
    LoadMapGraphics();
    LoadMap(client_.session());
    SetMode(1, false);
    if (menus_.mnuAdminMap->isChecked()) menus_.mnuAdminMap->trigger();
    // Another user (or game) selects troops of his own.
    selectedUnit_ = {};
    selectedCharacter_ = {};
    selectedCharacter_.character = true;
    picMap()->HideSelectionFrame();
    emit LoggedOn();
    // The visible panel fills for the new logon once LoggedOn has gone out.
    Tolerant([&] { Panel(visible_)->Fill(); });
    BuildMovementPlot();
    // The zoom panel still shows the hex of the game before, when no troop was selected to move it.
    DoZoom();
    // The zone outline is drawn again on a cleared layer, with the plot redrawn under it.
    HashZone(highlightedZone_, true);
    picMap()->update();
}

// Runs once, on the first show; the splash screen closes here.
void frmMain::FirstActivation() {
    if (splash_) splash_->close();
    SetAllReportTurns();
    RedrawOverlays();
    Tolerant([&] { Panel(visible_)->Fill(); });
    BuildMovementPlot();
    DoZoom();
    // The layout is settled now that the window is shown.
    centralWidget()->layout()->activate();
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstActivation_) {
        firstActivation_ = false;
        FirstActivation();
    }
}

// The turn may be saved before the database closes. The close is always accepted.
void frmMain::closeEvent(QCloseEvent* event) {
    AutoSave();
    CloseDatabase(client_.session());
    if (splash_) splash_->close();
    event->accept();
}

}  // namespace skar::client
