// What the two order dialogs (frmUnitOrder, frmCharacterOrder) share: two order lines, each an order and
// its target, edited for one order set of a troop (OrderType: 1 a route step, 2 the current orders, 0 the
// default orders; Key: the step's or the troop's key). Mode 0 shows the orders read-only.
//
//   frmUnitOrder dialog(session, parent);
//   dialog.SetKey(key);
//   dialog.SetOrderType(ordertype::kStep);
//   dialog.SetMode(1);
//   dialog.exec();
#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>
#include <vector>

#include "client/app/order_sets.h"

class QComboBox;
class QPushButton;

namespace skar {
class Session;
}

namespace skar::client {

class OrderDialog : public QDialog {
    Q_OBJECT

  public:
    void SetKey(int32_t key) { key_ = key; }
    int32_t Key() const { return key_; }
    void SetOrderType(int16_t orderType) { orderType_ = orderType; }
    int16_t OrderType() const { return orderType_; }
    void SetMode(int16_t mode) { mode_ = mode; }
    int16_t Mode() const { return mode_; }

    QComboBox* cboOrder1() const { return order1_; }
    QComboBox* cboTarget1() const { return target1_; }
    QComboBox* cboOrder2() const { return order2_; }
    QComboBox* cboTarget2() const { return target2_; }
    QPushButton* cmdOK() const { return ok_; }
    QPushButton* cmdCancel() const { return cancel_; }

    // Loads the dialog: the lists, the stored orders and the caption. Showing the dialog loads it once.
    void Load();

  protected:
    OrderDialog(Session& session, bool character, QWidget* parent);

    Session& session() { return session_; }
    // The caption for the order set, the orders offered and the targets of one order.
    virtual QString CaptionOf(int16_t orderType) const = 0;
    virtual std::vector<ListItem> OrderItems() = 0;
    virtual std::vector<ListItem> TargetItems(int32_t order) = 0;

    void showEvent(QShowEvent* event) override;
    void accept() override;

  private:
    void FillTargets(QComboBox* order, QComboBox* target);
    static void Fill(QComboBox* list, std::vector<ListItem> items);
    static void SelectData(QComboBox* list, int32_t data);

    Session& session_;
    bool character_;
    int32_t key_ = 0;
    int16_t orderType_ = ordertype::kStep;
    int16_t mode_ = 1;
    bool loaded_ = false;
    bool found_ = false;
    // The order codes the record held when the dialog opened.
    int32_t storedOrder1_ = 0;
    int32_t storedOrder2_ = 0;
    QComboBox* order1_;
    QComboBox* target1_;
    QComboBox* order2_;
    QComboBox* target2_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace skar::client
