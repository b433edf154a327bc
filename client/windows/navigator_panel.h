// The navigator (picNavigator): the miniature of the whole map with a red frame around the part the map
// window shows. Pressing or dragging on it with the left button scrolls the map there.
#pragma once

#include "client/windows/floating_panel.h"

namespace skar::map {
class MapPainter;
}

namespace skar::client {

class MapWindow;

class NavigatorPanel : public FloatingPanel {
    Q_OBJECT

  public:
    NavigatorPanel(map::MapPainter& painter, MapWindow& window, QWidget* parent);

    // Takes the painter's navigator picture again (after it was drawn).
    void Refresh();
    // The frame around the visible part, in the navigator's own coordinates (caption included).
    QRect Frame() const;
    // Scrolls the map to the point of the navigator (caption included) under the pointer.
    void ScrollToPoint(QPoint point);

  signals:
    // The left button was released on the navigator.
    void Released();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Picture;
    map::MapPainter& painter_;
    MapWindow& window_;
    Picture* picture_;
};

}  // namespace skar::client
