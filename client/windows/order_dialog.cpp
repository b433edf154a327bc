/*
 * A modal dialog that shows and edits a pair of orders, each with a target, for one stored order
 * set. Load runs on the first show: it fills and sorts the order lists, reads the set, and selects
 * the stored orders and targets. The lists are enabled only in mode 1. Changing an order refills
 * its target list through FillTargets. On OK, the set is written back only in mode 1 and only if
 * it was found.
 */
#include "client/windows/order_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

#include "core/common/errors.h"
#include "core/database/session.h"

namespace skar::client {

OrderDialog::OrderDialog(Session& session, bool character, QWidget* parent)
    : QDialog(parent), session_(session), character_(character) {
    setModal(true);
    auto* grid = new QGridLayout;
    // One grid row holds a label, an order list and its target list. The two rows differ only in
    // their object names.
    auto line = [&](int row, const char* orderName, const char* targetName, QComboBox*& order,
                    QComboBox*& target) {
        grid->addWidget(new QLabel(QStringLiteral("Order:"), this), row, 0);
        order = new QComboBox(this);
        order->setObjectName(QString::fromLatin1(orderName));
        order->setMinimumWidth(170);
        target = new QComboBox(this);
        target->setObjectName(QString::fromLatin1(targetName));
        target->setMinimumWidth(200);
        grid->addWidget(order, row, 1);
        grid->addWidget(target, row, 2);
        // Choosing an order fills its target list.
        connect(order, &QComboBox::currentIndexChanged, this,
                [this, order, target] { FillTargets(order, target); });
    };
    line(0, "cboOrder1", "cboTarget1", order1_, target1_);
    line(1, "cboOrder2", "cboTarget2", order2_, target2_);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok_, &QPushButton::clicked, this, &OrderDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &OrderDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

void OrderDialog::Fill(QComboBox* list, std::vector<ListItem> items) {
    list->clear();
    // stable_sort keeps the given order of items whose texts compare equal under ListTextLess.
    std::stable_sort(items.begin(), items.end(),
                     [](const ListItem& a, const ListItem& b) { return ListTextLess(a.text, b.text); });
    for (const ListItem& item : items)
        list->addItem(QString::fromStdString(item.text), item.data);
}

void OrderDialog::SelectData(QComboBox* list, int32_t data) {
    // findData returns -1 for a value that is not in the list, so that list is left with no
    // selection.
    list->setCurrentIndex(list->findData(data));
}

void OrderDialog::FillTargets(QComboBox* order, QComboBox* target) {
    std::vector<ListItem> items;
    if (order->currentIndex() >= 0) {
        try {
            items = TargetItems(order->currentData().toInt());
        } catch (const Fault&) {
        }
    }
    Fill(target, std::move(items));
    // The first target is preselected, or nothing when there are none.
    target->setCurrentIndex(target->count() > 0 ? 0 : -1);
}

void OrderDialog::Load() {
    // Set first, so that Load runs only on the first showEvent. Load reads orderType_, key_ and
    // mode_, which must therefore be set before the dialog is shown.
    loaded_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        // The dialog's centre is placed on the primary screen's available area.
        move(screen->availableGeometry().center() - rect().center());
    }
    Fill(order1_, OrderItems());
    Fill(order2_, OrderItems());
    setWindowTitle(CaptionOf(orderType_));
    std::optional<OrderSet> orders;
    try {
        orders = ReadOrderSet(session_.db(), character_, orderType_, key_);
    } catch (const Fault&) {
    }
    found_ = orders.has_value();
    if (!found_) {
        // The record is gone: the dialog stays empty.
        order1_->clear();
        order2_->clear();
    } else {
        storedOrder1_ = orders->order1;
        storedOrder2_ = orders->order2;
        for (auto [order, target, code, condition] :
             {std::tuple{order1_, target1_, orders->order1, orders->condition1},
              std::tuple{order2_, target2_, orders->order2, orders->condition2}}) {
            SelectData(order, code);
            // The signal fires only when the index changes, so this call refills the targets even
            // when the stored order was already selected.
            FillTargets(order, target);
            // A stored condition that is no longer offered leaves the target with no selection.
            SelectData(target, condition);
        }
    }
    const bool editable = mode_ == 1;
    for (QComboBox* list : {order1_, target1_, order2_, target2_})
        list->setEnabled(editable);
}

void OrderDialog::showEvent(QShowEvent* event) {
    if (!loaded_) Load();
    QDialog::showEvent(event);
}

void OrderDialog::accept() {
    for (QComboBox* order : {order1_, order2_})
        if (order->currentIndex() < 0 && order->count() > 0) order->setCurrentIndex(0);
    if (mode_ == 1 && found_) {
        // An order without a chosen target keeps the stored target only when it is the order stored: a
        // target no longer offered (a sighting grown old) stays, but another order never takes over the
        // steps or the troop of the order it replaces.
        auto target = [](QComboBox* list, int32_t order, int32_t storedOrder) -> std::optional<int32_t> {
            if (list->currentIndex() >= 0) return list->currentData().toInt();
            // A changed order with no chosen target is given 0, and the unchanged stored order is
            // given nullopt.
            if (order != storedOrder) return 0;
            return std::nullopt;
        };
        const int32_t order1 = order1_->currentData().toInt();
        const int32_t order2 = order2_->currentData().toInt();
        try {
            WriteOrderSet(session_.db(), character_, orderType_, key_, order1,
                          target(target1_, order1, storedOrder1_), order2,
                          target(target2_, order2, storedOrder2_));
        } catch (const Fault& fault) {
            // The error is shown, and the dialog still closes.
            session_.ui().Message(fault.what(), Icon::Critical);
        }
    }
    QDialog::accept();
}

}  // namespace skar::client
