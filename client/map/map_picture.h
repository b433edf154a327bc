// A picture of the map as one kingdom knows it (or as the game master sees it), of the whole map or an
// area of it, at a chosen scale: the base map with the overlays the map window shows (territories, the
// kingdom's troops, its sightings) and the place names. Drawn offscreen by MapPainter; the player tools
// save it as a PNG file and embed it in the HTML turn report.
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

#include "client/map/map_painter.h"

namespace skar::map {

struct MapPictureRequest {
    Viewpoint viewpoint;          // whose knowledge: a kingdom, or the game master's (every troop)
    std::optional<HexArea> area;  // the whole map when empty; clipped to the map
    double scale = 1.0;           // 1: one screen pixel per map pixel
    OverlayChoices overlays{true, true, true, ZoneView::Off};
    bool placeNames = true;  // the names of places (towns, cities)
    bool zoneNames = false;  // the names of named zones, which crowd a picture of any size
    // The display options; by default those of the logged-on user, never with the cache files.
    std::optional<MapOptions> options;
};

// The smallest and largest scales a picture may be drawn at, and the most pixels it may have.
inline constexpr double kMinPictureScale = 0.25;
inline constexpr double kMaxPictureScale = 8.0;
inline constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;

// Draws the picture; a null picture when the request cannot be met (see MapPictureProblem).
QImage DrawMapPicture(Session& session, const MapPictureRequest& request);

// What is wrong with a request for the game open in the session; empty when it can be drawn.
std::string MapPictureProblem(Session& session, const MapPictureRequest& request);

// The picture as PNG bytes.
QByteArray PngBytes(const QImage& picture);

}  // namespace skar::map
