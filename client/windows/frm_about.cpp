/*
 * Builds the modal About box from a picture cut out of the splash picture, the title, version and
 * description, and an OK and a system-information button. The system-information button looks for
 * the first of a list of desktop tools on the search path and starts it detached. Only when no
 * tool is found does it collect SystemFacts and show them read-only in frmSystemInfo. SystemFacts
 * gathers the operating system, processor, memory, screen and library versions. When a game is
 * open it adds the game's name, database size and map size, and it leaves out any fact whose value
 * comes back empty.
 */
#include "client/windows/frm_about.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <filesystem>

#include "client/app/client_session.h"
#include "client/app/help.h"
#include "client/app/qt_ui.h"
#include "client/windows/frm_splash.h"

namespace skar::client {

namespace {

// The program's picture: the hold on its crag from the splash picture.
QPixmap ProgramPicture() {
    QPixmap splash = frmSplash::SplashPicture();
    // The cut is a square of three quarters of the splash height, flush with the bottom and
    // centred on a quarter of the width: an 800 by 400 splash gives a 300 square at x 50, y 100.
    const int side = splash.height() * 3 / 4;
    QPixmap hold = splash.copy(splash.width() / 4 - side / 2, splash.height() - side, side, side);
    // Keeping the aspect ratio of a square cut gives exactly 96 by 96.
    return hold.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString MemoryText() {
    // The kernel says how much memory the computer has in its first line of /proc/meminfo.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly)) return {};
    // simplified collapses the runs of spaces, so a line like "MemTotal: 16318592 kB" splits into
    // name, number and unit, and the number is the second field, in KiB.
    const QList<QByteArray> fields = meminfo.readLine().simplified().split(' ');
    if (fields.size() < 2) return {};
    bool ok = false;
    const double kib = fields[1].toDouble(&ok);
    // The KiB count is divided by 1024 and printed with no decimals, so 16318592 shows as 15936
    // MB; an unopenable file, a short line or a non-numeric field gives an empty string, which
    // SystemFacts then drops.
    return ok ? QStringLiteral("%1 MB").arg(kib / 1024, 0, 'f', 0) : QString();
}

}  // namespace

frmAbout::frmAbout(ClientSession& client, QWidget* parent) : QDialog(parent), client_(client) {
    setObjectName(QStringLiteral("frmAbout"));
    const QString title = QString::fromUtf8(kProgramTitle);
    setWindowTitle(tr("About %1").arg(title));
    setModal(true);
    SetHelpTopic(this, QStringLiteral("index.html"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picIcon"));
    picture->setPixmap(ProgramPicture());
    picture->setAlignment(Qt::AlignTop);
    auto* lblTitle = new QLabel(title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    lblTitle->setFont(big);
    auto* lblVersion = new QLabel(tr("Version %1").arg(QStringLiteral(SKAR_VERSION_TEXT)), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto* lblDescription = new QLabel(tr("Skarnhold fantasy play by mail strategy wargame."), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addSpacing(12);
    texts->addWidget(lblDescription);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is what Enter triggers.
    ok->setDefault(true);
    QPushButton* info = buttons->addButton(tr("&System Info..."), QDialogButtonBox::ActionRole);
    info->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The lambda calls ShowSystemInfo with its default list of tools.
    connect(info, &QPushButton::clicked, this, [this] { ShowSystemInfo(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
    resize(440, 200);
}

QStringList frmAbout::SystemInfoTools() {
    // The system-information tools of the common Linux desktops.
    return {QStringLiteral("kinfocenter"), QStringLiteral("hardinfo2"), QStringLiteral("hardinfo")};
}

void frmAbout::ShowSystemInfo(const QStringList& tools) {
    for (const QString& tool : tools) {
        const QString program = QStandardPaths::findExecutable(tool);
        // A tool not found on the search path is skipped; the first one found ends the loop
        // whether or not it starts.
        if (program.isEmpty()) continue;
        if (!QProcess::startDetached(program, {}))
            client_.ui().Message("System Information Is Unavailable At This Time", Icon::Critical);
        return;
    }
    // No tool on this computer: what the program itself can find out.
    frmSystemInfo facts(SystemFacts(client_), this);
    // exec blocks until the facts window is closed; the window lives on the stack and goes when
    // this method returns.
    facts.exec();
}

QStringList SystemFacts(ClientSession& client) {
    QStringList facts;
    auto add = [&](const QString& name, const QString& value) {
        // A fact with an empty value is dropped, so a failed lookup leaves no blank entry.
        if (!value.isEmpty()) facts << name + QStringLiteral(": ") + value;
    };
    add(QObject::tr("Operating system"), QSysInfo::prettyProductName());
    add(QObject::tr("Kernel"), QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion());
    add(QObject::tr("Processor"),
        QSysInfo::currentCpuArchitecture() + QObject::tr(", %1 cores").arg(QThread::idealThreadCount()));
    add(QObject::tr("Memory"), MemoryText());
    add(QObject::tr("Computer name"), QSysInfo::machineHostName());
    // With no primary screen the screen line is left out.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        add(QObject::tr("Screen"), QStringLiteral("%1 x %2, %3 dpi")
                                       .arg(screen->size().width())
                                       .arg(screen->size().height())
                                       .arg(qRound(screen->logicalDotsPerInch())));
    }
    add(QObject::tr("Display platform"), QGuiApplication::platformName());
    add(QObject::tr("Program"),
        QString::fromUtf8(kProgramTitle) + QLatin1Char(' ') + QStringLiteral(SKAR_VERSION_TEXT));
    add(QObject::tr("Qt"), QString::fromLatin1(qVersion()));
    add(QObject::tr("SQLite"), QString::fromLatin1(sqlite3_libversion()));
    add(QObject::tr("Programs' folder"), QString::fromStdString(client.ProgramsFolder().string()));
    const Session& session = client.session();
    // The game facts are added only while a game is open, judged by a non-empty game name.
    if (!client.OpenGameName().empty()) {
        add(QObject::tr("Game"), QString::fromStdString(client.OpenGameName()));
        std::error_code ec;
        // The error_code overload of file_size is used so that a missing or unreadable database
        // omits the size line instead of throwing.
        const auto size = std::filesystem::file_size(kDatabaseFile, ec);
        // The size is rounded up to whole KB: 1025 bytes shows as 2 KB, 1024 bytes as 1 KB.
        if (!ec) add(QObject::tr("Game database"), QObject::tr("%1 KB").arg((size + 1023) / 1024));
        add(QObject::tr("Map"),
            QStringLiteral("%1 x %2").arg(session.MapMaxX() + 1).arg(session.MapMaxY() + 1));
    }
    return facts;
}

frmSystemInfo::frmSystemInfo(const QStringList& facts, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSystemInfo"));
    setWindowTitle(tr("System Information"));
    setModal(true);
    // The facts are joined one per line into a single read-only text.
    auto* text = new QPlainTextEdit(facts.join(QLatin1Char('\n')), this);
    text->setObjectName(QStringLiteral("txtFacts"));
    text->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    resize(520, 340);
}

}  // namespace skar::client
