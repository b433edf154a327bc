#include "client/map/map_picture.h"

#include <QBuffer>
#include <QRect>

#include <algorithm>
#include <cmath>

#include "client/map/geometry.h"
#include "core/database/session.h"

namespace skar::map {

namespace {

// The area clipped to the map; the whole map without one.
HexArea ClippedArea(Session& session, const std::optional<HexArea>& area) {
    const int maxX = session.MapMaxX(), maxY = session.MapMaxY();
    if (!area) return {0, 0, maxX, maxY};
    return {
        std::clamp(std::min(area->x0, area->x1), 0, maxX), std::clamp(std::min(area->y0, area->y1), 0, maxY),
        std::clamp(std::max(area->x0, area->x1), 0, maxX), std::clamp(std::max(area->y0, area->y1), 0, maxY)};
}

// The surface's pixels that show the hexes of an area: from the left edge of its leftmost tiles to the
// right edge of the shifted odd rows, from the top of its first row to the bottom of its last.
QRect PixelsOf(const HexArea& area) {
    const bool oddRows = area.y1 > area.y0 || Odd(area.y0) == 1;
    const int left = kColumnPitch * area.x0;
    const int right = kColumnPitch * (area.x1 + 1) + (oddRows ? 11 : 0);
    const int top = kRowPitch * area.y0;
    const int bottom = kRowPitch * area.y1 + kTileHeight;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QSize ScaledSize(const QRect& pixels, double scale) {
    return QSize(static_cast<int>(std::lround(pixels.width() * scale)),
                 static_cast<int>(std::lround(pixels.height() * scale)));
}

}  // namespace

std::string MapPictureProblem(Session& session, const MapPictureRequest& request) {
    if (!(request.scale >= kMinPictureScale && request.scale <= kMaxPictureScale))
        return "The scale must be between 0.25 and 8.";
    if (session.MapMaxX() < 0 || session.MapMaxY() < 0) return "The game has no map.";
    if (request.area) {
        const HexArea& a = *request.area;
        const bool outside = std::max(a.x0, a.x1) < 0 || std::max(a.y0, a.y1) < 0 ||
                             std::min(a.x0, a.x1) > session.MapMaxX() ||
                             std::min(a.y0, a.y1) > session.MapMaxY();
        if (outside) return "The area lies outside the map.";
    }
    const QSize size = ScaledSize(PixelsOf(ClippedArea(session, request.area)), request.scale);
    if (static_cast<qint64>(size.width()) * size.height() > kMaxPicturePixels)
        return "The picture would be too large: choose a smaller area or scale.";
    return {};
}

QImage DrawMapPicture(Session& session, const MapPictureRequest& request) {
    if (!MapPictureProblem(session, request).empty()) return {};
    MapPainter painter(session);
    MapOptions options = request.options ? *request.options : MapOptions::FromPreferences(session);
    options.saveMapGraphics = false;  // a picture never reads or writes the game's cache files
    painter.SetOptions(options);
    painter.SetViewpoint(request.viewpoint);
    painter.LoadMapGraphics();
    painter.RedrawOverlays(request.overlays);

    const HexArea area = ClippedArea(session, request.area);
    const QRect pixels = PixelsOf(area).intersected(painter.Surface().rect());
    QImage picture = painter.Composed().copy(pixels);
    const QSize size = ScaledSize(pixels, request.scale);
    if (size != picture.size()) {
        // Whole scales keep the tiles' pixels sharp; others are smoothed.
        const bool whole = request.scale >= 1.0 && request.scale == std::floor(request.scale);
        picture = picture.scaled(size, Qt::IgnoreAspectRatio,
                                 whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    }
    if (request.placeNames || request.zoneNames) {
        // Labels are written after scaling, so that they stay readable at any scale. Zone names are the
        // centred ones.
        std::vector<MapLabel> labels;
        for (MapLabel label : painter.PlaceNameLabels()) {
            if (!(label.centred ? request.zoneNames : request.placeNames)) continue;
            label.anchor =
                QPoint(static_cast<int>(std::lround((label.anchor.x() - pixels.left()) * request.scale)),
                       static_cast<int>(std::lround((label.anchor.y() - pixels.top()) * request.scale)));
            labels.push_back(std::move(label));
        }
        MapPainter::DrawLabels(picture, labels);
    }
    return picture;
}

QByteArray PngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

}  // namespace skar::map
