/*
 * Shows the terrain tiles of kOrder side by side, kPitch apart, under a strip for the L and R
 * markers, and keeps one terrain code per mouse button as that button's brush. A left or right
 * click on a tile sets that button's brush, and a click on a marker copies one brush to the other.
 * Tooltips name the tile under the pointer through CodeName and fall back to the widget's own hint
 * elsewhere.
 */
#include "client/windows/terrain_palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <tuple>

#include "client/map/artwork.h"
#include "client/map/geometry.h"
#include "core/database/code_tables.h"

namespace skar::client {

namespace {

constexpr int kMarkerWidth = 11;

QString CodeName(int16_t code) {
    // Codes 20, 21 and 29 get texts that describe how their brush acts; any other code is named by
    // TerrainName.
    switch (code) {
        case 20:
            return TerrainPalette::tr("River: on or off on the side of the hex nearest the pointer");
        case 21:
            return TerrainPalette::tr("Road: on or off");
        case 29:
            return TerrainPalette::tr("Town: on or off");
        default:
            return QString::fromStdString(TerrainName(code));
    }
}

}  // namespace

TerrainPalette::TerrainPalette(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picTool"));
    setFixedSize(sizeHint());
    setMouseTracking(true);
    setToolTip(tr("Left click: the left brush. Right click: the right brush."));
}

QSize TerrainPalette::sizeHint() const {
    return {kTiles * kPitch, kMarkerHeight + map::kTileHeight};
}

int TerrainPalette::IndexOf(int16_t code) {
    auto at = std::find(kOrder.begin(), kOrder.end(), code);
    // A code not in kOrder maps to index 0, so its marker is drawn over the first tile.
    return at == kOrder.end() ? 0 : static_cast<int>(at - kOrder.begin());
}

QRect TerrainPalette::TileRect(int index) const {
    return {index * kPitch, kMarkerHeight, map::kTileWidth, map::kTileHeight};
}

QRect TerrainPalette::LeftMarker() const {
    return {IndexOf(left_) * kPitch, 0, kMarkerWidth, kMarkerHeight};
}

QRect TerrainPalette::RightMarker() const {
    // The R marker sits just right of the L marker's place over the same tile, so the two show
    // side by side when both brushes hold the same code.
    return {IndexOf(right_) * kPitch + kMarkerWidth, 0, kMarkerWidth, kMarkerHeight};
}

void TerrainPalette::ChooseTile(int index, Qt::MouseButton button) {
    if (index < 0 || index >= kTiles) return;
    (button == Qt::LeftButton ? left_ : right_) = kOrder[static_cast<size_t>(index)];
    update();
}

void TerrainPalette::CopyLeftToRight() {
    right_ = left_;
    update();
}

void TerrainPalette::CopyRightToLeft() {
    left_ = right_;
    update();
}

void TerrainPalette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const map::MapArtwork& art = map::MapArtwork::Standard();
    for (int i = 0; i < kTiles; ++i)
        p.drawImage(TileRect(i).topLeft(), art.Terrain(kOrder[static_cast<size_t>(i)]));
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    for (auto [marker, text, colour] : {std::tuple{LeftMarker(), "L", QColor(255, 255, 0)},
                                        std::tuple{RightMarker(), "R", QColor(0, 255, 255)}}) {
        p.fillRect(marker, colour);
        p.setPen(Qt::black);
        p.drawText(marker, Qt::AlignCenter, QString::fromLatin1(text));
    }
}

void TerrainPalette::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (at.y() < kMarkerHeight) {
        // The R marker lies over the right half of its tile: it is looked for first.
        if (RightMarker().contains(at))
            CopyRightToLeft();
        else if (LeftMarker().contains(at))
            CopyLeftToRight();
        return;
    }
    const int index = at.x() / kPitch;
    // Clicks in the gap between tiles (x % kPitch at or past kTileWidth) choose nothing, and
    // ChooseTile ignores an index past the last tile.
    if (at.x() % kPitch < map::kTileWidth) ChooseTile(index, event->button());
}

bool TerrainPalette::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QPoint at = help->pos();
    QString text = toolTip();
    // Over the marker strip or past the last tile, the widget's own tooltip is shown.
    if (at.y() >= kMarkerHeight && at.x() / kPitch < kTiles)
        text = CodeName(kOrder[static_cast<size_t>(at.x() / kPitch)]);
    QToolTip::showText(help->globalPos(), text, this);
    return true;
}

}  // namespace skar::client
