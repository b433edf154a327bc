// What the unit and character editors share: the troop's name, kingdom, location and race, the race list
// that follows the kingdom's alignment, and "&Unlock", which clears the troop's orders and detaches it.
#pragma once

#include "client/windows/record_editor.h"

namespace skar::client {

class TroopEditor : public RecordEditor {
    Q_OBJECT

  public:
    QPushButton* cmdUnlock() const { return cmdUnlock_; }
    void Unlock();

  protected:
    // kind: "Unit" or "Character", as the messages name the troop.
    TroopEditor(ClientSession& client, const char* kind, const QString& helpTopic, QWidget* parent);

    QLineEdit* NameBox() const override { return txtName_; }
    std::string DeleteQuestion(const std::string& name) override;
    std::string DeleteTitle() const override;
    virtual void UnlockRecord(int32_t key) = 0;

    // Shows the common fields; the race list is filled for the kingdom's alignment.
    void ShowTroop(const std::string& name, int32_t kingdomKey, int16_t x, int16_t y, int32_t raceKey);
    int32_t ChosenKingdom() const;
    int32_t ChosenRace() const;

    // Lays out name, kingdom and location; then the editor adds its own fields and the race with AddRace.
    void AddCommonFields();
    void AddRaceField();

    QLineEdit* txtName_;
    QComboBox* cboKingdom_;
    QLineEdit* txtX_;
    QLineEdit* txtY_;
    QComboBox* cboRace_;

  private:
    // The races the kingdom may field, with raceKey selected when it is among them; showTroopsRace adds the
    // troop's own race when it is not.
    void FillRaces(int32_t kingdomKey, int32_t raceKey, bool showTroopsRace);

    const char* kind_;
    QPushButton* cmdUnlock_;
    int32_t shownKingdom_ = 0;
    int32_t shownRace_ = 0;
};

}  // namespace skar::client
