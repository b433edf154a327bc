// skar: the interactive program for the players and the game master.
#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <filesystem>
#include <string>

#include "client/app/client_session.h"
#include "client/app/game_commands.h"
#include "client/app/qt_ui.h"
#include "client/map/program_icon.h"
#include "client/windows/frm_main.h"
#include "client/windows/frm_password.h"
#include "client/windows/frm_splash.h"
#include "core/database/schema.h"
#include "core/platform/command_line.h"
#include "core/platform/folders.h"
#include "core/platform/random.h"

int main(int argc, char** argv) {
    // --help and --version are answered before the toolkit needs a display.
    skar::CommandLine cli(
        "skar",
        "The game's window for the players and the game master: log on to a game, see the map, "
        "give orders, save the turn and load its results.");
    cli.Notes(skar::GamesFolderNote() +
              "\n\nThe last game and player are remembered in ~/.config/SKAR/SKAR.conf. Qt's own options "
              "(-platform NAME, -style NAME, ...) are accepted as well.");
    if (auto status = cli.AnswerHelpOrVersion(argc, argv)) return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SKAR"));
    QApplication::setOrganizationName(QStringLiteral("SKAR"));
    QApplication::setApplicationDisplayName(QStringLiteral("Skarnhold"));
    QApplication::setApplicationVersion(QString::fromLatin1(skar::ProgramVersion()));
    // What Qt left of the command line: skar takes no arguments of its own.
    if (auto status = cli.Parse(argc, argv)) return *status;
    QIcon icon;
    for (int size : skar::map::kProgramIconSizes)
        icon.addPixmap(QPixmap::fromImage(skar::map::ProgramIcon(size)));
    QApplication::setWindowIcon(icon);

    skar::client::QtUi ui;
    skar::SystemRandom random;
    std::filesystem::path programs = skar::ProgramsFolder();
    std::error_code ignored;
    std::filesystem::create_directories(programs, ignored);
    try {
        skar::EnsureEmptyDatabase(programs);  // the empty database a new game starts from
    } catch (const std::exception&) {
        // A games folder that cannot be written still lists and opens its games.
    }
    skar::client::ClientSession client(ui, random, programs);
    skar::Session& session = client.session();
    session.SetBatchMode(false);
    std::filesystem::current_path(programs, ignored);

    {
        skar::client::frmPassword logon(client);
        logon.SetNewGameHandler([&client] { return skar::client::ShowNewGameDialog(client, nullptr); });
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
