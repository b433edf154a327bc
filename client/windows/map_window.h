// The map window of the main window: the scrolling window picWindow, the drawing surface picMap that
// shows the map painter's pictures, and the progress strip across the top of the map window.
#pragma once

#include <QScrollArea>
#include <QWidget>

#include "client/map/map_painter.h"

class QLabel;

namespace skar::client {

// A mouse button pressed on a hex of the map.
struct MapClick {
    int x = 0;  // the hex
    int y = 0;
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    QPoint at;  // the pointer on the surface
};

// picMap: the base picture with its persistent overlay, then the transient layer; place-name labels and
// the selection frame are child widgets on top.
class MapSurface : public QWidget {
    Q_OBJECT

  public:
    explicit MapSurface(map::MapPainter& painter, QWidget* parent = nullptr);

    // Follows the painter's surface size.
    void Resize();
    void ShowPlaceNames(const std::vector<map::MapLabel>& labels);
    void HidePlaceNames();
    bool PlaceNamesShown() const { return !labels_.empty(); }
    void ShowSelectionFrame(int x, int y);
    void HideSelectionFrame();
    QLabel* SelectionFrame() const { return selectionFrame_; }

  signals:
    // The pointer moved over hex (x, y), a button was pressed on a hex, released anywhere on the map, or
    // double-clicked on a hex.
    void HexHovered(int x, int y);
    // The pointer moved onto hex (x, y) with a button held (the left one when it is among them).
    void HexDragged(const skar::client::MapClick& click);
    void HexPressed(const skar::client::MapClick& click);
    void MapReleased();
    void HexDoubleClicked(int x, int y);
    // The surface is about to be painted (the transient layer may be refreshed here).
    void Repainting();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    map::MapPainter& painter_;
    std::vector<QLabel*> labels_;
    QLabel* selectionFrame_;
};

// The progress strip: a band across the top of the map window, blue, with the caption in bold green and a
// bar that grows with the fraction done. It repaints at once, since the long passes run on this thread.
class ProgressStrip : public QWidget, public map::ProgressReporter {
    Q_OBJECT

  public:
    explicit ProgressStrip(QWidget* parent = nullptr);
    void ShowProgress(std::string_view caption) override;
    void SetProgress(double fraction) override;
    void HideProgress() override;
    const QString& Caption() const { return caption_; }
    double Fraction() const { return fraction_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    double fraction_ = 0;
};

// picWindow: scrolls picMap (the scroll values are the surface's offset in the window, in pixels) and
// keeps the progress strip across its top and the map-info box over the map.
class MapWindow : public QScrollArea {
    Q_OBJECT

  public:
    MapWindow(map::MapPainter& painter, QWidget* parent = nullptr);
    MapSurface* picMap() const { return picMap_; }
    ProgressStrip* Progress() const { return progress_; }

    // The visible part of the map, in surface pixels.
    QSize WindowSize() const;
    QPoint Offset() const;
    QPoint MaximumOffset() const;
    // Scrolls to an offset, clamped to 0 .. maximum on each axis.
    void ScrollTo(QPoint offset);

    // Scrolls so that hex (x, y) lies in the middle of the window, as far as the map's edges allow. With
    // glide and a jump of more than 100 surface units (15 to the pixel), the map glides there in 9 steps.
    void MoveMapTo(int x, int y, bool glide);
    bool Gliding() const { return gliding_; }
    // The pause after each glide step (ms), so that the eye can follow.
    void SetGlidePause(int ms) { glidePause_ = ms; }

    // The map-info box: a white box with a thin black border 20 pixels right of and below the pointer (a
    // point of the window), or left of / above it near the window's right / bottom edge.
    void ShowInfoBox(const QString& text, QPoint pointer);
    void HideInfoBox();
    QLabel* InfoBox() const { return infoBox_; }

  signals:
    // One step of a glide has been shown.
    void GlideStep();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    MapSurface* picMap_;
    ProgressStrip* progress_;
    QLabel* infoBox_;
    bool gliding_ = false;
    int glidePause_ = 12;
};

}  // namespace skar::client
