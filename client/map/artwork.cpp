/*
 * Draws every picture of the map in code, once, and keeps them in a MapArtwork: terrain tiles,
 * river overlays, the hex mask, the town, the troop strips, the hash, the selection frame and the
 * backdrop. MapArtwork::Standard builds one shared instance on its first call, and the constructor
 * fills each member in turn. Terrain is painted on an ARGB canvas, and FinishTile then copies only
 * the hex's pixels onto a map surface. Troop and town art is painted on a transparent canvas and
 * split into an image on black plus a mask that is white where the art is transparent and black
 * under it. TroopIconCell and TroopIcon agree on the cell layout that DrawTroopStrips paints.
 */
#include "client/map/artwork.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "client/map/geometry.h"

namespace skar::map {

namespace {

// A tiny repeatable generator for the scattered details of the artwork.
class Dice {
  public:
    // The seed is multiplied and offset by one, so seed 0 starts the xorshift state at 1 and not
    // at 0.
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    // One xorshift step (shifts 13, 17, 5) on the 32-bit state, then the remainder by bound,
    // giving a value in [0, bound); bound must be positive. The same seed always gives the same
    // sequence, so the speckled tiles come out identical on every run.
    int Next(int bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int>(state_ % static_cast<uint32_t>(bound));
    }

  private:
    uint32_t state_;
};

// The tile-sized default suits the terrain tiles; the hex outline is applied later by FinishTile,
// so the corners can be filled freely here.
QImage Canvas(QColor fill, int width = kTileWidth, int height = kTileHeight) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

void Dot(QImage& image, int x, int y, QColor colour) {
    // Clipping here lets the small shapes (Tuft at x - 1, Ripple at x + 3) be placed near the
    // edges without writing outside the image.
    if (image.rect().contains(x, y)) image.setPixel(x, y, colour.rgba());
}

// Scatters single pixels of a colour over the hex.
void Speckle(QImage& image, QColor colour, int count, uint32_t seed) {
    // Two draws per point (x, then y); points that land outside the hex are dropped, so fewer than
    // count pixels are set. Each terrain passes its own seed, so the patterns differ between
    // tiles.
    Dice dice(seed);
    for (int i = 0; i < count; ++i) {
        int x = dice.Next(kTileWidth);
        int y = dice.Next(kTileHeight);
        if (InsideHexTile(x, y)) Dot(image, x, y, colour);
    }
}

// Keeps the pixels of the hex and makes everything outside it black, in the map's picture format.
QImage FinishTile(const QImage& canvas) {
    QImage tile = MakeSurface(kTileWidth, kTileHeight);
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x)
            if (InsideHexTile(x, y)) {
                // The alpha is forced to opaque. A canvas pixel of qRgb(0, 0, 0) therefore becomes
                // 0xFF000000 and is swapped for (8, 8, 8) below, while (12, 8, 6), as in the
                // chasm, is kept.
                QRgb c = canvas.pixel(x, y) | 0xFF000000u;
                // Pure black inside the hex would read as "nothing here"; keep it a shade off.
                tile.setPixel(x, y, c == 0xFF000000u ? qRgb(8, 8, 8) : c);
            }
    return tile;
}

// A mask for a picture: white where the picture is transparent, black under it.
QImage MaskOf(const QImage& canvas) {
    // Any picture size works; the town picture (14 rows high) and the whole troop strip both go
    // through here. Alpha 128 or more counts as drawn.
    QImage mask = MakeSurface(canvas.width(), canvas.height(), 0xFFFFFFFFu);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(canvas.pixel(x, y)) > 127) mask.setPixel(x, y, 0xFF000000u);
    return mask;
}

// The opaque pixels of a picture on black.
QImage ImageOf(const QImage& canvas) {
    // Uses the same alpha threshold as MaskOf, so image and mask agree pixel for pixel; the drawn
    // pixels are written fully opaque.
    QImage image = MakeSurface(canvas.width(), canvas.height());
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            QRgb c = canvas.pixel(x, y);
            if (qAlpha(c) > 127) image.setPixel(x, y, c | 0xFF000000u);
        }
    return image;
}

// The pen stays set after the call, which is why the plain p.drawLine calls that follow a Pen(...)
// call (palm fronds, jungle leaves, volcano streams) reuse its colour.
QPainter& Pen(QPainter& p, QColor colour) {
    p.setPen(colour);
    p.setBrush(Qt::NoBrush);
    return p;
}

void Fill(QPainter& p, const QPolygon& shape, QColor colour, QColor outline = QColor()) {
    // A default-constructed QColor is invalid, so leaving outline out draws the polygon with no
    // edge. Pen and brush stay set on the painter afterwards.
    p.setPen(outline.isValid() ? QPen(outline) : QPen(Qt::NoPen));
    p.setBrush(colour);
    p.drawPolygon(shape);
}

// --- the pieces of the terrain tiles ---

void Tuft(QImage& image, int x, int y, QColor colour) {
    // Three pixels in a small V that opens upwards, with its point at (x, y).
    Dot(image, x, y, colour);
    Dot(image, x - 1, y - 1, colour);
    Dot(image, x + 1, y - 1, colour);
}

// Trunk one pixel wide from y + 2 to y + 4, an eight-sided canopy spanning x - 3..x + 3 and y -
// 2..y + 3, and two light patches on its upper left.
void RoundTree(QPainter& p, int x, int y, QColor canopy, QColor light) {
    p.fillRect(x, y + 2, 1, 3, QColor(92, 62, 34));
    Fill(p,
         QPolygon({QPoint(x - 1, y - 2), QPoint(x + 1, y - 2), QPoint(x + 3, y), QPoint(x + 3, y + 1),
                   QPoint(x + 1, y + 3), QPoint(x - 1, y + 3), QPoint(x - 3, y + 1), QPoint(x - 3, y)}),
         canopy);
    p.fillRect(x - 1, y - 1, 2, 1, light);
    p.fillRect(x - 2, y, 1, 1, light);
}

