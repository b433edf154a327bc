/*
 * Gives OrderDialog its unit form: it passes false to the base, supplies the window captions, the
 * list of unit orders and, for a chosen order, the targets the session offers.
 */
#include "client/windows/frm_unit_order.h"

namespace skar::client {

frmUnitOrder::frmUnitOrder(Session& session, QWidget* parent) : OrderDialog(session, false, parent) {
    setObjectName(QStringLiteral("frmUnitOrder"));
    setWindowTitle(QStringLiteral("Unit Orders"));
}

// A step order gets the movement caption, a current order the current caption, and every other
// type the default caption.
QString frmUnitOrder::CaptionOf(int16_t orderType) const {
    switch (orderType) {
        case ordertype::kStep:
            return QStringLiteral("Unit Movement Orders");
        case ordertype::kCurrent:
            return QStringLiteral("Unit  Current Orders");
        default:
            return QStringLiteral("Unit Default Orders");
    }
}

std::vector<ListItem> frmUnitOrder::OrderItems() {
    return UnitOrderItems();
}

std::vector<ListItem> frmUnitOrder::TargetItems(int32_t order) {
    return UnitOrderTargets(session(), order);
}

}  // namespace skar::client
