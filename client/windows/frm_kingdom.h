// The kingdom editor: a kingdom's name, throne city, treasury, alignment and power, what it holds, a
// starting set of characters and an extra turn of unit production. Before the first turn every kingdom must
// have a throne city: the editor does not close while one lacks it.
#pragma once

#include "client/windows/record_editor.h"

namespace skar::client {

class frmKingdom : public RecordEditor {
    Q_OBJECT

  public:
    explicit frmKingdom(ClientSession& client, QWidget* parent = nullptr);

    // The buttons' commands.
    void CreateCharacters();
    void ProduceUnits();

  protected:
    std::vector<ListItem> ListRecords() override;
    void ShowRecord(int32_t key) override;
    void WriteRecord(int32_t key) override;
    QLineEdit* NameBox() const override { return txtName_; }
    int32_t NewRecord() override;
    std::string DeleteQuestion(const std::string& name) override;
    std::string DeleteTitle() const override { return "Delete Kingdom"; }
    void RemoveRecord(int32_t key) override;
    bool MayClose() override;

  private:
    bool GameStarted();

    QLineEdit* txtName_;
    QLineEdit* txtThrone_;
    QComboBox* cboLocation_;
    QLineEdit* txtGold_;
    QComboBox* cboAlignment_;
    QLineEdit* txtPower_;
    QLabel* lblZones_;
    QLabel* lblTerritory_;
    QLabel* lblUnits_;
    QLabel* lblCharacters_;
    QPushButton* cmdProduceUnits_;
    QPushButton* cmdCharacters_;
};

// The entries of the alignment lists: "Good", "Neutral", "Evil".
std::vector<ListItem> AlignmentChoices();

}  // namespace skar::client
