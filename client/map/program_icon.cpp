/*
 * Paints the program's icon with QPainter on a fixed 64-unit grid that is scaled to the requested
 * size, so every size shows the same drawing. A hexagonal clip keeps the sky, moon, crag and hold
 * inside the tile. Clipping is then switched off so the gold rim, drawn last, can straddle the
 * hexagon's edge. Painting order matters: each layer covers the one before it.
 */
#include "client/map/program_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace skar::map {

namespace {

// The icon is drawn on a 64 x 64 grid and scaled.
constexpr double kGrid = 64.0;

// Corners lie at 30°, 90°, 150° and so on. With y pointing down, 90° is the bottom corner, so the
// hexagon stands point-up with flat left and right sides. For centre (32, 32) and radius 31 it
// spans y 1 to 63 and x about 5.2 to 58.8.
QPolygonF Hexagon(QPointF centre, double radius) {
    QPolygonF hexagon;
    for (int corner = 0; corner < 6; ++corner) {
        const double angle = std::numbers::pi / 3.0 * corner + std::numbers::pi / 6.0;
        hexagon << QPointF(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    }
    return hexagon;
}

}  // namespace

QImage ProgramIcon(int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on every coordinate is in grid units. For size 16 the factor is 0.25, so the
    // 64-unit grid fills 16 pixels.
    p.scale(size / kGrid, size / kGrid);

    const QPolygonF tile = Hexagon({32, 32}, 31);
    QPainterPath clip;
    clip.addPolygon(tile);
    p.setClipPath(clip);

    QLinearGradient sky(0, 0, 0, kGrid);
    sky.setColorAt(0.0, QColor(18, 22, 58));
    sky.setColorAt(0.55, QColor(96, 58, 92));
    sky.setColorAt(0.85, QColor(226, 130, 64));
    sky.setColorAt(1.0, QColor(250, 196, 110));
    p.fillRect(QRectF(0, 0, kGrid, kGrid), sky);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 240, 200));  // the crescent moon: the sky bites it out
    p.drawEllipse(QPointF(46, 15), 6, 6);
    // The bite is filled with the same gradient as the sky. The gradient is given in logical
    // coordinates, like the fillRect above, so the cut-out matches the sky behind it and leaves a
    // crescent.
    p.setBrush(sky);
    p.drawEllipse(QPointF(49, 13), 5.2, 5.2);

    QPainterPath crag;  // the crag the hold stands on
    crag.moveTo(0, 64);
    crag.lineTo(0, 50);
    crag.lineTo(12, 44);
    crag.lineTo(52, 44);
    crag.lineTo(64, 52);
    crag.lineTo(64, 64);
    p.setBrush(QColor(28, 22, 34));
    p.drawPath(crag);

    const QColor stone(36, 30, 44);  // the hold: a keep, two towers, a curtain wall
    p.setBrush(stone);
    p.drawRect(QRectF(14, 32, 36, 13));  // curtain wall
    p.drawRect(QRectF(25, 16, 14, 29));  // keep
    p.drawRect(QRectF(10, 25, 8, 20));   // left tower
    p.drawRect(QRectF(46, 23, 8, 22));   // right tower
    // Merlons every 4.5 units from x 14 while x is below 50: eight of them, the last at 45.5.
    for (double x = 14; x < 50; x += 4.5)
        p.drawRect(QRectF(x, 29.5, 2.5, 2.5));
    for (double x = 25; x < 39; x += 4)
        p.drawRect(QRectF(x, 13.5, 2.5, 2.5));
    // Zero-height rectangles stand for the tops of the two towers. Each roof overhangs its tower
    // by 1.2 on both sides and peaks 9 units above it.
    for (QRectF top : {QRectF(10, 25, 8, 0), QRectF(46, 23, 8, 0)})
        p.drawPolygon(
            QPolygonF({QPointF(top.left() - 1.2, top.top()), QPointF(top.center().x(), top.top() - 9),
                       QPointF(top.right() + 1.2, top.top())}));
    p.setPen(QPen(stone, 1.2));
    p.drawLine(QPointF(32, 14), QPointF(32, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 40, 40));  // the pennant
    p.drawPolygon(QPolygonF({QPointF(32.4, 4), QPointF(40, 6.5), QPointF(32.4, 9)}));
    p.setBrush(QColor(255, 200, 90));  // lit windows
    for (auto [x, y] : {std::pair{28.5, 21.0}, {33.5, 21.0}, {31.0, 28.0}, {13.0, 31.0}, {49.0, 30.0}})
        p.drawRect(QRectF(x, y, 1.8, 3.2));

    // With the clip still on, the outer half of the rim's stroke would be cut off. Radius 30.2
    // plus half of the 1.6 pen reaches 31, the tile's own edge.
    p.setClipping(false);  // a thin gold rim
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(246, 214, 120), 1.6));
    p.drawPolygon(Hexagon({32, 32}, 30.2));
    p.end();
    return icon;
}

}  // namespace skar::map
