/*
 * Wires the main window's record-editor, scores, reference and help entries to their commands.
 * Each entry goes through Connect, which ties its triggered signal to a lambda and then enables
 * the entry. The dialog commands use ShowModal to build the dialog on the stack with the main
 * window as parent and run it to the end. Editors whose changes appear on the map follow their
 * dialog with a reload or a redraw.
 */
#include "client/app/reference_commands.h"

#include <QAction>

#include "client/app/client_session.h"
#include "client/app/help.h"
#include "client/windows/frm_about.h"
#include "client/windows/frm_character.h"
#include "client/windows/frm_game_data.h"
#include "client/windows/frm_kingdom.h"
#include "client/windows/frm_main.h"
#include "client/windows/frm_player.h"
#include "client/windows/frm_race.h"
#include "client/windows/frm_score.h"
#include "client/windows/frm_unit.h"
#include "core/rules/map.h"

namespace skar::client {

namespace {

// Connects an entry to a command and enables it.
template <class Command>
void Connect(frmMain& window, QAction* entry, Command command) {
    // The window as context object ends the connection when the window is destroyed.
    QObject::connect(entry, &QAction::triggered, &window, command);
    entry->setEnabled(true);
}

template <class Dialog, class... Args>
void ShowModal(frmMain& window, Args&&... args) {
    // The parent is passed last, after the dialog's own arguments, so each dialog used here must
    // take its parent as its final constructor argument.
    Dialog dialog(std::forward<Args>(args)..., &window);
    dialog.exec();
}

}  // namespace

void ConnectRecordAndReferenceCommands(frmMain& window) {
    // F1 and What's This are installed before the commands, and the main window's own help topic
    // is the map page.
    InstallContextHelp();
    SetHelpTopic(&window, QStringLiteral("map.html"));
    ClientSession& client = window.Client();
    const MainMenus& m = window.mnu();

    // The same player dialog serves File > Player Details with 1 and Administrator > Player with
    // 0.
    Connect(window, m.mnuFilePlayerDetails, [&window, &client] { ShowModal<frmPlayer>(window, client, 1); });

    // The editors change what the map shows: land and thrones, troops.
    Connect(window, m.mnuAdminPlayer, [&window, &client] { ShowModal<frmPlayer>(window, client, 0); });
    Connect(window, m.mnuAdminKingdom, [&window, &client] {
        ShowModal<frmKingdom>(window, client);
        // The map data is loaded again before the graphics, so the graphics are built from the
        // edited kingdoms.
        LoadMap(client.session());
        window.LoadMapGraphics();
    });
    // The race dialog serves both Administrator > Race (false) and Help > Race Data (true).
    Connect(window, m.mnuAdminRace, [&window, &client] { ShowModal<frmRace>(window, client, false); });
    Connect(window, m.mnuAdminUnit, [&window, &client] {
        ShowModal<frmUnit>(window, client);
        // Unit and character edits only need the overlays redrawn, not a map reload.
        window.RedrawOverlays();
    });
    Connect(window, m.mnuAdminCharacter, [&window, &client] {
        ShowModal<frmCharacter>(window, client);
        window.RedrawOverlays();
    });

    Connect(window, m.mnuViewScores, [&window, &client] { ShowModal<frmScore>(window, client); });

    Connect(window, m.mnuHelpContents, [] { ShowHelp(); });
    Connect(window, m.mnuHelpSearch, [] { ShowHelpSearch(); });
    Connect(window, m.mnuHelpWhatsThis, [] { EnterWhatsThisMode(); });
    Connect(window, m.mnuHelpGameData, [&window] { ShowModal<frmGameData>(window); });
    Connect(window, m.mnuHelpRaceData, [&window, &client] { ShowModal<frmRace>(window, client, true); });
    Connect(window, m.mnuHelpAbout, [&window, &client] { ShowModal<frmAbout>(window, client); });
}

}  // namespace skar::client
