// Where things lie on the map surface, in pixels, and the colours the map is painted with.
//
// A hex tile is 22 x 24 pixels; rows are 19 pixels apart (tiles of neighbouring rows overlap by 5) and odd
// rows are shifted right by half a hex. Hex (X, Y) has its tile origin at (22X + 11*odd(Y), 19Y).
#pragma once

#include <QColor>
#include <QLine>
#include <QPoint>
#include <QSize>

#include <cstdint>

namespace skar::map {

inline constexpr int kTileWidth = 22;
inline constexpr int kTileHeight = 24;
inline constexpr int kColumnPitch = 22;
inline constexpr int kRowPitch = 19;

inline int Odd(int y) {
    return (y & 1) != 0 ? 1 : 0;
}

// Top left corner of the tile of hex (x, y).
inline QPoint TileOrigin(int x, int y) {
    return {kColumnPitch * x + 11 * Odd(y), kRowPitch * y};
}

// The centre used for lines and markers.
inline QPoint HexCentre(int x, int y) {
    return {kColumnPitch * x + 11 + 11 * Odd(y), kRowPitch * y + 12};
}

// The whole map surface: (MapMaxX + 1.5) * 22 by (MapMaxY + 1.5) * 19 pixels.
QSize SurfaceSize(int maxX, int maxY);

// The hex under a pixel of the surface; false when the pixel lies on no hex of the map.
bool PixelToHex(int px, int py, int maxX, int maxY, int& x, int& y);

// Scale of the navigator: 1 when both sides are at least 60, 2 when both are at least 40, else 3.
int NavigatorScale(int maxX, int maxY);

// The straight line of one hex edge (codes 1 to 6, and 8 and 12 for the outline forms of the lower right
// and upper right edges).
QLine HexEdgeLine(int x, int y, int edge);

// True for a pixel of a tile that lies inside its hex. The hexes of all tiles laid at their origins cover
// the plane exactly once, so tiles combined with XOR onto black never overlap.
bool InsideHexTile(int px, int py);

// The standard 16-colour palette (index 0 to 15).
QColor PaletteColour(int index);
// The colour of kingdom k: palette index (k + 8) mod 16.
QColor KingdomColour(int32_t kingdom);
// The navigator's colour of a terrain code.
QColor TerrainColour(int terrain);

}  // namespace skar::map
