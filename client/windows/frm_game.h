// Game Options (Administrator > Game Options...): the administrator's password and the options the turn
// engine reads: combat casualty rate, maximum wounds, recruitment attempts, the chances of storms, beasts
// and plague, and whether influence follows alignment.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace skar::client {

class ClientSession;

class frmGame : public QDialog {
    Q_OBJECT

  public:
    explicit frmGame(ClientSession& client, QWidget* parent = nullptr);

    QLineEdit* txtPassword() const { return txtPassword_; }
    QLineEdit* txtConfirm() const { return txtConfirm_; }
    QLineEdit* txtCasualties() const { return txtCasualties_; }
    QLineEdit* txtWounds() const { return txtWounds_; }
    QLineEdit* txtRecruit() const { return txtRecruit_; }
    QLineEdit* txtStorm() const { return txtStorm_; }
    QLineEdit* txtBeast() const { return txtBeast_; }
    QLineEdit* txtPlague() const { return txtPlague_; }
    QCheckBox* chkAlign() const { return chkAlign_; }

    // OK: checks the password and the ranges, stores and closes; stays open on a refusal.
    void Confirm();

  private:
    void Refuse(const char* message, QLineEdit* focus);

    ClientSession& client_;
    QLineEdit* txtPassword_;
    QLineEdit* txtConfirm_;
    QLineEdit* txtCasualties_;
    QLineEdit* txtWounds_;
    QLineEdit* txtRecruit_;
    QLineEdit* txtStorm_;
    QLineEdit* txtBeast_;
    QLineEdit* txtPlague_;
    QCheckBox* chkAlign_;
};

}  // namespace skar::client
