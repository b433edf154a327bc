// The view options of the logged-on user (View > Options...): the lengths of the movement trail and plot,
// how old a sighting may be and still be shown, the report font size, and how the map and the client
// behave. Every user has his own.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace skar::client {

class ClientSession;

class frmOptions : public QDialog {
    Q_OBJECT

  public:
    explicit frmOptions(ClientSession& client, QWidget* parent = nullptr);

    QLineEdit* txtBefore() const { return txtBefore_; }
    QLineEdit* txtAfter() const { return txtAfter_; }
    QLineEdit* txtSighting() const { return txtSighting_; }
    QLineEdit* txtFontSize() const { return txtFontSize_; }
    // The check box of a preference (12 to 16, 18, 26 to 31).
    QCheckBox* CheckBoxOf(int16_t preference) const;

    // OK: stores every option and closes.
    void Confirm();

  private:
    ClientSession& client_;
    QLineEdit* txtBefore_;
    QLineEdit* txtAfter_;
    QLineEdit* txtSighting_;
    QLineEdit* txtFontSize_;
    std::vector<std::pair<int16_t, QCheckBox*>> checks_;
};

}  // namespace skar::client
