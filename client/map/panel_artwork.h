// The pictures of the main window's panels: the toolbar's backdrop, its twelve buttons and the lamp that
// shows a button switched on, the icons of the three side-panel tabs, and the zoom panel's troop counters.
// Drawn by code on first use, like the map's own artwork.
#pragma once

#include <QImage>

#include <array>

#include "client/map/sprites.h"

namespace skar::map {

inline constexpr int kToolbarWidth = 203;
inline constexpr int kToolbarHeight = 123;
inline constexpr int kToolbarButtons = 12;
inline constexpr int kToolbarColumns = 4;
inline constexpr int kToolbarCellWidth = 50;
inline constexpr int kToolbarCellHeight = 40;
// A button picture lies at (2 + 50 * column, 8 + 40 * row) below the caption.
inline constexpr int kButtonWidth = 46;
inline constexpr int kButtonHeight = 30;

// The side-panel tabs: unit, character, throne.
inline constexpr int kTabs = 3;

class PanelArtwork {
  public:
    static const PanelArtwork& Standard();

    // The toolbar without its buttons: the leather of the window with a well for every button.
    const QImage& ToolbarBackdrop() const { return toolbarBackdrop_; }
    // Button 0 to 11 (the order of the toolbar's tips).
    const QImage& ToolbarButton(int index) const { return buttons_[static_cast<size_t>(index)]; }
    // The lamp lit on a button whose view or mode is on; transparent around it.
    const QImage& Lamp() const { return lamp_; }
    const QImage& TabIcon(int tab) const { return tabIcons_[static_cast<size_t>(tab)]; }

    // The troop counters of the zoom panel by cell: own units 30 + troop type, own characters 45 +
    // character type, friendly units 20 + type and characters 5 + type, hostile units 10 + type and
    // characters 65 + type, the beast 79. They are the map's troop figures of the matching set.
    static Sprite ZoomCounter(int cell);

    // The picture of the unit and character panels: the troop's figure on a hex of the ground it keeps to
    // (the sea for ships, the heights for airborne troops), three times the map's size, transparent around
    // the hex. Type is the troop type of a unit or the character type of a character.
    static QImage TroopPicture(bool character, int type);
    static constexpr int kTroopPictureScale = 3;

  private:
    PanelArtwork();
    QImage toolbarBackdrop_;
    std::array<QImage, kToolbarButtons> buttons_;
    QImage lamp_;
    std::array<QImage, kTabs> tabIcons_;
};

}  // namespace skar::map
