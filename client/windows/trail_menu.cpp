/*
 * Builds the trail-length menu: five fixed lengths from 10 to 200 steps, and Full Trail
 * (kFullTrail), emit LengthChosen, and Other... emits OtherChosen.
 */
#include "client/windows/trail_menu.h"

#include <QAction>

namespace skar::client {

TrailMenu::TrailMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("mnuTrail"));
    // Each lambda captures its own steps by value.
    for (int steps : {10, 20, 50, 100, 200})
        connect(addAction(QString::number(steps) + QStringLiteral(" Hexes")), &QAction::triggered, this,
                [this, steps] { emit LengthChosen(steps); });
    connect(addAction(QStringLiteral("Full Trail")), &QAction::triggered, this,
            [this] { emit LengthChosen(kFullTrail); });
    connect(addAction(QStringLiteral("Other...")), &QAction::triggered, this, &TrailMenu::OtherChosen);
}

}  // namespace skar::client
