// skar: the interactive program for the players and the game master.
#include <QApplication>

#include <filesystem>

#include "client/app/client_session.h"
#include "client/app/qt_ui.h"
#include "client/windows/frm_main.h"
#include "client/windows/frm_password.h"
#include "client/windows/frm_splash.h"
#include "core/platform/folders.h"
#include "core/platform/random.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SKAR"));
    QApplication::setOrganizationName(QStringLiteral("SKAR"));
    QApplication::setApplicationDisplayName(QStringLiteral("Skarnhold"));

    skar::client::QtUi ui;
    skar::SystemRandom random;
    std::filesystem::path programs = skar::ProgramsFolder();
    std::error_code ignored;
    std::filesystem::create_directories(programs, ignored);
    skar::client::ClientSession client(ui, random, programs);
    skar::Session& session = client.session();
    session.SetBatchMode(false);
    std::filesystem::current_path(programs, ignored);

    {
        skar::client::frmPassword logon(client);
        logon.exec();
    }
    if (session.CurrentPlayerKey() == 0) {
        skar::CloseDatabase(session);
        return 0;
    }

    auto* splash = new skar::client::frmSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    QApplication::processEvents();

    if (!skar::ReadGameSize(session)) {
        skar::CloseDatabase(session);
        return 1;
    }
    skar::client::frmMain window(client, splash);
    ui.SetMainWindow(&window);
    window.SetMode(1);
    window.show();
    return QApplication::exec();
}
