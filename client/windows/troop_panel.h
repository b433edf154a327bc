// The unit panel (tab "Unit") and the character panel (tab "Character"): the troops the user commands in
// a sorted list, and the selected troop's particulars, its orders state and its report of a chosen turn.
// Selecting a troop moves the map to it, fills the zoom panel and draws its trail and plot; map clicks then
// plot for it.
//
// A player's edits (the name, a unit's posture) are stored as soon as they are made and again when the
// panel leaves the troop: on selecting another troop, on leaving the name box and on switching panels.
// Only what the panel changed is written, never what it merely shows.
#pragma once

#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

#include "client/app/troop_panels.h"
#include "client/windows/side_panel.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace skar::client {

class LabelButton;
class frmMain;
enum class SidePanel;

// What the two panels share: the list, the name and key, location, race, type, move and attachment, the
// default-orders button and the "Orders Active" label, the report with its turn, and the troop picture.
class TroopPanel : public SidePanelWidget {
    Q_OBJECT

  public:
    QListWidget* List() const { return list_; }
    QLineEdit* NameBox() const { return name_; }
    QLabel* KeyLabel() const { return keyLabel_; }
    QLineEdit* LocationBox() const { return location_; }
    QLineEdit* RaceBox() const { return race_; }
    QLineEdit* TypeBox() const { return type_; }
    QLineEdit* MoveBox() const { return move_; }
    QLineEdit* AttachBox() const { return attached_; }
    LabelButton* DefaultOrdersButton() const { return defaultOrders_; }
    QLabel* ActiveLabel() const { return active_; }
    QPlainTextEdit* ReportBox() const { return report_; }
    QLabel* TurnLabel() const { return turnLabel_; }
    LabelButton* EarlierTurnButton() const { return earlier_; }
    LabelButton* LaterTurnButton() const { return later_; }
    QLabel* Picture() const { return picture_; }

    // The key of the selected troop (0: none).
    int32_t SelectedKey() const { return key_; }
    // The list entry whose item data is the key; -1 when there is none.
    int ListIndexOfKey(int32_t key) const;

    void StoreEdits() override { Save(); }
    void Fill() override { FillList(); }
    void FocusList() override;
    bool SelectTroop(int32_t key) override;
    void CurrentOrdersChanged(bool active) override;

  protected:
    TroopPanel(frmMain& window, bool character, const char* prefix, QWidget* parent);

    // The list filled anew and its first troop selected, without storing anything.
    void FillList();
    // The selected troop shown again (its report of the panel's report turn), read afresh.
    void Show();
    // The edits of the selected troop stored.
    void Save();

    // A read-only box of the panel, named.
    QLineEdit* ReadOnlyBox(const char* name);
    // Adds a row "caption  box" to the particulars (the picture stands to the right of the first rows).
    void AddRow(const char* caption, QWidget* box, QWidget* beside = nullptr);
    // The default-orders button, the "Orders Active" label and the report below the particulars.
    void FinishLayout();

    // What only one of the panels shows of a troop (nothing: the panel is emptied).
    virtual void ShowOwnFields(const std::optional<TroopParticulars>& troop) = 0;
    // What only one of the panels stores.
    virtual void SaveOwnFields(int32_t key) { (void)key; }

    frmMain& window() { return window_; }
    SidePanel Which() const;

  private:
    void Selected(QListWidgetItem* item);
    void ShowTroopOnMap(const TroopParticulars& troop);
    void ChangeReportTurn(int step);
    void OpenDefaultOrders();
    void SetDefaultOrdersShown(bool given);
    // Renames the troop's list entry; false when it had that name already.
    bool RenameEntry(int32_t key, const QString& name);

    frmMain& window_;
    const bool character_;
    int32_t key_ = 0;
    bool filling_ = false;
    bool saving_ = false;
    QString shownName_;  // the name as read, or as last stored

    QListWidget* list_;
    QLineEdit* name_;
    QLabel* keyLabel_;
    QLineEdit* location_;
    QLineEdit* race_;
    QLineEdit* type_;
    QLineEdit* move_;
    QLineEdit* attached_;
    LabelButton* defaultOrders_;
    QLabel* active_;
    QPlainTextEdit* report_;
    QLabel* turnLabel_;
    LabelButton* earlier_;
    LabelButton* later_;
    QLabel* picture_;
    QGridLayout* rows_;
    int nextRow_ = 0;
};

// The unit panel: with the unit's posture (the ">" button cycles it) and its size.
class UnitPanel : public TroopPanel {
    Q_OBJECT

  public:
    explicit UnitPanel(frmMain& window, QWidget* parent = nullptr);

    void FillUnitList() { FillList(); }
    void ShowUnit() { Show(); }
    void SaveUnit() { Save(); }

    QLineEdit* txtUnitOrder() const { return posture_; }
    LabelButton* lblUnitOrder() const { return postureButton_; }
    QLineEdit* txtUnitStrength() const { return strength_; }
    int16_t Posture() const { return postureValue_; }

  protected:
    void ShowOwnFields(const std::optional<TroopParticulars>& troop) override;
    void SaveOwnFields(int32_t key) override;

  private:
    void NextPosture();

    QLineEdit* posture_;
    LabelButton* postureButton_;
    QLineEdit* strength_;
    int16_t postureValue_ = 0;
    int16_t shownPosture_ = 0;  // the posture as read, or as last stored
};

// The character panel: with the character's mana and wounds; it has no posture.
class CharacterPanel : public TroopPanel {
    Q_OBJECT

  public:
    explicit CharacterPanel(frmMain& window, QWidget* parent = nullptr);

    void FillCharacterList() { FillList(); }
    void ShowCharacter() { Show(); }
    void SaveCharacter() { Save(); }

    QLineEdit* txtMana() const { return mana_; }
    QLineEdit* txtWound() const { return wound_; }

  protected:
    void ShowOwnFields(const std::optional<TroopParticulars>& troop) override;

  private:
    QLineEdit* mana_;
    QLineEdit* wound_;
};

}  // namespace skar::client
