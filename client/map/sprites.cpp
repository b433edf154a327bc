/*
 * Combines 32-bit pixels for the map's pictures. Combine clips a source rectangle against both
 * images and applies copy, AND or XOR one scan line at a time. DrawSprite calls it twice, mask and
 * then image, to lay a sprite onto a surface. MakeSurface makes the RGB32 surfaces these calls
 * work on.
 */
#include "client/map/sprites.h"

#include <algorithm>

namespace skar::map {

void Combine(QImage& dst, QPoint at, const QImage& src, QRect from, RasterOp op) {
    // Clip the source rectangle so that it lies inside both pictures.
    from = from.intersected(src.rect());
    QRect target(at, from.size());
    QRect clipped = target.intersected(dst.rect());
    if (clipped.isEmpty()) return;
    // The source start moves by however much the target was clipped. For example, at = (-3, 5)
    // with from.left() = 0 gives target.left() -3 and clipped.left() 0, so sx0 = 3 and the first
    // three source columns are skipped.
    int sx0 = from.left() + (clipped.left() - target.left());
    int sy0 = from.top() + (clipped.top() - target.top());
    // AND and XOR would also combine the alpha bytes, so the result is ORed with full alpha to
    // keep it opaque. Copy takes the source's alpha as it is.
    constexpr QRgb kAlpha = 0xFF000000u;
    for (int row = 0; row < clipped.height(); ++row) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(sy0 + row)) + sx0;
        auto* d = reinterpret_cast<QRgb*>(dst.scanLine(clipped.top() + row)) + clipped.left();
        switch (op) {
            case RasterOp::Copy:
                std::copy(s, s + clipped.width(), d);
                break;
            case RasterOp::And:
                for (int i = 0; i < clipped.width(); ++i)
                    d[i] = (d[i] & s[i]) | kAlpha;
                break;
            case RasterOp::Xor:
                for (int i = 0; i < clipped.width(); ++i)
                    d[i] = (d[i] ^ s[i]) | kAlpha;
                break;
        }
    }
}

void DrawSprite(QImage& dst, QPoint at, const Sprite& sprite) {
    QRect cell = sprite.cell.isEmpty() ? sprite.image.rect() : sprite.cell;
    // A white mask leaves the surface unchanged and a black one clears it to black. XORing the
    // image then writes its colours onto that black and leaves the surface alone where the image
    // is black.
    Combine(dst, at, sprite.mask, cell, RasterOp::And);
    Combine(dst, at, sprite.image, cell, RasterOp::Xor);
}

QImage MakeSurface(int width, int height, QRgb fill) {
    // Sizes of zero or below are raised to 1 so the result is never a null image.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

}  // namespace skar::map
