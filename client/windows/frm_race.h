// The race editor: a race's alignment, fighting values, the change it brings to the movement of each troop
// type ("(NA)": it cannot field that type) and the terrain it lives in. Opened from Help > Race Data it only
// shows the races.
#pragma once

#include <array>

#include "client/windows/record_editor.h"

namespace skar::client {

class frmRace : public RecordEditor {
    Q_OBJECT

  public:
    // viewing: the races are shown and nothing is stored.
    frmRace(ClientSession& client, bool viewing, QWidget* parent = nullptr);
    bool Viewing() const { return viewing_; }

  protected:
    std::vector<ListItem> ListRecords() override;
    void ShowRecord(int32_t key) override;
    void WriteRecord(int32_t key) override;
    QLineEdit* NameBox() const override { return txtName_; }
    bool MayStore(int32_t key) const override;
    int32_t NewRecord() override;
    std::string DeleteQuestion(const std::string& name) override;
    std::string DeleteTitle() const override { return "Delete Race"; }
    void RemoveRecord(int32_t key) override;

  private:
    bool viewing_;
    QLineEdit* txtName_;
    QComboBox* cboAlignment_;
    QLineEdit* txtAttack_;
    QLineEdit* txtDefence_;
    std::array<QComboBox*, 5> cboMove_{};  // by troop type
    QComboBox* cboTerrain_;
    QComboBox* cboHabitat1_;
    QComboBox* cboHabitat2_;
};

}  // namespace skar::client
