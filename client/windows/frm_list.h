// The kingdom list of Set Active Kingdom (caption "Kindom List"): the kingdom whose zones Allocate Zone
// hands out is picked here.
#pragma once

#include <QDialog>

#include <cstdint>

class QListWidget;
class QPushButton;

namespace skar::client {

class ClientSession;

class frmList : public QDialog {
    Q_OBJECT

  public:
    explicit frmList(ClientSession& client, QWidget* parent = nullptr);

    QListWidget* lstList() const { return lstList_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    // The chosen kingdom's key; 0 until OK is pressed.
    int32_t Selected() const { return selected_; }

    void Confirm();

  private:
    QListWidget* lstList_;
    QPushButton* cmdOK_;
    int32_t selected_ = 0;
};

}  // namespace skar::client
