/*
 * Shows the painter's navigator picture in a floating panel's body, with a red frame computed from
 * the map window's offset and size. Mouse input on the picture is filtered by the panel and turned
 * into scroll positions through ScrollToPoint, while changes to the window's scroll bars repaint
 * the frame. Frame and ScrollToPoint both use the panel's coordinates, caption included, so the
 * picture shifts by kCaptionHeight in both directions.
 */
#include "client/windows/navigator_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "client/map/geometry.h"
#include "client/map/map_painter.h"
#include "client/windows/map_window.h"

namespace skar::client {

// The navigator picture below the caption strip, with the frame.
class NavigatorPanel::Picture : public QWidget {
  public:
    explicit Picture(NavigatorPanel* navigator) : QWidget(navigator), navigator_(navigator) {
        setObjectName(QStringLiteral("picNavigatorMap"));
        // The picture fills its whole rectangle in black first, so Qt need not erase it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QImage& picture = navigator_->painter_.Navigator();
        p.fillRect(rect(), Qt::black);
        // The picture leaves room for the caption at its top.
        p.drawImage(0, -kCaptionHeight, picture);
        p.setPen(QPen(QColor(255, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        // The frame is in panel coordinates, so it gets the same caption shift as the picture.
        p.drawRect(navigator_->Frame().translated(0, -kCaptionHeight));
    }

  private:
    NavigatorPanel* navigator_;
};

NavigatorPanel::NavigatorPanel(map::MapPainter& painter, MapWindow& window, QWidget* parent)
    : FloatingPanel(QStringLiteral("picNavigator"), QStringLiteral("lblNavigator"), parent),
      painter_(painter),
      window_(window) {
    picture_ = new Picture(this);
    // The panel filters the picture's mouse events itself.
    picture_->installEventFilter(this);
    SetBody(picture_);
    SetCaption(QStringLiteral(" Navigator"));
    // Called here so the body has its size before the panel is first shown.
    Refresh();
    // The frame follows the map, at once while the map glides.
    auto follow = [this] {
        if (window_.Gliding())
            picture_->repaint();
        else
            picture_->update();
    };
    connect(window_.horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(window_.verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    // rangeChanged moves the frame when the window or the map changes size.
    connect(window_.horizontalScrollBar(), &QScrollBar::rangeChanged, this, follow);
    connect(window_.verticalScrollBar(), &QScrollBar::rangeChanged, this, follow);
}

void NavigatorPanel::Refresh() {
    const QImage& picture = painter_.Navigator();
    // The body is the picture minus the caption rows. Without a picture the body is 60x40.
    SetBodySize(picture.isNull() ? QSize(60, 40) : QSize(picture.width(), picture.height() - kCaptionHeight));
    picture_->update();
}

QRect NavigatorPanel::Frame() const {
    const double s = painter_.NavigatorScaleFactor();
    const QSize size = window_.WindowSize();
    const QPoint offset = window_.Offset();
    auto round = [](double v) { return static_cast<int>(std::lround(v)); };
    // Scroll pixels become hex columns and rows, scaled by the navigator factor. With s = 2 and an
    // offset of 5 column pitches, the frame's left edge is 10.
    return {round(s * offset.x() / map::kColumnPitch),
            kCaptionHeight + round(s * offset.y() / map::kRowPitch),
            round(s * size.width() / map::kColumnPitch - 1), round(s * size.height() / map::kRowPitch)};
}

void NavigatorPanel::ScrollToPoint(QPoint point) {
    const QPoint most = window_.MaximumOffset();
    // The minimum of 1 keeps the division defined while the picture has no size.
    const double width = std::max(1, picture_->width());
    const double height = std::max(1, picture_->height());
    const double across = std::clamp(point.x() / width, 0.0, 1.0);
    // The fraction maps linearly onto the scroll range, so a point a quarter of the way across
    // scrolls to most.x / 4. Points outside the picture clamp to its edges.
    const double down = std::clamp((point.y() - kCaptionHeight) / height, 0.0, 1.0);
    window_.ScrollTo(
        {static_cast<int>(std::lround(most.x() * across)), static_cast<int>(std::lround(most.y() * down))});
}

bool NavigatorPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != picture_) return FloatingPanel::eventFilter(watched, event);
    auto point = [&] {
        // Picture coordinates start below the caption; ScrollToPoint subtracts the caption again.
        return static_cast<QMouseEvent*>(event)->position().toPoint() + QPoint(0, kCaptionHeight);
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Presses with other buttons are swallowed. A left press brings the panel to the front
            // and scrolls the map.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
            raise();
            ScrollToPoint(point());
            return true;
        case QEvent::MouseMove:
            // Moves without the left button held are consumed without scrolling.
            if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) ScrollToPoint(point());
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) emit Released();
            return true;
        default:
            return FloatingPanel::eventFilter(watched, event);
    }
}

}  // namespace skar::client
