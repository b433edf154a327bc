// frmCharacterOrder: the orders of a character (its route step's, current or default orders). A mage is
// offered the spells its mana affords; a read-only dialog offers every spell, so that any stored spell
// shows.
#pragma once

#include "client/windows/order_dialog.h"

namespace skar::client {

class frmCharacterOrder : public OrderDialog {
    Q_OBJECT

  public:
    explicit frmCharacterOrder(Session& session, QWidget* parent = nullptr);

    void SetCharacterType(int16_t type) { characterType_ = type; }
    int16_t CharacterType() const { return characterType_; }
    void SetMana(int32_t mana) { mana_ = mana; }
    int32_t Mana() const { return mana_; }

  protected:
    QString CaptionOf(int16_t orderType) const override;
    std::vector<ListItem> OrderItems() override;
    std::vector<ListItem> TargetItems(int32_t order) override;

  private:
    int16_t characterType_ = -1;
    int32_t mana_ = 0;
};

}  // namespace skar::client
