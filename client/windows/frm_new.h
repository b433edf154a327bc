// The new-game dialog (File > New, or "New Game..." at logon): the game's name and administrator
// password, and its world: a copy of an earlier game's ("Use Previous Map"), a blank map of one terrain
// ("New Map"), or a world made by the generator ("Generated World": the new map's size, the number of
// kingdoms, the shape of the land and the seed). OK makes the game, opens it and logs the administrator on.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace skar::client {

class ClientSession;

class frmNew : public QDialog {
    Q_OBJECT

  public:
    explicit frmNew(ClientSession& client, QWidget* parent = nullptr);

    QLineEdit* txtName() const { return txtName_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QLineEdit* txtConfirm() const { return txtConfirm_; }
    QComboBox* cboGame() const { return cboGame_; }
    QLineEdit* txtX() const { return txtX_; }
    QLineEdit* txtY() const { return txtY_; }
    QComboBox* cboTerrain() const { return cboTerrain_; }
    QGroupBox* fraWorld() const { return fraWorld_; }
    QSpinBox* spnKingdoms() const { return spnKingdoms_; }
    QComboBox* cboShape() const { return cboShape_; }
    QLineEdit* txtSeed() const { return txtSeed_; }
    QLabel* lblMostKingdoms() const { return lblMostKingdoms_; }

    // OK: checks what was typed, makes the game and closes; stays open when the game was not made.
    void Confirm();
    // A game was made (and is open, the administrator logged on).
    bool Created() const { return created_; }

  private:
    bool Refuse(const char* message, QWidget* focus);
    void UpdateChoices();
    void DrawSeed();

    ClientSession& client_;
    QLineEdit* txtName_;
    QLineEdit* txtPassword_;
    QLineEdit* txtConfirm_;
    QComboBox* cboGame_;
    QGroupBox* fraNewMap_;
    QLineEdit* txtX_;
    QLineEdit* txtY_;
    QComboBox* cboTerrain_;
    QGroupBox* fraWorld_;
    QSpinBox* spnKingdoms_;
    QComboBox* cboShape_;
    QLineEdit* txtSeed_;
    QLabel* lblMostKingdoms_;
    bool created_ = false;
};

}  // namespace skar::client
