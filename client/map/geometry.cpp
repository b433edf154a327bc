#include "client/map/geometry.h"

#include <array>
#include <cstdlib>

namespace skar::map {

QSize SurfaceSize(int maxX, int maxY) {
    // (max + 1.5) * pitch; the half pixel of 19 * 1.5 is rounded up so that the last row always fits.
    int width = kColumnPitch * maxX + 33;
    int height = kRowPitch * maxY + 29;
    return {width, height};
}

bool PixelToHex(int px, int py, int maxX, int maxY, int& x, int& y) {
    y = (py - 2) / kRowPitch;
    if (Odd(y)) px -= 11;
    x = px / kColumnPitch;
    return x >= 0 && y >= 0 && x <= maxX && y <= maxY;
}

int NavigatorScale(int maxX, int maxY) {
    if (maxX >= 60 && maxY >= 60) return 1;
    if (maxX >= 40 && maxY >= 40) return 2;
    return 3;
}

QLine HexEdgeLine(int x, int y, int edge) {
    int e = Odd(y) ? kColumnPitch * x + 10 : kColumnPitch * x - 1;
    int f = kRowPitch * y;
    switch (edge) {
        case 1:
            return {e + 22, f + 5, e + 22, f + 19};
        case 2:
            return {e + 22, f + 18, e + 10, f + 25};
        case 8:
            return {e + 22, f + 18, e + 11, f + 24};
        case 3:
            return {e, f + 18, e + 11, f + 23};
        case 4:
            return {e, f + 6, e, f + 18};
        case 5:
            return {e, f + 6, e + 11, f - 1};
        case 6:
            return {e + 11, f - 1, e + 23, f + 6};
        case 12:
            return {e + 11, f - 1, e + 22, f + 6};
        default:
            return {};
    }
}

bool InsideHexTile(int px, int py) {
    if (px < 0 || py < 0 || px >= kTileWidth || py >= kTileHeight) return false;
    // The hex has vertical sides 14 pixels long and its points at the top and bottom of the tile. Pixel
    // centres are compared in doubled coordinates around the tile's centre (11, 12); a centre that falls
    // exactly on a sloping edge belongs to the hex below that edge, so that neighbours never share it.
    int dx2 = std::abs(2 * px + 1 - kTileWidth);
    int dy2 = 2 * py + 1 - kTileHeight;
    int lhs = 11 * std::abs(dy2);
    int rhs = 264 - 5 * dx2;
    return lhs < rhs || (lhs == rhs && dy2 < 0);
}

QColor PaletteColour(int index) {
    static const std::array<QRgb, 16> kPalette = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255)};
    int i = ((index % 16) + 16) % 16;
    return QColor(kPalette[static_cast<size_t>(i)]);
}

QColor KingdomColour(int32_t kingdom) {
    return PaletteColour(static_cast<int>((static_cast<int64_t>(kingdom) + 8) % 16));
}

QColor TerrainColour(int terrain) {
    switch (terrain) {
        case 0:
        case 1:
        case 5:
        case 14:
            return {0, 255, 0};
        case 2:
        case 3:
        case 4:
        case 25:
            return {0, 128, 0};
        case 6:
        case 7:
        case 8:
        case 9:
        case 13:
        case 28:
            return {192, 192, 192};
        case 10:
        case 11:
        case 12:
        case 17:
            return {0, 0, 255};
        case 15:
        case 16:
            return {255, 255, 0};
        case 18:
            return {255, 255, 255};
        case 19:
        case 27:
            return {128, 128, 0};
        case 22:
            return {255, 0, 0};
        case 24:
        case 26:
            return {128, 128, 128};
        default:
            return {0, 0, 0};
    }
}

}  // namespace skar::map
