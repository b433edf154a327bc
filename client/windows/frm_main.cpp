#include "client/windows/frm_main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "client/app/client_session.h"
#include "client/app/reference_commands.h"
#include "client/windows/frm_password.h"
#include "client/windows/frm_splash.h"
#include "client/windows/map_window.h"
#include "core/common/errors.h"
#include "core/database/db.h"
#include "core/database/preferences.h"
#include "core/database/session.h"
#include "core/rules/lookups.h"
#include "core/rules/map.h"

namespace skar::client {

namespace {

constexpr int kSidePanelWidth = 304;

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

frmMain::frmMain(ClientSession& client, frmSplash* splash)
    : client_(client), splash_(splash), painter_(client.session()) {
    setObjectName(QStringLiteral("frmMain"));
    BuildMenus();

    // The window: the side panel area on the left (tabs and panels), the map window on the right.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("picBackground"));
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sideArea_ = new QWidget(central);
    sideArea_->setObjectName(QStringLiteral("picSide"));
    sideArea_->setFixedWidth(kSidePanelWidth);
    auto* sideLayout = new QVBoxLayout(sideArea_);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sidePanels_ = new QStackedWidget(sideArea_);
    sideLayout->addWidget(sidePanels_);
    layout->addWidget(sideArea_);
    picWindow_ = new MapWindow(painter_, central);
    layout->addWidget(picWindow_, 1);
    setCentralWidget(central);
    painter_.SetProgressReporter(picWindow_->Progress());

    connect(picMap(), &MapSurface::HexHovered, this,
            [this](int x, int y) { setWindowTitle(QString::fromStdString(MapCaption(x, y))); });
    connect(picMap(), &MapSurface::HexPressed, this, [this](int x, int y, Qt::MouseButton) {
        setWindowTitle(QString::fromStdString(MapCaption(x, y)));
    });
    connect(picMap(), &MapSurface::Repainting, this, [this] { HashZone(highlightedZone_, false); });

    // Loading: every step runs on even when an earlier one failed.
    auto step = [](auto&& work) {
        try {
            work();
        } catch (const std::exception&) {
        }
    };
    step([&] { ReadDisplayOptions(); });
    step([&] { LoadMapGraphics(); });
    step([&] { LoadMap(client_.session()); });
    step([&] {
        // The backdrop is tiled over the window's background and the side panels.
        QPalette palette = central->palette();
        palette.setBrush(QPalette::Window,
                         QBrush(QPixmap::fromImage(map::MapArtwork::Standard().Backdrop())));
        central->setPalette(palette);
        central->setAutoFillBackground(true);
    });
    step([&] {
        overlays_.friends = true;
        overlays_.enemies = true;
        menus_.mnuViewFriends->setChecked(true);
        menus_.mnuViewEnemies->setChecked(true);
    });
    resize(1000, 700);
    setMinimumSize(467, 480);
}

frmMain::~frmMain() = default;

MapSurface* frmMain::picMap() const {
    return picWindow_->picMap();
}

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

    m.mnuAdministrator = bar->addMenu(QStringLiteral("&Administrator"));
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
    connect(m.mnuFileSaveTurn, &QAction::triggered, this, [this] {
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
    ConnectRecordAndReferenceCommands(*this);
}

void frmMain::SetMode(int16_t mode, bool relayout) {
    mode_ = mode;
    // The terrain palette (shown in map editing) and the re-layout belong to the panels that need them.
    if (relayout) centralWidget()->updateGeometry();
}

void frmMain::ReadDisplayOptions() {
    Session& session = client_.session();
    largeRouteMarkers_ = GetPreference(session, 14).AsBool();
    scrollToSelected_ = GetPreference(session, 15).AsBool();
    mapTips_ = GetPreference(session, 26).AsBool();
    troopGraphics_ = GetPreference(session, 30).AsBool();
    if (!mapTips_) picMap()->setToolTip(QString());
}

void frmMain::SetAllReportTurns() {
    int16_t turn = GameTurn(client_.session());
    reportTurn_.fill(turn);
}

std::string frmMain::MapCaption(int x, int y) {
    return client_.session().GameName() + " - Turn " + std::to_string(painter_.View().turn) + " (" +
           std::to_string(x) + "-" + std::to_string(y) + ")";
}

void frmMain::LoadMapGraphics() {
    Session& session = client_.session();
    painter_.SetOptions(map::MapOptions::FromPreferences(session));
    painter_.SetViewpoint(map::Viewpoint::FromSession(session));
    picMap()->HideSelectionFrame();
    painter_.LoadMapGraphics();
    picMap()->Resize();
    RedrawOverlays();
}

void frmMain::RedrawOverlays() {
    Session& session = client_.session();
    painter_.SetViewpoint(map::Viewpoint::FromSession(session));
    setWindowTitle(QString::fromStdString(MapCaption(0, 0)));
    painter_.RedrawOverlays(overlays_);
    menus_.mnuAdministrator->menuAction()->setVisible(session.IsAdministrator());
    emit OverlaysRedrawn();
    picMap()->update();
}

void frmMain::HashZone(int32_t zone, bool clear) {
    if (zone <= 0 || infoBoxShowing_) return;
    if (clear) {
        painter_.ClearTransient();
        emit TransientCleared();
    }
    painter_.OutlineZone(zone);
}

void frmMain::AddSidePanel(QWidget* panel) {
    sidePanels_->addWidget(panel);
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

void frmMain::ToggleTerritories() {
    overlays_.territories = !overlays_.territories;
    overlays_.zones = map::ZoneView::Off;
    menus_.mnuViewTerritories->setChecked(overlays_.territories);
    for (QAction* choice : {menus_.mnuViewZonesAll, menus_.mnuViewZonesNeutral, menus_.mnuViewZonesOwn})
        choice->setChecked(false);
    RedrawOverlays();
}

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
    RedrawOverlays();
}

void frmMain::AutoSave() {
    if (GetPreference(client_.session(), 18).AsBool()) SaveTurn(client_.session());
}

void frmMain::Logon() {
    AutoSave();
    {
        frmPassword dialog(client_, this);
        dialog.exec();
    }
    ReadDisplayOptions();
    SetAllReportTurns();
    LoadMapGraphics();
    LoadMap(client_.session());
    SetMode(1, false);
    if (menus_.mnuAdminMap->isChecked()) menus_.mnuAdminMap->trigger();
    emit LoggedOn();
    HashZone(highlightedZone_, true);
    picMap()->update();
}

void frmMain::FirstActivation() {
    if (splash_) splash_->close();
    SetAllReportTurns();
    RedrawOverlays();
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstActivation_) {
        firstActivation_ = false;
        FirstActivation();
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    AutoSave();
    CloseDatabase(client_.session());
    if (splash_) splash_->close();
    event->accept();
}

}  // namespace skar::client
