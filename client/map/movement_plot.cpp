/*
 * Keeps the selected troop's route as a list of segments and draws it on a layer. Build reads the
 * trail and the pending route from the order tables and gathers their segments without drawing;
 * Draw then paints every line before any marker. AddPlotSegment and MarkOrderHex add one clicked
 * step at a time and draw it at once. The pen carries the end of the last segment from call to
 * call, so each new segment starts where the one before it ended.
 */
#include "client/map/movement_plot.h"

#include <QPainter>

#include <string>

#include "client/map/geometry.h"
#include "core/common/errors.h"
#include "core/database/db.h"

namespace skar::map {

namespace {

// A null layer draws nothing. Build relies on this to gather segments without painting them.
void Line(QImage& layer, QPoint from, QPoint to, QColor colour) {
    if (layer.isNull()) return;
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
}

// A marker: the square 2 pixels around the point, black outline, filled.
void Marker(QImage& layer, QPoint at, QColor fill) {
    // Covers 5 by 5 pixels: the outer ring is black and the inner 3 by 3 is the fill. At (10, 10)
    // it spans 8 to 12 in both directions. Pixels that fall off the layer are skipped.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            QPoint p = at + QPoint(dx, dy);
            if (!layer.rect().contains(p)) continue;
            bool edge = dx == -2 || dx == 2 || dy == -2 || dy == 2;
            layer.setPixel(p, edge ? qRgb(0, 0, 0) : fill.rgb());
        }
}

}  // namespace

void MovementPlot::Reset(int x, int y) {
    segments_.clear();
    trail_ = 0;
    plot_ = 0;
    pen_ = HexCentre(x, y);
}

void MovementPlot::AddPlotSegment(QImage& layer, int x, int y, QColor colour, bool newStep) {
    QPoint end = HexCentre(x, y);
    // Only a step passed with newStep counts into the plot. Build passes false and counts its own
    // rows.
    if (newStep) ++plot_;
    Line(layer, pen_, end, colour);
    segments_.push_back({pen_, end, false});
    pen_ = end;
}

void MovementPlot::MarkOrderHex(QImage& layer, int x, int y, QColor fill) {
    Marker(layer, HexCentre(x, y), fill);
    // With no segment yet, the marker is painted but not recorded, so Draw will not paint it
    // again.
    if (!segments_.empty()) segments_.back().marked = true;
}

void MovementPlot::Build(Db& db, const PlotTroop& troop, int trailLength, int plotLength, QImage& layer) {
    Reset(troop.x, troop.y);
    // The segments are gathered first and drawn together, so that every order marker lies on top of the
    // lines (a step's marker would otherwise be crossed by the line leaving it).
    QImage none;
    // A troop without a key gets an empty plot, and the layer is left as it was.
    if (troop.key == 0) return;
    const std::string sql =
        troop.character ? "SELECT X, Y, CharacterOrderKey AS OrderKey, TurnNumber, Order1, Order2 FROM "
                          "CharacterOrder WHERE CharacterKey = ?"
                        : "SELECT X, Y, UnitOrderKey AS OrderKey, TurnNumber, Order1, Order2 FROM UnitOrder "
                          "WHERE UnitKey = ?";
    auto read = [&](const char* part, int length, QColor colour, QColor fill, int& count) {
        try {
            // A negative length asks for no rows. A failing query ends this part quietly and keeps
            // the segments already read.
            for (const Row& row : db.Query(sql + part, troop.key, std::max(length, 0))) {
                int x = row.Int32("X"), y = row.Int32("Y");
                AddPlotSegment(none, x, y, colour, false);
                if (row.Int("Order1") != 0 || row.Int("Order2") != 0) MarkOrderHex(none, x, y, fill);
                ++count;
            }
        } catch (const Fault&) {
        }
    };
    // The trail runs backwards from where the troop stands, newest step first; the plot forwards from there.
    read(" AND TurnNumber <> 0 ORDER BY 3 DESC LIMIT ?", trailLength, kTrailColour, kTrailFill, trail_);
    // The plot starts again from the troop's own hex, not from the oldest end of the trail.
    pen_ = HexCentre(troop.x, troop.y);
    read(" AND TurnNumber = 0 ORDER BY 3 ASC LIMIT ?", plotLength, kPlotColour, kPlotFill, plot_);
    Draw(layer);
}

void MovementPlot::Draw(QImage& layer) const {
    if (layer.isNull()) return;
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (size_t i = 0; i < segments_.size(); ++i) {
            // Colour goes by position: the first trail_ segments are the trail. Every later
            // segment, clicked steps included, gets the plot colour, whatever colour first drew
            // it.
            p.setPen(QPen(static_cast<int>(i) < trail_ ? kTrailColour : kPlotColour, 2, Qt::SolidLine,
                          Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(segments_[i].start, segments_[i].end);
        }
    }
    // The painter above ends with its block before Marker writes pixels directly.
    for (size_t i = 0; i < segments_.size(); ++i)
        if (segments_[i].marked)
            Marker(layer, segments_[i].end, static_cast<int>(i) < trail_ ? kTrailFill : kPlotFill);
}

}  // namespace skar::map
