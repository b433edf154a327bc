// The map's popup menu (mnuMap), opened by the right mouse button on a hex: naming the area, the zone's
// influence, the orders of the selected troop's steps at the hex, cancelling its route from there, the two
// map modes, and the troops standing on the hex.
#pragma once

#include <QMenu>

#include <vector>

#include "client/app/route_steps.h"

class QAction;

namespace skar::client {

class MapMenu : public QMenu {
    Q_OBJECT

  public:
    explicit MapMenu(QWidget* parent = nullptr);

    QAction* mnuNameArea() const { return nameArea_; }
    QAction* mnuInfluenceZone() const { return influenceZone_; }
    QMenu* mnuOrders() const { return orders_; }
    QAction* mnuOrdersDialog() const { return ordersDialog_; }
    QAction* mnuCancelMovement() const { return cancel_; }
    QAction* mnuInfoMode() const { return infoMode_; }
    QAction* mnuMovementMode() const { return movementMode_; }
    QAction* TroopSeparator() const { return troopSeparator_; }
    const std::vector<QAction*>& TroopEntries() const { return troops_; }

    // Prepares the Orders entries: none (Orders hidden, "&Orders..." disabled), one ("&Orders..." acts on
    // it) or several (the "&Orders" submenu lists them). Nothing selected: both off.
    void BuildStepMenu(const StepEntries& steps, bool troopSelected);
    // The troop entries at the end of the menu, after a separator when there are any.
    void BuildTroopMenu(const std::vector<MenuEntry>& troops);
    void RemoveTroopEntries();
    // The mode entries: the current one checked and disabled.
    void ShowMode(bool movement);
    // What "&Orders..." acts on: the troop itself ("Current") or the newest step at the hex.
    bool OrdersOnTroop() const { return ordersOnTroop_; }

  signals:
    // An entry of the Orders submenu (its tag), or a troop entry (its tag).
    void StepChosen(int32_t tag);
    void TroopChosen(int32_t tag);

  private:
    QAction* nameArea_;
    QAction* influenceZone_;
    QMenu* orders_;
    QAction* ordersDialog_;
    QAction* cancel_;
    QAction* infoMode_;
    QAction* movementMode_;
    QAction* troopSeparator_;
    std::vector<QAction*> troops_;
    bool ordersOnTroop_ = false;
};

}  // namespace skar::client