// Triangle with its apex at base - height and a half-width of height / 2 (integer division). For
// height 7 that is a half-width of 3 and an apex 7 rows above base; the trunk takes the two rows
// from base down.
void Fir(QPainter& p, int x, int base, int height, QColor needles, QColor snow = QColor()) {
    p.fillRect(x, base, 1, 2, QColor(92, 62, 34));
    int half = height / 2;
    Fill(p, QPolygon({QPoint(x, base - height), QPoint(x + half, base), QPoint(x - half, base)}), needles);
    if (snow.isValid()) {
        // Writes straight into the device as a QImage, so the painter must be painting on a
        // QImage, as every painter in this file is.
        Dot(*static_cast<QImage*>(p.device()), x, base - height, snow);
        p.fillRect(x - 1, base - height + 2, 3, 1, snow);
        p.fillRect(x - 2, base - 1, 2, 1, snow);
    }
}

// The whole triangle is outlined in the shade colour darkened by darker(140), then its right half
// from the apex down to x + 1 is filled with the shade. The snow cap is max(2, height / 3) rows
// deep, and its half-width is cap * halfWidth / height in integer steps. For halfWidth 6 and
// height 10: cap 3, half-width 18 / 10 = 1. The middle point one row higher gives the cap a
// notched lower edge.
void Peak(QPainter& p, int x, int base, int halfWidth, int height, QColor rock, QColor shade, QColor snow) {
    QPolygon whole({QPoint(x, base - height), QPoint(x + halfWidth, base), QPoint(x - halfWidth, base)});
    Fill(p, whole, rock, shade.darker(140));
    Fill(p, QPolygon({QPoint(x, base - height), QPoint(x + halfWidth, base), QPoint(x + 1, base)}), shade);
    if (snow.isValid()) {
        int cap = std::max(2, height / 3);
        Fill(p,
             QPolygon({QPoint(x, base - height), QPoint(x + cap * halfWidth / height, base - height + cap),
                       QPoint(x, base - height + cap - 1),
                       QPoint(x - cap * halfWidth / height, base - height + cap)}),
             snow);
    }
}

void Hump(QPainter& p, int x, int base, int halfWidth, QColor body, QColor light) {
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    // The rectangle is centred on (x, base), and Qt angles are in sixteenths of a degree, so 0 to
    // 180 * 16 fills the upper half-disc resting on base.
    p.drawChord(QRect(x - halfWidth, base - halfWidth, 2 * halfWidth, 2 * halfWidth), 0, 180 * 16);
    // Highlight along the rim one pixel inside, starting at 60 degrees and spanning 100 degrees,
    // which is the upper-left part of the hump.
    Pen(p, light).drawArc(
        QRect(x - halfWidth + 1, base - halfWidth + 1, 2 * halfWidth - 2, 2 * halfWidth - 2), 60 * 16,
        100 * 16);
}

void Ripple(QImage& image, int x, int y, QColor colour) {
    // Four pixels forming a small arch, 4 wide and 2 high.
    Dot(image, x, y, colour);
    Dot(image, x + 1, y - 1, colour);
    Dot(image, x + 2, y - 1, colour);
    Dot(image, x + 3, y, colour);
}

void Dune(QPainter& p, int x, int y, int width, QColor colour) {
    // The top part of an ellipse width by 5, from 20 degrees over 140 degrees, drawn as a crest
    // line only.
    Pen(p, colour).drawArc(QRect(x, y, width, 5), 20 * 16, 140 * 16);
}

void Islet(QPainter& p, QColor land, QColor rim) {
    p.setPen(QPen(rim));
    p.setBrush(land);
    // A fixed ellipse in tile coordinates, with the same placement for all three island kinds.
    p.drawEllipse(QRect(5, 8, 12, 9));
}

void Palm(QPainter& p, int x, int base) {
    // Trunk leaning one pixel right over 5 rows, then three fronds from its top: left, right and
    // up.
    Pen(p, QColor(120, 80, 40)).drawLine(x, base, x + 1, base - 5);
    QColor leaf(40, 140, 50);
    Pen(p, leaf).drawLine(x + 1, base - 5, x - 2, base - 4);
    p.drawLine(x + 1, base - 5, x + 4, base - 4);
    p.drawLine(x + 1, base - 5, x + 1, base - 7);
}

void RouteBlock(QPainter& p, int cx, int cy) {
    // Two white rectangles outlined in black, the narrower one sitting on the wider one and both
    // centred on (cx, cy).
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(cx - 4, cy - 1, 8, 3);
    p.drawRect(cx - 2, cy - 3, 4, 2);
}

void TownHouses(QPainter& p, int dx, int dy) {
    // Each house has its roof apex 3 rows above its wall top and overhanging by a pixel on each
    // side, plus a 2-row door in the middle of its front.
    const QColor wall(238, 226, 200), roof(186, 52, 40), dark(40, 30, 25);
    auto house = [&](int x, int y, int w, int h) {
        p.setPen(dark);
        p.setBrush(wall);
        p.drawRect(x, y, w, h);
        Fill(p, QPolygon({QPoint(x - 1, y), QPoint(x + w / 2, y - 3), QPoint(x + w + 1, y)}), roof, dark);
        p.fillRect(x + w / 2, y + h - 2, 1, 2, dark);
    };
    // The middle house is drawn last so it overlaps the other two. With dy = 2 (the town picture)
    // the highest roof apex lands on row 2 and the lowest wall ends at row 12, which fits in 14
    // rows.
    house(dx + 3, dy + 5, 5, 4);
    house(dx + 12, dy + 6, 5, 4);
    house(dx + 7, dy + 3, 6, 5);
}

