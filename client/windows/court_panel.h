// The kingdom court (tab "Throne "): the kingdom's name, alignment, treasury, power, capital and
// development, the stance towards every other kingdom, the news, and the letters and proclamations of a
// chosen turn. Letters are written for the current turn only; an earlier turn shows what was sent then,
// locked, in red.
//
// Edits are stored as soon as the player leaves them: the name, capital and letter boxes when they lose
// the focus, the stance on every click, everything when another kingdom is chosen or the panel is left.
#pragma once

#include <cstdint>

#include "client/windows/side_panel.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace skar::client {

class LabelButton;
class frmMain;

class CourtPanel : public SidePanelWidget {
    Q_OBJECT

  public:
    explicit CourtPanel(frmMain& window, QWidget* parent = nullptr);

    // Fills the panel for the current kingdom (the game master, without a kingdom, sees an empty court).
    void ShowCourt();
    // Stores the panel's edits.
    void SaveCourt();

    void StoreEdits() override { SaveCourt(); }
    void Fill() override { ShowCourt(); }

    QLineEdit* txtName() const { return name_; }
    QLineEdit* txtAlignment() const { return alignment_; }
    QLineEdit* txtGold() const { return gold_; }
    QLineEdit* txtPower() const { return power_; }
    QLineEdit* txtThrone() const { return throne_; }
    QLineEdit* txtThroneLocation() const { return throneLocation_; }
    LabelButton* lblDevelopment() const { return development_; }
    QListWidget* lstKingdom() const { return kingdoms_; }
    QLineEdit* txtReaction() const { return reaction_; }
    LabelButton* lblReaction() const { return reactionButton_; }
    QLabel* lblTurnMessage() const { return turnLabel_; }
    LabelButton* EarlierTurnButton() const { return earlier_; }
    LabelButton* LaterTurnButton() const { return later_; }
    QLabel* lblMessageOut() const { return outLabel_; }
    QPlainTextEdit* txtMessageOut() const { return messageOut_; }
    QLabel* lblMessageIn() const { return inLabel_; }
    QPlainTextEdit* txtMessageIn() const { return messageIn_; }

    // The court's turn: the letters of this turn are shown, and written while it is the current turn.
    int16_t CourtTurn() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Clear(bool enabled);
    void EntryChosen();
    void ShowEntry();
    void NextStance();
    void ChangeTurn(int step);
    void OpenDevelopment();
    void KeepLetterWithinLimit();
    int16_t CurrentTurn();
    int32_t Kingdom() const;

    frmMain& window_;
    bool filling_ = false;
    int32_t entry_ = 0;  // the item data of the entry shown
    int16_t stance_ = 0;

    QLineEdit* name_;
    QLineEdit* alignment_;
    QLineEdit* gold_;
    QLineEdit* power_;
    QLineEdit* throne_;
    QLineEdit* throneLocation_;
    LabelButton* development_;
    QListWidget* kingdoms_;
    QLineEdit* reaction_;
    LabelButton* reactionButton_;
    QLabel* turnLabel_;
    LabelButton* earlier_;
    LabelButton* later_;
    QLabel* outLabel_;
    QPlainTextEdit* messageOut_;
    QLabel* inLabel_;
    QPlainTextEdit* messageIn_;
};

}  // namespace skar::client
