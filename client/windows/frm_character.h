// The character editor.
#pragma once

#include "client/windows/troop_editor.h"

namespace skar::client {

// Editor for the "Character" records: TroopEditor supplies the common fields and the record list,
// and the overrides bind them to characters by key.
class frmCharacter : public TroopEditor {
    Q_OBJECT

  public:
    explicit frmCharacter(ClientSession& client, QWidget* parent = nullptr);

  protected:
    // Each override forwards to the matching character function of the records module for the
    // given key.
    std::vector<ListItem> ListRecords() override;
    void ShowRecord(int32_t key) override;
    void WriteRecord(int32_t key) override;
    int32_t NewRecord() override;
    void RemoveRecord(int32_t key) override;
    void UnlockRecord(int32_t key) override;

  private:
    QLineEdit* txtMovement_;
    QComboBox* cboType_;
    QLineEdit* txtHealth_;
};

}  // namespace skar::client