QImage DrawTerrain(int code) {
    // The lambda captures c by reference, so each painter opens on whatever c holds when it is
    // called. Every case therefore fills c with Canvas first and does its direct pixel writes
    // (Speckle, Tuft, Ripple) before opening a painter. The painter closes when its case's scope
    // ends, before FinishTile reads c.
    QImage c;
    auto painter = [&c]() {
        auto p = std::make_unique<QPainter>(&c);
        p->setRenderHint(QPainter::Antialiasing, false);
        return p;
    };
    // Shared by the ocean and the island cases, so the island water matches the ocean tile.
    const QColor ocean(34, 78, 168), oceanLight(92, 136, 214);
    switch (code) {
        case 0: {  // Plain
            c = Canvas(QColor(156, 198, 92));
            Speckle(c, QColor(176, 214, 110), 40, 1);
            for (auto [x, y] : {std::pair{5, 8}, {14, 6}, {9, 15}, {17, 14}, {4, 16}, {12, 20}})
                Tuft(c, x, y, QColor(104, 152, 56));
            break;
        }
        case 1: {  // Woods
            c = Canvas(QColor(132, 184, 84));
            Speckle(c, QColor(110, 164, 66), 30, 2);
            auto p = painter();
            RoundTree(*p, 7, 7, QColor(44, 118, 44), QColor(96, 168, 70));
            RoundTree(*p, 15, 11, QColor(44, 118, 44), QColor(96, 168, 70));
            RoundTree(*p, 8, 15, QColor(44, 118, 44), QColor(96, 168, 70));
            break;
        }
        case 2: {  // Forest (old)
            c = Canvas(QColor(58, 112, 50));
            auto p = painter();
            for (auto [x, y] : {std::pair{6, 5}, {14, 5}, {10, 10}, {4, 13}, {17, 12}, {8, 17}, {15, 18}})
                RoundTree(*p, x, y, QColor(26, 82, 32), QColor(70, 134, 56));
            break;
        }
        case 3: {  // Forest (fir)
            c = Canvas(QColor(112, 170, 92));
            auto p = painter();
            for (auto [x, y] : {std::pair{7, 9}, {15, 9}, {11, 15}, {5, 18}, {17, 18}})
                Fir(*p, x, y, 7, QColor(22, 92, 52));
            break;
        }
        case 4: {  // Jungle
            c = Canvas(QColor(36, 132, 56));
            Speckle(c, QColor(22, 96, 38), 60, 4);
            auto p = painter();
            for (auto [x, y] : {std::pair{6, 7}, {15, 8}, {10, 14}, {5, 17}, {16, 17}}) {
                Pen(*p, QColor(120, 210, 80)).drawLine(x - 3, y + 1, x, y - 2);
                p->drawLine(x, y - 2, x + 3, y + 1);
                p->drawLine(x, y - 2, x, y + 2);
            }
            break;
        }
        case 5: {  // Hills
            c = Canvas(QColor(158, 186, 96));
            auto p = painter();
            Hump(*p, 7, 11, 5, QColor(124, 150, 66), QColor(196, 214, 130));
            Hump(*p, 15, 14, 5, QColor(124, 150, 66), QColor(196, 214, 130));
            Hump(*p, 9, 20, 5, QColor(124, 150, 66), QColor(196, 214, 130));
            break;
        }
        case 6:    // Mountain
        case 7:    // Mountain (desert)
        case 8:    // Mountain (wooded)
        case 9: {  // Mountain (glacial)
            // Desert, wooded and glacial mountains each get their own ground; plain and wooded
            // share rock and shade, and only the desert mountain has no snow.
            QColor ground = code == 7   ? QColor(222, 192, 124)
                            : code == 8 ? QColor(104, 154, 74)
                            : code == 9 ? QColor(222, 232, 242)
                                        : QColor(146, 158, 106);
            QColor rock = code == 7   ? QColor(184, 134, 82)
                          : code == 9 ? QColor(176, 196, 218)
                                      : QColor(136, 126, 116);
            QColor shade = code == 7   ? QColor(140, 96, 60)
                           : code == 9 ? QColor(124, 150, 184)
                                       : QColor(92, 84, 78);
            QColor snow = code == 7 ? QColor() : QColor(250, 250, 252);
            c = Canvas(ground);
            auto p = painter();
            // The smaller left peak is drawn first, so the larger right peak overlaps it.
            Peak(*p, 7, 15, 6, 10, rock, shade, snow);
            Peak(*p, 14, 19, 7, 13, rock, shade, snow);
            // The firs are drawn after the peaks so they stand in front, and without snow.
            if (code == 8) {
                Fir(*p, 4, 21, 5, QColor(22, 92, 52));
                Fir(*p, 19, 13, 5, QColor(22, 92, 52));
                Fir(*p, 9, 22, 4, QColor(22, 92, 52));
            }
            break;
        }
        case 10: {  // Lake
            c = Canvas(QColor(74, 134, 222));
            for (auto [x, y] : {std::pair{4, 8}, {12, 6}, {8, 13}, {14, 16}, {5, 18}})
                Ripple(c, x, y, QColor(150, 190, 244));
            break;
        }
        case 11: {  // Ocean
            c = Canvas(ocean);
            for (auto [x, y] : {std::pair{3, 9}, {12, 5}, {9, 12}, {15, 15}, {4, 17}, {11, 20}})
                Ripple(c, x, y, oceanLight);
            break;
        }
        case 12: {  // Ice Flow
            c = Canvas(QColor(52, 104, 190));
            auto p = painter();
            QColor ice(236, 244, 252), edge(176, 204, 232);
            Fill(*p, QPolygon({QPoint(3, 7), QPoint(9, 5), QPoint(11, 9), QPoint(5, 11)}), ice, edge);
            Fill(*p, QPolygon({QPoint(12, 11), QPoint(19, 10), QPoint(18, 16), QPoint(13, 15)}), ice, edge);
            Fill(*p, QPolygon({QPoint(5, 15), QPoint(10, 16), QPoint(9, 20), QPoint(4, 19)}), ice, edge);
            break;
        }
        case 13:    // Island (mountain)
        case 14:    // Island
        case 15: {  // Island (desert)
            c = Canvas(ocean);
            Ripple(c, 3, 6, oceanLight);
            Ripple(c, 15, 20, oceanLight);
            auto p = painter();
            Islet(*p, code == 15 ? QColor(228, 204, 132) : QColor(132, 188, 84), QColor(232, 214, 150));
            // Peak on the islet: apex at (11, 7), base row 16, half-width 5, with snow.
            if (code == 13)
                Peak(*p, 11, 16, 5, 9, QColor(136, 126, 116), QColor(92, 84, 78), QColor(250, 250, 252));
            if (code == 14) RoundTree(*p, 11, 11, QColor(44, 118, 44), QColor(96, 168, 70));
            if (code == 15) Palm(*p, 10, 15);
            break;
        }
        case 16:    // Desert
        case 17: {  // Desert Oasis
            c = Canvas(QColor(234, 208, 134));
            Speckle(c, QColor(246, 226, 164), 25, 16);
            auto p = painter();
            Dune(*p, 2, 6, 10, QColor(196, 164, 92));
            Dune(*p, 10, 12, 10, QColor(196, 164, 92));
            Dune(*p, 3, 17, 9, QColor(196, 164, 92));
            // The oasis adds a pond and two palms over the same dunes as the desert.
            if (code == 17) {
                p->setPen(QColor(40, 100, 170));
                p->setBrush(QColor(70, 140, 220));
                p->drawEllipse(QRect(9, 13, 8, 5));
                Palm(*p, 8, 15);
                Palm(*p, 15, 13);
            }
            break;
        }
        case 18: {  // Tundra
            c = Canvas(QColor(214, 222, 208));
            Speckle(c, QColor(240, 244, 240), 40, 18);
            for (auto [x, y] : {std::pair{6, 8}, {14, 7}, {10, 14}, {4, 17}, {16, 16}})
                Tuft(c, x, y, QColor(140, 158, 132));
            break;
        }
        case 19: {  // Swamp
            c = Canvas(QColor(104, 122, 72));
            auto p = painter();
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(70, 104, 112));
            p->drawEllipse(QRect(3, 7, 7, 3));
            p->drawEllipse(QRect(11, 13, 8, 3));
            p->drawEllipse(QRect(5, 17, 6, 3));
            for (auto [x, y] : {std::pair{13, 8}, {7, 13}, {16, 19}}) {
                Pen(*p, QColor(46, 66, 28)).drawLine(x, y, x, y - 4);
                p->drawLine(x - 2, y, x - 2, y - 3);
                p->drawLine(x + 2, y, x + 2, y - 3);
            }
            break;
        }
        case 20: {  // the river tool of the map editor's palette
            // The palette tool tiles (20, 21 and 29) share this pale ground. The river line uses
            // the same pure blue as the river overlays from DrawRiver.
            c = Canvas(QColor(188, 206, 160));
            auto p = painter();
            p->setPen(QPen(QColor(0, 0, 255), 2));
            p->drawPolyline(
                QPolygon({QPoint(3, 6), QPoint(8, 10), QPoint(12, 9), QPoint(16, 14), QPoint(18, 19)}));
            break;
        }
        case 21: {  // the road tool
            c = Canvas(QColor(188, 206, 160));
            auto p = painter();
            RouteBlock(*p, 10, 12);
            break;
        }
        case 22: {  // City
            c = Canvas(QColor(164, 156, 136));
            auto p = painter();
            QColor stone(214, 208, 196), dark(70, 62, 56), roof(180, 48, 40);
            p->setPen(dark);
            p->setBrush(stone);
            p->drawRect(4, 9, 13, 9);
            // Two towers at x = 4 and x = 15, each 4 pixels wide from x - 1, with triangular roofs
            // over the wall.
            for (int x : {4, 15}) {
                p->drawRect(x - 1, 6, 4, 12);
                Fill(*p, QPolygon({QPoint(x - 2, 6), QPoint(x + 1, 2), QPoint(x + 4, 6)}), roof, dark);
            }
            // Battlement dots at x = 7, 9, 11, 13 on row 8; then the gate, and a flagpole at x =
            // 10 with a yellow flag.
            for (int x = 7; x <= 13; x += 2)
                p->fillRect(x, 8, 1, 1, dark);
            p->fillRect(9, 14, 3, 4, dark);
            p->fillRect(10, 3, 1, 6, dark);
            p->fillRect(11, 3, 3, 2, QColor(230, 200, 40));
            break;
        }
        case 23: {  // Chasm
            c = Canvas(QColor(84, 68, 56));
            Speckle(c, QColor(110, 92, 76), 30, 23);
            auto p = painter();
            // A zigzag crack from row 1 down to row 23, so it reaches the top and bottom points of
            // the hex.
            Fill(*p,
                 QPolygon({QPoint(8, 1), QPoint(12, 6), QPoint(9, 11), QPoint(14, 16), QPoint(11, 23),
                           QPoint(9, 17), QPoint(6, 12), QPoint(9, 6)}),
                 QColor(12, 8, 6));
            break;
        }
        case 24: {  // Crags
            c = Canvas(QColor(154, 148, 132));
            auto p = painter();
            for (auto [x, y] : {std::pair{6, 11}, {14, 9}, {10, 18}, {17, 17}})
                Fill(*p,
                     QPolygon(
                         {QPoint(x - 3, y), QPoint(x - 1, y - 5), QPoint(x + 1, y - 3), QPoint(x + 3, y)}),
                     QColor(106, 100, 92), QColor(64, 60, 56));
            break;
        }
        case 25: {  // Forest (frozen)
            c = Canvas(QColor(226, 234, 240));
            auto p = painter();
            for (auto [x, y] : {std::pair{7, 9}, {15, 9}, {11, 15}, {5, 19}, {17, 18}})
                Fir(*p, x, y, 7, QColor(46, 96, 84), QColor(250, 252, 255));
            break;
        }
        case 26: {  // Rock
            c = Canvas(QColor(168, 156, 138));
            Speckle(c, QColor(140, 130, 116), 30, 26);
            auto p = painter();
            p->setPen(QColor(72, 68, 64));
            p->setBrush(QColor(124, 118, 112));
            p->drawEllipse(QRect(4, 8, 14, 10));
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(164, 158, 150));
            p->drawEllipse(QRect(7, 10, 6, 3));
            break;
        }
        case 27: {  // Scrub
            c = Canvas(QColor(196, 188, 112));
            auto p = painter();
            p->setPen(QColor(96, 108, 44));
            p->setBrush(QColor(128, 140, 62));
            for (auto [x, y] : {std::pair{5, 7}, {13, 6}, {9, 12}, {16, 14}, {4, 16}, {11, 19}})
                p->drawEllipse(QRect(x - 2, y - 1, 4, 3));
            break;
        }
        case 28: {  // Volcano
            c = Canvas(QColor(112, 96, 82));
            auto p = painter();
            // A dark cone, a lava crater at its top with two streams running down, and two grey
            // smoke lines above.
            Fill(*p, QPolygon({QPoint(8, 7), QPoint(14, 7), QPoint(20, 20), QPoint(2, 20)}),
                 QColor(70, 58, 52), QColor(40, 32, 28));
            Fill(*p, QPolygon({QPoint(8, 7), QPoint(14, 7), QPoint(12, 10), QPoint(10, 10)}),
                 QColor(244, 90, 30));
            Pen(*p, QColor(244, 90, 30)).drawLine(11, 10, 9, 15);
            p->drawLine(12, 10, 14, 16);
            Pen(*p, QColor(190, 190, 190)).drawLine(11, 5, 9, 2);
            p->drawLine(12, 5, 14, 1);
            break;
        }
        case 29: {  // the town tool
            c = Canvas(QColor(188, 206, 160));
            auto p = painter();
            TownHouses(*p, 0, 6);
            break;
        }
        default:
            // A code outside 0..29 gives a black canvas, which FinishTile turns into a hex of (8,
            // 8, 8).
            c = Canvas(QColor(0, 0, 0));
            break;
    }
    return FinishTile(c);
}

