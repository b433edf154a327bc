/*
 * Wires the main window's File, View and Administrator menu entries to the commands below.
 * Database work runs inside Guarded, so a Fault is shown to the user and the rest of that step is
 * skipped. After any change to the land, each command does the same steps in the same order:
 * reload the painter's map, LoadMap into the session, then redraw the overlays, so the pictures
 * and the maps in memory agree. ConnectGameCommands is meant to be called once per window.
 */
#include "client/app/game_commands.h"

#include <QAction>
#include <QWidget>

#include "client/app/client_session.h"
#include "client/app/guarded.h"
#include "client/app/turn_cycle.h"
#include "client/windows/frm_game.h"
#include "client/windows/frm_main.h"
#include "client/windows/frm_new.h"
#include "client/windows/frm_options.h"
#include "client/windows/navigator_panel.h"
#include "client/windows/side_panel.h"
#include "core/common/errors.h"
#include "core/database/preferences.h"
#include "core/maintenance/maintenance.h"
#include "core/rules/lookups.h"
#include "core/rules/map.h"

namespace skar::client {

namespace {

// The window is the context object, so each connection ends when the window is destroyed. An entry
// is enabled only once it has been connected.
template <class Command>
void Connect(frmMain& window, QAction* entry, Command command) {
    QObject::connect(entry, &QAction::triggered, &window, command);
    entry->setEnabled(true);
}

void OptimiseAndBackup(frmMain& window) {
    Session& session = window.Client().session();
    // Answering No returns before the database is touched.
    if (!session.ui().AskYesNo(
            "Optimise and backup the data. This may take a minute or two and creates a file "
            "called skar.bak. Are you sure?",
            "Skarnhold"))
        return;
    OptimiseDatabase(session);
}

void ExportCommand(frmMain& window) {
    Session& session = window.Client().session();
    Guarded(session, [&] { ExportTurn(session); });
}

void ProduceData(frmMain& window) {
    ProduceStartPosition(window.Client().session());
}

void GameOptions(frmMain& window) {
    frmGame dialog(window.Client(), &window);
    dialog.exec();
}

}  // namespace

// exec blocks until the dialog closes. Created tells whether the dialog made a game.
bool ShowNewGameDialog(ClientSession& client, QWidget* parent) {
    frmNew dialog(client, parent);
    dialog.exec();
    return dialog.Created();
}

// When no game was made, the map graphics and the session's map are loaded again for the game that
// is open afterwards.
void NewGame(frmMain& window) {
    if (ShowNewGameDialog(window.Client(), &window)) {
        // The game master is logged on to the new game, as after File > Logon.
        window.TakeUpLogon();
        return;
    }
    window.LoadMapGraphics();
    LoadMap(window.Client().session());
}

// The panels show the game's current turn: their report turns move to it and the visible one is filled
// again.
void ShowCurrentTurnInPanels(frmMain& window) {
    Session& session = window.Client().session();
    // The turn is read once, and all three panels get that same turn. Only the visible panel is
    // filled here.
    const int16_t turn = GameTurn(session);
    for (SidePanel panel : {SidePanel::Unit, SidePanel::Character, SidePanel::Court})
        window.SetReportTurn(panel, turn);
    Guarded(session, [&] { window.Panel(window.VisiblePanel())->Fill(); });
}

void LoadTurn(frmMain& window) {
    Session& session = window.Client().session();
    // What is being typed in the visible panel is kept before the panels are filled again.
    window.StoreVisibleEdits();
    // If Guarded reports a Fault, the command has already returned, so the initial NotLoaded is
    // never acted on.
    LoadTurnOutcome outcome = LoadTurnOutcome::NotLoaded;
    if (!Guarded(session, [&] { outcome = LoadTurnFiles(session); })) return;
    switch (outcome) {
        case LoadTurnOutcome::NotAPlayer:
        case LoadTurnOutcome::NotLoaded:
            return;
        case LoadTurnOutcome::OnLine:
            // The master database is the player's own: the map is read again, and the panels follow the
            // game master's Run Turn if it moved the game on (a court left at the turn before would
            // silently keep no letter).
            window.Painter().ReloadMap();
            window.RedrawOverlays();
            ShowCurrentTurnInPanels(window);
            return;
        case LoadTurnOutcome::Loaded:
            break;
    }
    // The busy pointer covers only the redrawing. It is cleared before the announcement, which may
    // show a message.
    session.ui().SetBusy(true);
    window.Painter().ReloadMap();
    LoadMap(session);
    window.RedrawOverlays();
    ShowCurrentTurnInPanels(window);
    session.ui().SetBusy(false);
    bool redraw = false;
    // The map is refreshed only when the announcement ran to its end and asked for a redraw.
    if (Guarded(session, [&] { redraw = AnnounceLoadedTurn(session); }) && redraw) window.RefreshMap();
}

void RunTurnCommand(frmMain& window) {
    Session& session = window.Client().session();
    bool changed = false;
    // changed stays false when RunTurn faults, so a failed run leaves the maps as they were.
    Guarded(session, [&] { changed = RunTurn(session); });
    if (!changed) return;
    // The turn may have changed the land (spells): the maps are read again.
    window.Painter().ReloadMap();
    LoadMap(session);
    window.RedrawOverlays();
}

void ViewOptions(frmMain& window) {
    Session& session = window.Client().session();
    map::MapPainter& painter = window.Painter();
    // The options are copied before the dialog so that only what changed is redrawn. The dialog is
    // destroyed in its own scope before the preferences are read.
    const map::MapOptions before = painter.Options();
    {
        frmOptions dialog(window.Client(), &window);
        dialog.exec();
    }
    window.ReadDisplayOptions();
    map::MapOptions after = before;
    // If the preferences cannot be read, after stays equal to before, and only the overlays are
    // redrawn.
    Guarded(session, [&] { after = map::MapOptions::FromPreferences(session); });
    painter.SetOptions(after);
    // Only route markers and boundary lines are drawn into the base map. The political setting
    // affects only the navigator.
    if (after.largeRouteMarkers != before.largeRouteMarkers || after.boundaryLines != before.boundaryLines)
        painter.DrawBaseMap();
    if (after.politicalMap != before.politicalMap) {
        painter.DrawNavigator();
        window.picNavigator()->Refresh();
    }
    window.RedrawOverlays();
    Guarded(session,
            [&] { ApplyReportFontSize(&window, GetPreference(session, pref::kReportFontSize).AsDouble()); });
    if (!after.saveMapGraphics) map::DeleteMapCacheFiles();
}

void ApplyReportFontSize(QWidget* root, double size) {
    // A size of zero or below leaves every font as it is.
    if (size <= 0) return;
    for (const char* name : {"txtUnitReport", "txtCharacterReport", "txtMessageIn", "txtMessageOut"}) {
        // findChildren searches all descendants by object name, so a box is found however deeply
        // the panels nest it. A name that matches no widget changes nothing.
        for (QWidget* box : root->findChildren<QWidget*>(QString::fromLatin1(name))) {
            QFont font = box->font();
            font.setPointSizeF(size);
            box->setFont(font);
        }
    }
}

void ConnectGameCommands(frmMain& window) {
    const MainMenus& m = window.mnu();
    // The lambdas hold the window by reference, which is sound because the window is also the
    // context of each connection.
    Connect(window, m.mnuFileNew, [&window] { NewGame(window); });
    Connect(window, m.mnuFileLoadTurn, [&window] { LoadTurn(window); });
    Connect(window, m.mnuFileOptimise, [&window] { OptimiseAndBackup(window); });
    Connect(window, m.mnuViewOptions, [&window] { ViewOptions(window); });
    Connect(window, m.mnuAdminRunTurn, [&window] { RunTurnCommand(window); });
    Connect(window, m.mnuAdminExport, [&window] { ExportCommand(window); });
    Connect(window, m.mnuAdminProduceData, [&window] { ProduceData(window); });
    Connect(window, m.mnuAdminGameOptions, [&window] { GameOptions(window); });
}

}  // namespace skar::client
