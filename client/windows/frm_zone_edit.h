// Edit Zone (the zone menu of zone editing): a zone's name, its good and evil inhabitants with their
// races, and the influence of its owner and of its strongest challenger. "Random" draws new inhabitants.
#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLineEdit;

namespace skar::client {

class ClientSession;

class frmZoneEdit : public QDialog {
    Q_OBJECT

  public:
    frmZoneEdit(ClientSession& client, int32_t zoneKey, QWidget* parent = nullptr);

    int32_t ZoneKey() const { return zoneKey_; }
    QLineEdit* txtName() const { return txtName_; }
    QLineEdit* txtGood() const { return txtGood_; }
    QLineEdit* txtEvil() const { return txtEvil_; }
    QLineEdit* txtOwnerInfluence() const { return txtOwnerInfluence_; }
    QLineEdit* txtForeignInfluence() const { return txtForeignInfluence_; }
    QComboBox* cboGood() const { return cboGood_; }
    QComboBox* cboEvil() const { return cboEvil_; }

    // "&Random": new inhabitants drawn for the zone, and shown.
    void Randomise();
    // OK: stores what can be stored and closes.
    void Confirm();

  private:
    void ShowZone();

    ClientSession& client_;
    int32_t zoneKey_;
    QLineEdit* txtName_;
    QLineEdit* txtGood_;
    QLineEdit* txtEvil_;
    QLineEdit* txtOwnerInfluence_;
    QLineEdit* txtForeignInfluence_;
    QComboBox* cboGood_;
    QComboBox* cboEvil_;
};

}  // namespace skar::client
