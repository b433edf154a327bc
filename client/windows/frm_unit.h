// The unit editor. A unit given another race or troop type gets the movement rate and fighting values of
// the new race and type.
#pragma once

#include "client/windows/troop_editor.h"

namespace skar::client {

class frmUnit : public TroopEditor {
    Q_OBJECT

  public:
    explicit frmUnit(ClientSession& client, QWidget* parent = nullptr);

  protected:
    std::vector<ListItem> ListRecords() override;
    void ShowRecord(int32_t key) override;
    void WriteRecord(int32_t key) override;
    int32_t NewRecord() override;
    void RemoveRecord(int32_t key) override;
    void UnlockRecord(int32_t key) override;

  private:
    QLineEdit* txtNumber_;
    QComboBox* cboTroopType_;
};

}  // namespace skar::client
