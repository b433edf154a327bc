// The map window of the main window: the scrolling window picWindow, the drawing surface picMap that
// shows the map painter's pictures, and the progress strip across the top of the map window.
#pragma once

#include <QScrollArea>
#include <QWidget>

#include "client/map/map_painter.h"

class QLabel;

namespace skar::client {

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
    // The pointer moved over hex (x, y), or a button was pressed on it.
    void HexHovered(int x, int y);
    void HexPressed(int x, int y, Qt::MouseButton button);
    // The surface is about to be painted (the transient layer may be refreshed here).
    void Repainting();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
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

// picWindow: scrolls picMap and keeps the progress strip across its top.
class MapWindow : public QScrollArea {
    Q_OBJECT

  public:
    MapWindow(map::MapPainter& painter, QWidget* parent = nullptr);
    MapSurface* picMap() const { return picMap_; }
    ProgressStrip* Progress() const { return progress_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    MapSurface* picMap_;
    ProgressStrip* progress_;
};

}  // namespace skar::client
