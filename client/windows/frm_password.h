// The logon dialog: choice of game, of player or the administrator, and the password.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace skar::client {

class ClientSession;

class frmPassword : public QDialog {
    Q_OBJECT

  public:
    explicit frmPassword(ClientSession& client, QWidget* parent = nullptr);

    QComboBox* cboGame() const { return cboGame_; }
    QComboBox* cboPlayer() const { return cboPlayer_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdNewGame() const { return cmdNewGame_; }

    // What "&New Game..." does once the logon dialog is hidden (the new-game dialog): true when a game was
    // made and the administrator logged on to it; otherwise the dialog ends as with Cancel. Without a
    // handler the button is disabled.
    void SetNewGameHandler(std::function<bool()> handler);

    // The steps of the dialog, public for the tests that drive it.
    void FillGameList();
    void ChooseGame(int index);
    void Confirm();
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void LogonFailed();

    ClientSession& client_;
    QComboBox* cboGame_;
    QComboBox* cboPlayer_;
    QLineEdit* txtPassword_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QPushButton* cmdNewGame_;
    std::function<bool()> newGame_;
    // The game open when the dialog was shown, restored by Cancel when another game was picked meanwhile.
    std::string previousGame_;
    std::string previousGameName_;
};

}  // namespace skar::client
