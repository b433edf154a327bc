/*
 * Draws the three tabs side by side over the map artwork's backdrop and turns a left click into
 * TabClicked with the tab's index. SetRaised only records which tab to draw raised and repaints,
 * so the owner decides which tab is raised.
 */
#include "client/windows/tab_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "client/map/artwork.h"
#include "client/map/panel_artwork.h"

namespace skar::client {

TabStrip::TabStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabPanels"));
    setFixedSize(3 * kTabWidth, kTabHeight);
}

const char* TabStrip::Caption(int tab) {
    static const char* const kCaptions[map::kTabs] = {"Unit", "Character", "Throne "};
    // Captions are drawn trimmed, so the trailing space of "Throne " does not push it off centre.
    // Indexes outside 0..kTabs-1 give an empty caption.
    return tab >= 0 && tab < map::kTabs ? kCaptions[tab] : "";
}

int TabStrip::TabAt(QPoint point) {
    // Points left of, above or below the strip give -1. With tabs 101 wide, x 250 gives tab 2, and
    // an x beyond the last tab gives -1.
    if (point.y() < 0 || point.y() >= kTabHeight || point.x() < 0) return -1;
    int tab = point.x() / kTabWidth;
    return tab < map::kTabs ? tab : -1;
}

void TabStrip::SetRaised(int tab) {
    raised_ = tab;
    update();
}

void TabStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QBrush(map::MapArtwork::Standard().Backdrop()));
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont font = p.font();
    font.setPointSize(8);
    for (int tab = 0; tab < map::kTabs; ++tab) {
        const bool raised = tab == raised_;
        // A raised tab stands a little taller and lighter, open towards its panel below.
        QRectF r(tab * kTabWidth + 1.5, raised ? 1.5 : 4.5, kTabWidth - 3, kTabHeight);
        QPainterPath shape;
        shape.addRoundedRect(r, 6, 6);
        QLinearGradient face(r.topLeft(), r.bottomLeft());
        face.setColorAt(0, raised ? QColor(178, 146, 108) : QColor(110, 86, 64));
        face.setColorAt(1, raised ? QColor(124, 98, 72) : QColor(84, 64, 48));
        p.setPen(QPen(QColor(36, 24, 14), 1));
        p.setBrush(face);
        p.drawPath(shape);
        // The icon centred, 15 pixels from the top; the caption at the top.
        const QImage& icon = map::PanelArtwork::Standard().TabIcon(tab);
        p.drawImage(QPointF(tab * kTabWidth + (kTabWidth - icon.width()) / 2.0, 15), icon);
        font.setBold(raised);
        p.setFont(font);
        p.setPen(raised ? QColor(255, 246, 220) : QColor(214, 196, 170));
        p.drawText(QRectF(tab * kTabWidth, raised ? 2 : 4, kTabWidth, 13), Qt::AlignCenter,
                   QString::fromLatin1(Caption(tab)).trimmed());
    }
}

void TabStrip::mousePressEvent(QMouseEvent* event) {
    int tab = TabAt(event->position().toPoint());
    // Only the left button emits, and only over a tab.
    if (event->button() == Qt::LeftButton && tab >= 0) emit TabClicked(tab);
}

}  // namespace skar::client