// --- rivers ---

// Distance of a pixel centre from one side of the hex (continuous tile coordinates).
double DistanceToSide(int px, int py, int side) {
    // The hex's corners, clockwise from the top point.
    static const QPointF kCorners[6] = {{11, 0}, {22, 5}, {22, 19}, {11, 24}, {0, 19}, {0, 5}};
    // Side -> the two corners it joins: 1 lower left, 2 right, 3 upper left, 4 upper right, 5 left,
    // 6 lower right.
    static const int kEnds[7][2] = {{0, 0}, {3, 4}, {1, 2}, {5, 0}, {0, 1}, {4, 5}, {2, 3}};
    // Row 0 of kEnds is never used by valid input; side must be 1..6. Example: side 2 joins (22,
    // 5) and (22, 19). For pixel (21, 10) the centre is (21.5, 10.5), t = 77 / 196 ≈ 0.39, the
    // nearest point is (22, 10.5), and the distance is 0.5.
    QPointF a = kCorners[kEnds[side][0]], b = kCorners[kEnds[side][1]];
    QPointF p(px + 0.5, py + 0.5);
    QPointF ab = b - a, ap = p - a;
    // The projection is clamped to [0, 1], so the nearest point stays on the segment; beyond an
    // end, the distance is measured to that corner.
    double t =
        std::clamp((ap.x() * ab.x() + ap.y() * ab.y()) / (ab.x() * ab.x() + ab.y() * ab.y()), 0.0, 1.0);
    QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

void DrawRiver(int side, QImage& image, QImage& mask) {
    // The image starts as the surface's default fill and the mask starts all white, so only the
    // river band is drawn. A pixel centre inside the hex and closer than 2.3 to the side becomes
    // blue in the image and black in the mask.
    image = MakeSurface(kTileWidth, kTileHeight);
    mask = MakeSurface(kTileWidth, kTileHeight, 0xFFFFFFFFu);
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x)
            if (InsideHexTile(x, y) && DistanceToSide(x, y, side) < 2.3) {
                image.setPixel(x, y, qRgb(0, 0, 255));
                mask.setPixel(x, y, qRgb(0, 0, 0));
            }
}

