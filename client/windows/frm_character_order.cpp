/*
 * Supplies the character order dialog with its caption for each order type and with the orders and
 * targets it offers, using the character type and mana set on the dialog before use.
 */
#include "client/windows/frm_character_order.h"

namespace skar::client {

frmCharacterOrder::frmCharacterOrder(Session& session, QWidget* parent) : OrderDialog(session, true, parent) {
    setObjectName(QStringLiteral("frmCharacterOrder"));
    setWindowTitle(QStringLiteral("Character Orders"));
}

QString frmCharacterOrder::CaptionOf(int16_t orderType) const {
    switch (orderType) {
        case ordertype::kStep:
            return QStringLiteral("Character Movement Orders");
        case ordertype::kCurrent:
            return QStringLiteral("Character Current Orders");
        default:
            // Any order type other than step and current orders gets the default-orders caption.
            return QStringLiteral("Character Default Orders");
    }
}

std::vector<ListItem> frmCharacterOrder::OrderItems() {
    // Read-only, every spell is offered so that whatever is stored can be shown.
    constexpr int32_t kAnyMana = 10000;
    // Mode 0 is the read-only case, where 10000 is passed as the mana so no spell is held back by
    // its cost; otherwise the character's own mana_ limits the spells offered.
    return CharacterOrderItems(characterType_, OrderType(), Mode() == 0 ? kAnyMana : mana_);
}

std::vector<ListItem> frmCharacterOrder::TargetItems(int32_t order) {
    return CharacterOrderTargets(session(), order);
}

}  // namespace skar::client
