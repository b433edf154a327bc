// The player editor: the game master's editor of every player (mode 0, from the Administrator menu), and
// the player's own details (mode 1, File > Player Details), where every player can be looked at but only the
// logged-on player's own record is stored, and the kingdom and the way of play stay as the game master set
// them. The stored password is never shown: the password box starts empty and keeps the password when it is
// left empty.
#pragma once

#include "client/windows/record_editor.h"

class QCheckBox;
class QPlainTextEdit;

namespace skar::client {

class frmPlayer : public RecordEditor {
    Q_OBJECT

  public:
    frmPlayer(ClientSession& client, int mode, QWidget* parent = nullptr);
    int Mode() const { return mode_; }

  protected:
    std::vector<ListItem> ListRecords() override;
    void ShowRecord(int32_t key) override;
    void WriteRecord(int32_t key) override;
    QLineEdit* NameBox() const override { return txtName_; }
    bool MayStore(int32_t key) const override;
    bool FieldsValid() override;
    int32_t NewRecord() override;
    std::string DeleteQuestion(const std::string& name) override;
    std::string DeleteTitle() const override { return "Delete Player"; }
    void RemoveRecord(int32_t key) override;

  private:
    int mode_;
    int32_t ownKey_ = 0;  // the logged-on player
    QLabel* lblPlayerKey_;
    QLineEdit* txtName_;
    QLineEdit* txtPassword_;
    QPlainTextEdit* txtAddress_;
    QLineEdit* txtEmail_;
    QLineEdit* txtTelephone_;
    QComboBox* cboKingdom_;
    QCheckBox* chkOnLine_;
};

}  // namespace skar::client
