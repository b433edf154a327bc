// The toolbar (picToolbar): twelve picture buttons in 4 columns and 3 rows. The button under the pointer
// gets a frame and its tip in the caption; buttons whose view or mode is on show a lamp. The zone view,
// trail and plot buttons act as soon as they are pressed (they open menus); the others when the button is
// released over the button it was pressed on.
#pragma once

#include <array>

#include "client/windows/floating_panel.h"

namespace skar::client {

namespace toolbutton {
inline constexpr int kAllies = 0;
inline constexpr int kEnemies = 1;
inline constexpr int kTerritory = 2;
inline constexpr int kZones = 3;
inline constexpr int kPlaceNames = 4;
inline constexpr int kHistoryTrail = 5;
inline constexpr int kMovementPlot = 6;
inline constexpr int kMovementMode = 7;
inline constexpr int kInfoMode = 8;
inline constexpr int kLoadTurn = 9;
inline constexpr int kSaveTurn = 10;
inline constexpr int kHelp = 11;
inline constexpr int kNone = -1;
}  // namespace toolbutton

class ToolbarPanel : public FloatingPanel {
    Q_OBJECT

  public:
    explicit ToolbarPanel(QWidget* parent);

    static const char* Tip(int button);
    // The button under a point of the toolbar (caption included), or toolbutton::kNone.
    static int ButtonAt(QPoint point);

    // Which buttons show their lamp; the toolbar is drawn again.
    void SetLamps(const std::array<bool, 12>& lamps);
    const std::array<bool, 12>& Lamps() const { return lamps_; }
    int Highlighted() const { return highlighted_; }
    // Highlights a button (or none), with its tip in the caption.
    void Highlight(int button);

  signals:
    // Buttons that act on pressing (the zone view, trail and plot menus), with where to open the menu.
    void ButtonPressed(int button, QPoint globalPoint);
    // Every other button, released over the button it was pressed on.
    void ButtonClicked(int button);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    class Face;
    Face* face_;
    std::array<bool, 12> lamps_{};
    int highlighted_ = toolbutton::kNone;
    int pressed_ = toolbutton::kNone;
};

}  // namespace skar::client