// --- troops ---

struct SetColours {
    // Three shades per graphic set: the main fill, a highlight and a dark tone.
    QColor body, light, dark;
};

SetColours ColoursOfSet(int set) {
    switch (set) {
        // Friendly is yellow and hostile is red; every other set, the own set among them, is blue.
        case kFriendlySet:
            return {QColor(236, 204, 40), QColor(255, 244, 160), QColor(40, 30, 0)};
        case kHostileSet:
            return {QColor(214, 38, 38), QColor(255, 150, 140), QColor(40, 0, 0)};
        default:
            return {QColor(56, 96, 228), QColor(170, 196, 255), QColor(0, 0, 40)};
    }
}

// A figure of the graphic set, drawn around the middle of the tile.
void DrawFigure(QPainter& p, int typeCell, const SetColours& colours) {
    // Coordinates are tile-local because DrawTroopStrips translates the painter to each cell. The
    // person lambda draws a 3 by 3 head at (x, y), a 5 by 6 body in the set colour below it, and
    // two legs.
    const QColor outline(16, 16, 16), skin(236, 200, 160), steel(220, 220, 228);
    auto person = [&](int x, int y) {  // head at (x, y), body below
        p.setPen(outline);
        p.setBrush(skin);
        p.drawRect(x - 1, y - 1, 3, 3);
        p.setBrush(colours.body);
        p.drawRect(x - 2, y + 2, 5, 6);
        p.fillRect(x - 1, y + 9, 1, 3, outline);
        p.fillRect(x + 1, y + 9, 1, 3, outline);
    };
    switch (typeCell) {
        case 0:  // militia: a peasant with a pitchfork
            person(10, 6);
            Pen(p, QColor(120, 80, 40)).drawLine(15, 5, 15, 18);
            Pen(p, steel).drawLine(14, 4, 14, 6);
            p.drawLine(16, 4, 16, 6);
            p.drawLine(15, 3, 15, 4);
            break;
        case 1:  // foot: a soldier with spear and shield
            person(9, 6);
            Pen(p, QColor(120, 80, 40)).drawLine(14, 4, 14, 18);
            Pen(p, steel).drawLine(14, 2, 14, 4);
            p.setPen(outline);
            p.setBrush(colours.light);
            p.drawRect(4, 9, 4, 6);
            break;
        case 2:  // mounted: a rider on a horse
            p.setPen(outline);
            p.setBrush(QColor(132, 86, 46));
            p.drawRect(4, 11, 12, 5);
            p.drawRect(15, 8, 3, 4);
            p.fillRect(5, 16, 1, 4, outline);
            p.fillRect(14, 16, 1, 4, outline);
            p.setBrush(colours.body);
            p.drawRect(8, 6, 4, 6);
            p.setBrush(skin);
            p.drawRect(9, 3, 3, 3);
            break;
        case 3:  // sea-going: a ship with a sail
            Fill(p, QPolygon({QPoint(3, 14), QPoint(19, 14), QPoint(16, 19), QPoint(6, 19)}),
                 QColor(132, 86, 46), outline);
            Pen(p, outline).drawLine(11, 3, 11, 14);
            Fill(p, QPolygon({QPoint(12, 4), QPoint(18, 12), QPoint(12, 12)}), colours.body, outline);
            Fill(p, QPolygon({QPoint(10, 5), QPoint(10, 12), QPoint(5, 12)}), colours.light, outline);
            break;
        case 4:  // airborne: a winged rider
            Fill(p,
                 QPolygon({QPoint(2, 7), QPoint(9, 11), QPoint(13, 11), QPoint(20, 7), QPoint(17, 13),
                           QPoint(12, 15), QPoint(10, 15), QPoint(5, 13)}),
                 colours.body, outline);
            p.setPen(outline);
            p.setBrush(colours.light);
            p.drawRect(10, 9, 2, 8);
            break;
        case 5:  // warrior: a raised sword
            person(9, 6);
            Pen(p, steel).drawLine(14, 2, 14, 10);
            Pen(p, QColor(200, 160, 40)).drawLine(12, 10, 16, 10);
            break;
        case 6:  // ranger: a bow
            person(8, 6);
            Pen(p, QColor(120, 80, 40)).drawArc(QRect(11, 4, 6, 12), -90 * 16, 180 * 16);
            Pen(p, steel).drawLine(14, 4, 14, 15);
            break;
        case 7:  // mage: a pointed hat and a staff
            person(10, 8);
            Fill(p, QPolygon({QPoint(7, 8), QPoint(10, 1), QPoint(13, 8)}), colours.body, outline);
            Pen(p, QColor(120, 80, 40)).drawLine(15, 5, 15, 20);
            Pen(p, QColor(120, 220, 255)).drawPoint(15, 4);
            p.drawPoint(16, 4);
            break;
        case 8:  // leader: a crown and a banner
            person(9, 7);
            Fill(p,
                 QPolygon({QPoint(7, 5), QPoint(7, 2), QPoint(8, 4), QPoint(9, 2), QPoint(10, 4),
                           QPoint(11, 2), QPoint(11, 5)}),
                 QColor(240, 200, 30), outline);
            Pen(p, outline).drawLine(15, 2, 15, 19);
            Fill(p, QPolygon({QPoint(16, 2), QPoint(20, 4), QPoint(16, 6)}), colours.light, outline);
            break;
        // Every type cell from 9 up draws the beast.
        default:  // the beast: a horned head with red eyes
            Fill(p,
                 QPolygon({QPoint(5, 7), QPoint(8, 9), QPoint(14, 9), QPoint(17, 7), QPoint(16, 12),
                           QPoint(14, 18), QPoint(8, 18), QPoint(6, 12)}),
                 QColor(96, 140, 60), outline);
            Pen(p, QColor(240, 230, 200)).drawLine(5, 7, 4, 4);
            p.drawLine(17, 7, 18, 4);
            p.fillRect(8, 11, 2, 2, QColor(255, 30, 20));
            p.fillRect(12, 11, 2, 2, QColor(255, 30, 20));
            Pen(p, QColor(255, 255, 255)).drawLine(9, 16, 13, 16);
            break;
    }
}

