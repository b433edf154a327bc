// Combining pictures the way the map is built: a tile with XOR onto black, a transparent sprite as its
// mask with AND and then its image with XOR.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace skar::map {

enum class RasterOp { Copy, And, Xor };

// Combines the part `from` of src into dst with its top left corner at `at`, clipped to dst. Both pictures
// are 32-bit RGB; the colour channels are combined and the result stays opaque.
void Combine(QImage& dst, QPoint at, const QImage& src, QRect from, RasterOp op);
inline void Combine(QImage& dst, QPoint at, const QImage& src, RasterOp op) {
    Combine(dst, at, src, src.rect(), op);
}

// A picture with its mask: the mask is white where the surface shows through and black under the image;
// the image is black outside its shape.
struct Sprite {
    QImage image;
    QImage mask;
    QRect cell;  // the part of image and mask that is this sprite (the whole picture when empty)
};
void DrawSprite(QImage& dst, QPoint at, const Sprite& sprite);

// Picture of the given size in the format the map uses, filled with one colour.
QImage MakeSurface(int width, int height, QRgb fill = 0xFF000000u);

}  // namespace skar::map
