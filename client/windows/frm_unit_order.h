// frmUnitOrder: the orders of a unit (its route step's, current or default orders).
#pragma once

#include "client/windows/order_dialog.h"

namespace skar::client {

class frmUnitOrder : public OrderDialog {
    Q_OBJECT

  public:
    explicit frmUnitOrder(Session& session, QWidget* parent = nullptr);

  protected:
    QString CaptionOf(int16_t orderType) const override;
    std::vector<ListItem> OrderItems() override;
    std::vector<ListItem> TargetItems(int32_t order) override;
};

}  // namespace skar::client
