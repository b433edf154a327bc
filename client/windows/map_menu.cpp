/*
 * Builds the map popup menu once and afterwards rebuilds only the parts that change. BuildStepMenu
 * replaces the Orders submenu's entries and decides whether the submenu or "&Orders..." is shown,
 * and BuildTroopMenu replaces the troop entries at the end of the menu. Chosen entries are
 * reported by their tag through StepChosen and TroopChosen, and ShowMode keeps the two mode
 * entries in step with the current mode.
 */
#include "client/windows/map_menu.h"

#include <QAction>

namespace skar::client {

MapMenu::MapMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("mnuMap"));
    nameArea_ = addAction(QStringLiteral("Name &Area..."));
    influenceZone_ = addAction(QStringLiteral("&Influence Zone..."));
    // The zone's influence belongs to the court, which enables the entry when it is there.
    influenceZone_->setEnabled(false);
    addSeparator();
    orders_ = addMenu(QStringLiteral("&Orders"));
    orders_->setObjectName(QStringLiteral("mnuOrders"));
    ordersDialog_ = addAction(QStringLiteral("&Orders..."));
    cancel_ = addAction(QStringLiteral("&Cancel Movement"));
    addSeparator();
    infoMode_ = addAction(QStringLiteral("I&nfo Mode"));
    movementMode_ = addAction(QStringLiteral("&Movement Mode"));
    infoMode_->setCheckable(true);
    movementMode_->setCheckable(true);
    troopSeparator_ = addSeparator();
    // Stays hidden until BuildTroopMenu adds troop entries after it.
    troopSeparator_->setVisible(false);
    // The menu starts in info mode.
    ShowMode(false);
}

void MapMenu::BuildStepMenu(const StepEntries& steps, bool troopSelected) {
    // The previous hex's entries are cleared first, including when no troop is selected.
    orders_->clear();
    ordersOnTroop_ = steps.troopHex;
    if (!troopSelected) {
        ordersDialog_->setEnabled(false);
        ordersDialog_->setVisible(true);
        orders_->menuAction()->setVisible(false);
        cancel_->setEnabled(false);
        return;
    }
    for (const MenuEntry& entry : steps.entries) {
        QAction* action = orders_->addAction(QString::fromStdString(entry.text));
        const int32_t tag = entry.tag;
        // The tag is copied into the lambda, so each entry reports its own tag.
        connect(action, &QAction::triggered, this, [this, tag] { emit StepChosen(tag); });
    }
    const size_t count = steps.entries.size();
    // With 0 entries "&Orders..." is shown but disabled, with 1 it is enabled, and with 2 or more
    // it is hidden and the submenu is shown instead.
    orders_->menuAction()->setVisible(count >= 2);
    ordersDialog_->setVisible(count < 2);
    ordersDialog_->setEnabled(count == 1);
    cancel_->setEnabled(steps.pendingListed);
}

void MapMenu::RemoveTroopEntries() {
    for (QAction* action : troops_) {
        removeAction(action);
        // deleteLater defers the deletion to the event loop, so the entries can be removed while
        // one of their own triggers is still being handled.
        action->deleteLater();
    }
    troops_.clear();
    troopSeparator_->setVisible(false);
}

void MapMenu::BuildTroopMenu(const std::vector<MenuEntry>& troops) {
    RemoveTroopEntries();
    for (const MenuEntry& entry : troops) {
        QAction* action = addAction(QString::fromStdString(entry.text));
        const int32_t tag = entry.tag;
        connect(action, &QAction::triggered, this, [this, tag] { emit TroopChosen(tag); });
        troops_.push_back(action);
    }
    troopSeparator_->setVisible(!troops_.empty());
}

void MapMenu::ShowMode(bool movement) {
    infoMode_->setChecked(!movement);
    infoMode_->setEnabled(movement);
    movementMode_->setChecked(movement);
    movementMode_->setEnabled(!movement);
}

}  // namespace skar::client
