#include "client/app/panel_commands.h"

#include <QAction>
#include <QPointer>

#include <memory>

#include "client/app/client_session.h"
#include "client/windows/court_panel.h"
#include "client/windows/frm_influence.h"
#include "client/windows/frm_main.h"
#include "client/windows/frm_zone.h"
#include "client/windows/map_menu.h"
#include "client/windows/troop_panel.h"

namespace skar::client {

void InstallSidePanels(frmMain& window) {
    window.SetSidePanel(SidePanel::Unit, new UnitPanel(window));
    window.SetSidePanel(SidePanel::Character, new CharacterPanel(window));
    window.SetSidePanel(SidePanel::Court, new CourtPanel(window));

    QObject::connect(&window, &frmMain::InfluenceZoneRequested, &window, [&window](int32_t zone) {
        frmInfluence dialog(window.Client().session(), &window);
        dialog.SetZoneKey(zone);
        dialog.exec();
    });

    // One list of zones at a time; asking again brings it to the front.
    auto zones = std::make_shared<QPointer<frmZone>>();
    QAction* goToZone = window.mnu().mnuViewGoToZone;
    QObject::connect(goToZone, &QAction::triggered, &window, [&window, zones] {
        window.SetHighlightedZone(0);
        window.Painter().ClearTransient();
        window.BuildMovementPlot();
        if (!*zones) *zones = new frmZone(window);
        (*zones)->show();
        (*zones)->raise();
        (*zones)->activateWindow();
    });
    goToZone->setEnabled(true);
    // The list belongs to the user (and game) it was opened for: another logon closes it.
    QObject::connect(&window, &frmMain::LoggedOn, &window, [zones] {
        if (!*zones) return;
        (*zones)->close();
        *zones = nullptr;  // gone once the events run; Go To Zone makes a new one
    });
    window.mnuMap()->mnuInfluenceZone()->setEnabled(true);
}

}  // namespace skar::client
