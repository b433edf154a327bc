// The movement plot of the selected troop on the map's transient layer: the trail of the steps it has
// walked (running backwards from where it stands) and the route still to walk, each step a line from hex
// centre to hex centre, with a small marker where orders wait.
//
//   MovementPlot plot;
//   plot.Build(db, {false, unitKey, x, y}, trailLength, plotLength, painter.Transient());
//   ... a click adds a step:
//   plot.AddPlotSegment(painter.Transient(), sx, sy, kPlotColour, true);
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

namespace skar {
class Db;
}

namespace skar::map {

inline const QColor kTrailColour{0, 128, 128};
inline const QColor kPlotColour{0, 255, 255};
inline const QColor kTrailFill{0, 128, 128};
inline const QColor kPlotFill{255, 255, 0};

// One drawn line of the plot; marked when an order marker sits at its end.
struct PlotSegment {
    QPoint start;
    QPoint end;
    bool marked = false;
};

// Whose route is plotted.
struct PlotTroop {
    bool character = false;
    int32_t key = 0;
    int x = 0;
    int y = 0;
};

class MovementPlot {
  public:
    // Forgets every segment; the pen goes to the centre of hex (x, y).
    void Reset(int x, int y);
    // Reads the troop's trail (at most trailLength steps, newest first) and pending route (at most
    // plotLength steps) and draws them onto the layer.
    void Build(Db& db, const PlotTroop& troop, int trailLength, int plotLength, QImage& layer);
    // A line from the pen to the centre of hex (x, y); a newly plotted step counts as a plot segment.
    void AddPlotSegment(QImage& layer, int x, int y, QColor colour, bool newStep);
    // Marks the newest segment: an order waits at hex (x, y).
    void MarkOrderHex(QImage& layer, int x, int y, QColor fill);
    // Draws every stored segment and marker again.
    void Draw(QImage& layer) const;

    const std::vector<PlotSegment>& Segments() const { return segments_; }
    int TrailCount() const { return trail_; }
    int PlotCount() const { return plot_; }
    QPoint Pen() const { return pen_; }

  private:
    std::vector<PlotSegment> segments_;
    int trail_ = 0;
    int plot_ = 0;
    QPoint pen_;
};

}  // namespace skar::map