// The centre of each counter of the counter set: own troops left, friendly and hostile to the right,
// characters lower than units, so that the counters of one hex stand side by side. Sighting lines start
// from these points (the offsets of the sighting layers).
QPoint CounterCentre(int set, int typeCell) {
    // Type cells 5 to 8 are characters. For example, a friendly unit is centred at (13, 9) and an
    // own-set character at (6, 15). The own set's beast sits in the middle at (11, 12).
    bool character = typeCell >= 5 && typeCell <= 8;
    if (set == kOwnSet && typeCell == kBeastCell) return {11, 12};
    switch (set) {
        case kFriendlySet:
            return character ? QPoint(13, 15) : QPoint(13, 9);
        case kHostileSet:
            return character ? QPoint(15, 16) : QPoint(13, 14);
        default:
            return character ? QPoint(6, 15) : QPoint(7, 9);
    }
}

void DrawCounter(QPainter& p, int set, int typeCell, const SetColours& colours) {
    // The beast counter is drawn only for the own set; DrawTroopStrips leaves the beast cell of
    // the other sets empty.
    QPoint c = CounterCentre(set, typeCell);
    const QColor outline(0, 0, 0), mark(16, 16, 16);
    if (set == kOwnSet && typeCell == kBeastCell) {
        Fill(p, QPolygon({c + QPoint(-4, -3), c + QPoint(4, -3), c + QPoint(3, 3), c + QPoint(-3, 3)}),
             QColor(96, 140, 60), outline);
        p.fillRect(c.x() - 2, c.y() - 1, 1, 1, QColor(255, 30, 20));
        p.fillRect(c.x() + 2, c.y() - 1, 1, 1, QColor(255, 30, 20));
        Pen(p, QColor(240, 230, 200)).drawLine(c + QPoint(-4, -3), c + QPoint(-5, -5));
        p.drawLine(c + QPoint(4, -3), c + QPoint(5, -5));
        return;
    }
    // Characters get a 7 by 7 round token centred on c; type 8 and anything else that reaches the
    // inner default get the crown-like mark.
    if (typeCell >= 5 && typeCell <= 8) {
        // Characters: a round token with the mark of the character type.
        p.setPen(outline);
        p.setBrush(colours.body);
        p.drawEllipse(QRect(c.x() - 3, c.y() - 3, 7, 7));
        p.setPen(mark);
        switch (typeCell) {
            case 5:
                p.drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
                p.drawLine(c.x() - 1, c.y(), c.x() + 1, c.y());
                break;
            case 6:
                p.drawLine(c.x() - 2, c.y() + 2, c.x() + 2, c.y() - 2);
                break;
            case 7:
                p.fillRect(c.x() - 1, c.y() - 1, 3, 3, colours.light);
                break;
            default:
                p.drawLine(c.x() - 2, c.y() - 1, c.x() + 2, c.y() - 1);
                p.drawPoint(c.x() - 2, c.y() - 2);
                p.drawPoint(c.x(), c.y() - 2);
                p.drawPoint(c.x() + 2, c.y() - 2);
                break;
        }
        return;
    }
    // Units: a square counter with the mark of the troop type.
    QRect box(c.x() - 4, c.y() - 3, 9, 7);
    p.setPen(outline);
    p.setBrush(colours.body);
    p.drawRect(box);
    p.setPen(mark);
    switch (typeCell) {
        case 0:  // militia: a dot
            p.fillRect(c.x() - 1, c.y() - 1, 2, 2, mark);
            break;
        case 1:  // foot: crossed lines
            p.drawLine(box.left() + 1, box.top() + 1, box.right() - 1, box.bottom() - 1);
            p.drawLine(box.left() + 1, box.bottom() - 1, box.right() - 1, box.top() + 1);
            break;
        case 2:  // mounted: one diagonal
            p.drawLine(box.left() + 1, box.bottom() - 1, box.right() - 1, box.top() + 1);
            break;
        case 3:  // sea-going: a wave
            p.drawLine(c.x() - 3, c.y() + 1, c.x() - 1, c.y() - 1);
            p.drawLine(c.x() - 1, c.y() - 1, c.x() + 1, c.y() + 1);
            p.drawLine(c.x() + 1, c.y() + 1, c.x() + 3, c.y() - 1);
            break;
        default:  // airborne: wings
            p.drawLine(c.x() - 3, c.y(), c.x(), c.y() - 2);
            p.drawLine(c.x(), c.y() - 2, c.x() + 3, c.y());
            break;
    }
}

