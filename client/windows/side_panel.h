// A side panel of the main window (the unit, character and court panels), as the main window sees it.
// The panels derive from it and do their own work in these hooks; the plain panel does nothing.
#pragma once

#include <QWidget>

#include <cstdint>

namespace skar::client {

class SidePanelWidget : public QWidget {
    Q_OBJECT

  public:
    using QWidget::QWidget;

    // Stores what the user edited in the panel; called before another panel is shown.
    virtual void StoreEdits() {}
    // Fills the panel's list; called when the panel is shown.
    virtual void Fill() {}
    // Gives the keyboard focus to the panel's troop list.
    virtual void FocusList() {}
    // Selects the troop with this key in the panel's list (which shows it and selects it on the map).
    // False when the panel has no list entry for it.
    virtual bool SelectTroop(int32_t key) {
        (void)key;
        return false;
    }
    // The selected troop's current orders were edited: whether any is given now ("Orders Active").
    virtual void CurrentOrdersChanged(bool active) { (void)active; }
};

}  // namespace skar::client
