/*
 * Runs the logon: it lists the game folders under the programs folder, opens the chosen game so
 * its players can be offered, and checks the typed password against the Player or Game row.
 * FillGameList restores the game and player saved by MostRecentlyUsed. ChooseGame opens a game as
 * soon as it is picked, so the open game can change before any logon succeeds. previousGame_ and
 * previousGameName_ record what was open when the dialog began, and again after each successful
 * logon, so that reject can put it back. The New Game button hands control to the handler set by
 * SetNewGameHandler.
 */
#include "client/windows/frm_password.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "client/app/client_session.h"
#include "core/common/errors.h"
#include "core/database/db.h"

namespace skar::client {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Adds an entry to a sorted combo box at its place (letter case ignored, as the list sorts).
void AddSorted(QComboBox* box, const QString& text, int data) {
    // Finds the first entry that sorts after the new text; equal names go after the existing ones.
    // With "Anna" and "Carl" listed, "bob" gets at = 1.
    int at = 0;
    while (at < box->count() && QString::compare(box->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    box->insertItem(at, text, data);
}

}  // namespace

frmPassword::frmPassword(ClientSession& client, QWidget* parent) : QDialog(parent), client_(client) {
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password"));
    setModal(true);

    cboGame_ = new QComboBox(this);
    cboGame_->setObjectName(QStringLiteral("cboGame"));
    cboPlayer_ = new QComboBox(this);
    cboPlayer_->setObjectName(QStringLiteral("cboPlayer"));
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    txtPassword_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    // The filter lets eventFilter select the whole password each time the box gets focus.
    txtPassword_->installEventFilter(this);
    for (QComboBox* box : {cboGame_, cboPlayer_}) {
        box->setEditable(false);
        box->setMinimumWidth(200);
    }

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdNewGame_ = new QPushButton(QStringLiteral("&New Game..."), this);
    // Stays disabled until SetNewGameHandler supplies a handler.
    cmdNewGame_->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Game:"), this), 0, 0);
    grid->addWidget(cboGame_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 1, 0);
    grid->addWidget(cboPlayer_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password:"), this), 2, 0);
    grid->addWidget(txtPassword_, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    buttons->addWidget(cmdNewGame_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(cboGame_, qOverload<int>(&QComboBox::activated), this, &frmPassword::ChooseGame);
    connect(cmdOK_, &QPushButton::clicked, this, &frmPassword::Confirm);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmPassword::reject);
    // The dialog is hidden while the handler runs. On true it closes through QDialog::accept
    // directly; on false it goes through frmPassword::reject, which reopens the previous game.
    connect(cmdNewGame_, &QPushButton::clicked, this, [this] {
        hide();
        if (newGame_ && newGame_())
            QDialog::accept();
        else
            reject();
    });

    // Taken before FillGameList, which may open another game, so these name the game that was open
    // when the dialog appeared.
    previousGame_ = client_.OpenGameName();
    previousGameName_ = client_.session().GameName();
    adjustSize();
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FillGameList();
}

void frmPassword::SetNewGameHandler(std::function<bool()> handler) {
    newGame_ = std::move(handler);
    cmdNewGame_->setEnabled(static_cast<bool>(newGame_));
}

void frmPassword::FillGameList() {
    cboGame_->clear();
    cboGame_->setToolTip(QStringLiteral("The games in ") + Q(client_.ProgramsFolder().string()));
    for (const std::string& game : GameFolders(client_.ProgramsFolder()))
        cboGame_->addItem(Q(game));
    // Nothing is selected unless the saved game is found; otherwise both lists start unselected.
    cboGame_->setCurrentIndex(-1);
    cboPlayer_->clear();

    MostRecentlyUsed saved = MostRecentlyUsed::Read();
    int game = cboGame_->findText(Q(saved.game), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (game >= 0) {
        cboGame_->setCurrentIndex(game);
        ChooseGame(game);
        int player = cboPlayer_->findText(Q(saved.player), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (player >= 0) cboPlayer_->setCurrentIndex(player);
    }
}

void frmPassword::ChooseGame(int index) {
    cboPlayer_->clear();
    // The player list is emptied first, so a cleared game choice (index -1) leaves no players.
    if (index < 0) return;
    client_.OpenGame(cboGame_->itemText(index).toStdString());
    // The administrator entry, with data -1, is added even when the database did not open, so an
    // opened game always offers at least this entry.
    cboPlayer_->addItem(QString::fromUtf8(kAdministratorEntry), -1);
    if (client_.session().db().IsOpen()) {
        for (const PlayerEntry& player : OfferedPlayers(client_))
            AddSorted(cboPlayer_, Q(player.name), player.key);
    }
    cboPlayer_->setCurrentIndex(-1);
    // With exactly one player besides the administrator, that player is preselected. Sorting may
    // have put the player's name before the administrator entry, so findData(-1) decides whether
    // index 0 or 1 is the player.
    if (cboPlayer_->count() == 2) {
        int player = cboPlayer_->findData(-1) == 0 ? 1 : 0;
        cboPlayer_->setCurrentIndex(player);
    }
}

void frmPassword::Confirm() {
    // Focus moves to OK and pending events run before the boxes are read, so a widget that acts on
    // losing focus has done so first.
    cmdOK_->setFocus();
    QApplication::processEvents();
    Session& session = client_.session();
    // The game name is set before the checks, so a refused logon also changes it; reject puts
    // previousGameName_ back.
    session.SetGameName(cboGame_->currentText().toStdString());
    int index = cboPlayer_->currentIndex();
    // With no player chosen or the database not open, this returns silently and the dialog stays
    // open.
    if (index < 0 || !session.db().IsOpen()) return;
    const std::string typed = txtPassword_->text().toStdString();
    const int32_t key = cboPlayer_->itemData(index).toInt();
    try {
        if (key != -1) {
            auto player = session.db().QueryRow("SELECT * FROM Player WHERE PlayerKey = ?", key);
            // A missing row and a wrong password give the same message.
            if (!player || !PlayerPasswordMatches(player->Text("Password"), typed)) return LogonFailed();
            session.SetAdministrator(false);
            SetCurrentPlayer(session, key);
        } else {
            auto game = session.db().QueryRow("SELECT * FROM Game");
            if (!game || !AdministratorPasswordMatches(game->Text("Password"), typed)) return LogonFailed();
            SetCurrentPlayer(session, -1);
            session.SetAdministrator(true);
        }
    } catch (const Fault& e) {
        session.ui().Message(std::to_string(e.Number()) + ": " + e.Description(), Icon::Critical,
                             "Player Log On");
        return;
    }
    // Only a successful logon is remembered for the next FillGameList, and only it moves
    // previousGame_, so a later Cancel keeps this game.
    MostRecentlyUsed{cboGame_->currentText().toStdString(), cboPlayer_->currentText().toStdString()}.Write();
    previousGame_ = client_.OpenGameName();
    previousGameName_ = session.GameName();
    accept();
}

void frmPassword::LogonFailed() {
    client_.session().ui().Message("Incorrect Loggin. Please re enter.", Icon::Critical, "Player Log On");
    txtPassword_->setFocus();
    txtPassword_->selectAll();
}

void frmPassword::reject() {
    // A game picked in the list has been opened already; the user who stays logged on belongs to the game
    // that was open before, so that one is opened again.
    if (client_.session().CurrentPlayerKey() != 0 && client_.OpenGameName() != previousGame_) {
        if (!previousGame_.empty()) client_.OpenGame(previousGame_);
    }
    client_.session().SetGameName(previousGameName_);
    QDialog::reject();
}

bool frmPassword::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPassword_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtPassword_, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmPassword::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // When a player is already selected, typing starts in the password box.
    if (cboPlayer_->currentIndex() >= 0) txtPassword_->setFocus();
}

}  // namespace skar::client