void DrawTroopStrips(QImage& strip, QImage& maskStrip) {
    // One canvas holds all cells side by side; the figures take the first kCounterCells cells and
    // the counters the rest. A cell splits into set = (cell % kCounterCells) / 10 and typeCell =
    // cell % 10, which is the inverse of TroopIconCell.
    QImage canvas(kTileWidth * kTroopIconCells, kTileHeight, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int cell = 0; cell < kTroopIconCells; ++cell) {
        bool counter = cell >= kCounterCells;
        int set = (cell % kCounterCells) / 10;
        int typeCell = cell % 10;
        // Skipped cells stay transparent, so their image is black and their mask all white.
        if (typeCell == kBeastCell && set != kOwnSet) continue;
        // save/restore undoes the translation and the pen and brush set by each drawing, so the
        // next cell starts at the origin in a clean state.
        p.save();
        p.translate(kTileWidth * cell, 0);
        if (counter)
            DrawCounter(p, set, typeCell, ColoursOfSet(set));
        else
            DrawFigure(p, typeCell, ColoursOfSet(set));
        p.restore();
    }
    // The painter must be ended before ImageOf and MaskOf read the canvas pixels.
    p.end();
    strip = ImageOf(canvas);
    maskStrip = MaskOf(canvas);
}

// --- the rest ---

QImage DrawHash() {
    // White surface with dark grey pixels where (x + y) % 4 == 0 inside the hex, giving diagonal
    // lines every 4 pixels.
    QImage hash = MakeSurface(kTileWidth, kTileHeight, 0xFFFFFFFFu);
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x)
            if (InsideHexTile(x, y) && (x + y) % 4 == 0) hash.setPixel(x, y, qRgb(56, 56, 56));
    return hash;
}

