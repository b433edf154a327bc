// The reference tables of the game (Help > Game Data): what each spell costs in mana, and what entering each
// terrain costs each troop type in move ticks.
#pragma once

#include <QDialog>

#include <string>

namespace skar::client {

class frmGameData : public QDialog {
    Q_OBJECT

  public:
    explicit frmGameData(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The name of a row of the movement-cost table: the terrain's name, the river crossing and the road.
std::string MovementCostRowName(int16_t code);
// A cost as the table shows it: "N/A" where the troop type cannot enter.
std::string MovementCostText(int16_t cost);

}  // namespace skar::client