QImage DrawSelectionFrame() {
    // Kept as a transparent ARGB picture rather than split into image and mask, so its alpha is
    // what shows the frame.
    QImage frame(32, 32, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    // Corner brackets around the tile (which lies at (2, 2) in the frame), yellow on a black rim.
    const QRect box(0, 0, 26, 28);
    // Each bracket arm runs 7 pixels from a corner of the inset rectangle. With inset 1, r spans
    // 1..24 across and 1..26 down, since QRect's right() and bottom() are one less than left +
    // width and top + height.
    auto bracket = [&](QColor colour, int width, int inset) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap));
        QRect r = box.adjusted(inset, inset, -inset, -inset);
        int len = 7;
        p.drawLine(r.left(), r.top(), r.left() + len, r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.top() + len);
        p.drawLine(r.right(), r.top(), r.right() - len, r.top());
        p.drawLine(r.right(), r.top(), r.right(), r.top() + len);
        p.drawLine(r.left(), r.bottom(), r.left() + len, r.bottom());
        p.drawLine(r.left(), r.bottom(), r.left(), r.bottom() - len);
        p.drawLine(r.right(), r.bottom(), r.right() - len, r.bottom());
        p.drawLine(r.right(), r.bottom(), r.right(), r.bottom() - len);
    };
    // The yellow 1-pixel pass over the same lines as the 3-pixel black pass leaves a black rim one
    // pixel wide on each side.
    bracket(QColor(0, 0, 0), 3, 1);
    bracket(QColor(255, 230, 40), 1, 1);
    return frame;
}

QImage DrawBackdrop() {
    // Dark leather: a warm brown with soft mottling and a faint diamond tooling, seamless at 64 x 64.
    constexpr int kSize = 64;
    QImage image(kSize, kSize, QImage::Format_RGB32);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Every term repeats after 64 pixels in x and in y, because the angles step by whole
            // multiples of 2π / 64. The tooling period of 32 also divides 64, so the tile joins
            // seamlessly.
            double a = 2 * std::numbers::pi * x / kSize, b = 2 * std::numbers::pi * y / kSize;
            double mottle = 5 * std::sin(a * 3 + std::cos(b * 2)) + 4 * std::cos(b * 3 + std::sin(a * 2)) +
                            3 * std::sin((a + b) * 5);
            int d = (x + y) % 32, e = (x - y + kSize) % 32;
            // Pixels on a diagonal (d or e equal to 0) are darkened by 9 and the next diagonal is
            // lightened by 5. Example at (0, 0): mottle = 5 sin(1) + 4 ≈ 8.2 and tool = -9, so red
            // is 92 - 0.8, clamped and truncated to 91.
            double tool = (d == 0 || e == 0) ? -9 : ((d == 1 || e == 1) ? 5 : 0);
            auto v = [&](int base) { return std::clamp(static_cast<int>(base + mottle + tool), 0, 255); };
            image.setPixel(x, y, qRgb(v(92), v(72), v(54)));
        }
    return image;
}

}  // namespace

int TroopIconCell(int set, int typeCell, bool troopGraphics) {
    // Figures occupy cells 0..kCounterCells - 1 and counters follow them. For example, set 1, type
    // 3 with troop graphics gives 3 + 10 = 13, the cell DrawTroopStrips paints at x = 13 *
    // kTileWidth.
    return typeCell + 10 * set + (troopGraphics ? 0 : kCounterCells);
}

const MapArtwork& MapArtwork::Standard() {
    // A function-local static, built on the first call and returned by every later call; that
    // first call pays for drawing all the artwork.
    static const MapArtwork artwork;
    return artwork;
}

MapArtwork::MapArtwork() {
    for (int code = 0; code < kTerrainTiles; ++code)
        terrain_[static_cast<size_t>(code)] = DrawTerrain(code);
    // river_ and riverMask_ are indexed by side - 1, so index 0 holds side 1.
    for (int side = 1; side <= 6; ++side)
        DrawRiver(side, river_[static_cast<size_t>(side - 1)], riverMask_[static_cast<size_t>(side - 1)]);
    // Same convention as MaskOf: black over the hex's pixels, white elsewhere.
    hexMask_ = MakeSurface(kTileWidth, kTileHeight, 0xFFFFFFFFu);
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x)
            if (InsideHexTile(x, y)) hexMask_.setPixel(x, y, qRgb(0, 0, 0));

    // A picture only 14 rows high, with the houses placed at dy = 2 so the top roof apex falls on
    // row 2.
    QImage town(kTileWidth, 14, QImage::Format_ARGB32);
    town.fill(Qt::transparent);
    {
        QPainter p(&town);
        TownHouses(p, 0, 2);
    }
    town_ = {ImageOf(town), MaskOf(town), QRect()};

    // Fills both strips in one pass, so image and mask always match cell for cell.
    DrawTroopStrips(troopStrip_, troopMaskStrip_);
    hash_ = DrawHash();
    selectionFrame_ = DrawSelectionFrame();
    backdrop_ = DrawBackdrop();
}

Sprite MapArtwork::TroopIcon(int cell) const {
    // An index outside the strip falls back to kBeastCell, which is the cell TroopIconCell gives
    // for set 0's figure of that type. The sprite shares the strip images and selects one
    // tile-wide rectangle at x = kTileWidth * cell.
    if (cell < 0 || cell >= kTroopIconCells) cell = kBeastCell;
    return {troopStrip_, troopMaskStrip_, QRect(kTileWidth * cell, 0, kTileWidth, kTileHeight)};
}

}  // namespace skar::map
