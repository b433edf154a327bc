/*
 * Draws the artwork of the panels beside the map once, in code: a toolbar backdrop with sunken
 * wells, raised button faces with an icon each, a small green lamp and three tab icons. Standard
 * builds a single PanelArtwork on its first call, and its constructor draws every picture. The
 * backdrop, ZoomCounter and TroopPicture borrow from MapArtwork::Standard(), so both sets of
 * artwork share the same backdrop and troop icons. TroopPicture sets a unit or character icon on a
 * terrain tile, cuts it to the hex shape and enlarges it.
 */
#include "client/map/panel_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/map/artwork.h"
#include "client/map/geometry.h"
#include "core/database/code_tables.h"

namespace skar::map {

namespace {

const QColor kInk(40, 26, 14);
// These three have the same values as kTrailColour, kPlotColour and kPlotFill of the movement
// plot, so the route buttons match the plot on the map.
const QColor kTeal(0, 128, 128);
const QColor kCyan(0, 255, 255);
const QColor kYellow(255, 255, 0);

QImage Transparent(int width, int height) {
    // Premultiplied ARGB filled transparent: only the pixels painted later show.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A pointed-top hex of the given width around a centre, as the map draws its hexes.
QPolygonF HexShape(QPointF c, double w) {
    // The height follows the ratio 22:24. With w = 22 the height is 24: the points lie 12 pixels
    // above and below the centre, and the shoulders lie 6 pixels above and below it at 11 pixels
    // to either side.
    double h = w * 24.0 / 22.0;
    return QPolygonF({c + QPointF(0, -h / 2), c + QPointF(w / 2, -h / 4), c + QPointF(w / 2, h / 4),
                      c + QPointF(0, h / 2), c + QPointF(-w / 2, h / 4), c + QPointF(-w / 2, -h / 4)});
}

QPainterPath Shield(QRectF r) {
    // A flat top and straight sides down to 45% of the height, then two quadratic curves that meet
    // at the bottom centre. For a 14 by 18 rectangle the sides run straight for 8.1 pixels.
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.top() + r.height() * 0.45);
    path.quadTo(r.right(), r.bottom() - r.height() * 0.15, r.center().x(), r.bottom());
    path.quadTo(r.left(), r.bottom() - r.height() * 0.15, r.left(), r.top() + r.height() * 0.45);
    path.closeSubpath();
    return path;
}

void Sword(QPainter& p, QPointF hilt, QPointF tip) {
    // hilt and tip must differ, because the direction is divided by their distance. u points along
    // the blade and n across it.
    QPointF d = tip - hilt;
    double len = std::hypot(d.x(), d.y());
    QPointF u = d / len, n(-u.y(), u.x());
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(224, 228, 236));
    // The blade is 2.6 pixels wide and narrows to the tip over its last 2 pixels.
    p.drawPolygon(
        QPolygonF({hilt + n * 1.3, tip - u * 2 + n * 1.3, tip, tip - u * 2 - n * 1.3, hilt - n * 1.3}));
    p.setPen(QPen(QColor(200, 150, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
    // A 7-pixel crossguard across the hilt, then a 4-pixel grip running back from it.
    p.drawLine(hilt + n * 3.5, hilt - n * 3.5);
    p.setPen(QPen(QColor(110, 70, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(hilt, hilt - u * 4);
}

void Arrow(QPainter& p, QPointF from, QPointF to, QColor colour) {
    QPointF d = to - from;
    double len = std::hypot(d.x(), d.y());
    QPointF u = d / len, n(-u.y(), u.x());
    // The shaft is drawn twice, thick ink under a thinner colour, which gives it an outline. It
    // stops 3 pixels short so its round cap stays inside the head, a triangle 6 pixels long and 9
    // wide.
    p.setPen(QPen(kInk, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to - u * 3);
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to - u * 3);
    p.setPen(QPen(kInk, 1));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({to, to - u * 6 + n * 4.5, to - u * 6 - n * 4.5}));
}

void Letter(QPainter& p, QRectF r) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(246, 236, 208));
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
    // The two lines from the top corners to just below the centre form the flap of an envelope.
    p.drawLine(r.topLeft(), QPointF(r.center().x(), r.center().y() + 1));
    p.drawLine(r.topRight(), QPointF(r.center().x(), r.center().y() + 1));
}

// A route as the map draws it: a line through hex centres with order markers.
void Route(QPainter& p, QColor line, QColor marker) {
    // Five fixed points in button coordinates. Order markers sit on the second and fourth points
    // as 5 by 5 squares centred on them.
    const QPointF points[] = {{8, 21}, {15, 12}, {23, 17}, {31, 9}, {38, 13}};
    p.setPen(QPen(line, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(points, 5);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(marker);
    for (QPointF c : {points[1], points[3]})
        p.drawRect(QRectF(c - QPointF(2.5, 2.5), QSizeF(5, 5)));
}

void CentredText(QPainter& p, QRectF r, const QString& text, int pixels, QColor colour, bool bold = true) {
    // Leaves the painter's font and pen changed for whatever is drawn next.
    QFont font = p.font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// The face of a toolbar button: raised parchment in a bronze rim.
void ButtonFace(QPainter& p) {
    // The rectangle is inset by half a pixel so that the 1-pixel rim falls on whole pixels.
    QRectF r(0.5, 0.5, kButtonWidth - 1, kButtonHeight - 1);
    QLinearGradient face(0, 0, 0, kButtonHeight);
    face.setColorAt(0, QColor(240, 228, 196));
    face.setColorAt(1, QColor(196, 176, 134));
    p.setPen(QPen(QColor(92, 60, 26), 1));
    p.setBrush(face);
    p.drawRoundedRect(r, 3, 3);
    // A faint light line just under the top edge gives the raised look.
    p.setPen(QPen(QColor(255, 250, 232, 180), 1));
    p.drawLine(QPointF(3, 1.5), QPointF(kButtonWidth - 4, 1.5));
}

void DrawButtonIcon(QPainter& p, int index) {
    // Indexes 0 to 10 each have their own icon; any other index, negative included, draws the help
    // icon.
    switch (index) {
        case 0: {  // allies: two friendly shields side by side
            for (double x : {9.0, 21.0}) {
                p.setPen(QPen(kInk, 1));
                p.setBrush(QColor(236, 204, 40));
                p.drawPath(Shield(QRectF(x, 6, 14, 18)));
                p.setPen(QPen(QColor(255, 250, 210), 1.5));
                p.drawLine(QPointF(x + 7, 9), QPointF(x + 7, 20));
                p.drawLine(QPointF(x + 3, 13), QPointF(x + 11, 13));
            }
            break;
        }
        case 1:  // enemies: crossed swords over a red shield
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(214, 38, 38));
            p.drawPath(Shield(QRectF(16, 7, 14, 17)));
            Sword(p, {13, 24}, {32, 5});
            Sword(p, {33, 24}, {14, 5});
            break;
        case 2: {  // territory: a hex with the square markers of kingdoms
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(120, 170, 80));
            p.drawPolygon(HexShape({23, 15}, 24));
            const QColor colours[] = {PaletteColour(9), PaletteColour(12), PaletteColour(14)};
            const QPointF at[] = {{14, 10}, {23, 15}, {15, 19}};
            for (int i = 0; i < 3; ++i) {
                // The first square is outlined in white, the other two in black.
                p.setPen(QPen(i == 0 ? Qt::white : Qt::black, 1));
                p.setBrush(colours[i]);
                p.drawRect(QRectF(at[i], QSizeF(6, 6)));
            }
            break;
        }
        case 3: {  // zones: three hexes outlined in red, with zone markers
            const QPointF centres[] = {{16, 11}, {30, 11}, {23, 22}};
            for (QPointF c : centres) {
                p.setPen(QPen(QColor(90, 60, 30), 1));
                p.setBrush(QColor(150, 190, 110));
                p.drawPolygon(HexShape(c, 13));
            }
            // The red outline is drawn after all three hexes are filled, so none of them covers
            // it.
            p.setPen(QPen(QColor(230, 20, 20), 2));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(HexShape(centres[0], 13));
            for (int i = 0; i < 3; ++i) {
                // Each hex gets a 7 by 7 square with a 3 by 3 centre. For i = 0, 1, 2 the palette
                // indexes are 1, 5, 9 for the squares and 11, 15, 19 for the centres.
                p.fillRect(QRectF(centres[i] - QPointF(3, 3), QSizeF(7, 7)), PaletteColour(i * 4 + 1));
                p.fillRect(QRectF(centres[i] - QPointF(1, 1), QSizeF(3, 3)), PaletteColour(i * 4 + 11));
            }
            break;
        }
        case 4:  // place names: a light yellow label with writing
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(255, 255, 192));
            p.drawRect(QRectF(7.5, 8.5, 31, 13));
            CentredText(p, QRectF(7, 8, 32, 14), QStringLiteral("Aa"), 11, kInk);
            break;
        case 5:  // history trail
            Route(p, kTeal, kTeal);
            break;
        case 6:  // movement plot
            Route(p, kCyan, kYellow);
            break;
        case 7:  // movement orders: an arrow into a hex
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(150, 190, 110));
            p.drawPolygon(HexShape({31, 15}, 19));
            Arrow(p, {6, 22}, {28, 14}, kCyan);
            break;
        case 8: {  // map info: the letter i on a blue disc
            // The gradient's centre lies above and left of the disc's centre at (23, 15), which
            // lights the disc from the upper left.
            QRadialGradient disc(QPointF(21, 11), 14);
            disc.setColorAt(0, QColor(110, 160, 255));
            disc.setColorAt(1, QColor(20, 60, 170));
            p.setPen(QPen(kInk, 1));
            p.setBrush(disc);
            p.drawEllipse(QPointF(23, 15), 11, 11);
            CentredText(p, QRectF(12, 4, 22, 22), QStringLiteral("i"), 16, Qt::white);
            break;
        }
        case 9:  // load turn: a letter arriving
            Letter(p, QRectF(11.5, 12.5, 23, 14));
            // The arrow points down onto the letter (arriving). For the saved turn it leaves the
            // letter upward and to the right.
            Arrow(p, {23, 1}, {23, 14}, QColor(60, 200, 80));
            break;
        case 10:  // save turn: a letter sent off
            Letter(p, QRectF(11.5, 12.5, 23, 14));
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(180, 20, 20));
            p.drawEllipse(QPointF(23, 19.5), 3, 3);
            Arrow(p, {34, 12}, {42, 3}, QColor(240, 160, 40));
            break;
        default:  // help
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(240, 200, 60));
            p.drawEllipse(QPointF(23, 15), 11, 11);
            CentredText(p, QRectF(12, 4, 22, 22), QStringLiteral("?"), 16, kInk);
            break;
    }
}

QImage DrawButton(int index) {
    // The face is drawn before the icon so the icon lies on top. The whole button is antialiased.
    QImage image = Transparent(kButtonWidth, kButtonHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    ButtonFace(p);
    DrawButtonIcon(p, index);
    return image;
}

QImage DrawToolbarBackdrop() {
    QImage image(kToolbarWidth, kToolbarHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // The fill covers the whole image, so unlike the other pictures it needs no transparent start.
    p.fillRect(image.rect(), QBrush(MapArtwork::Standard().Backdrop()));
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < kToolbarColumns; ++column) {
            // Each well is 3 pixels larger than a button and starts 1.5 pixels before the button's
            // place at (2 + cell width × column, 8 + cell height × row). Column 0, row 0 gives a
            // well from (0.5, 6.5).
            QRectF well(2 + kToolbarCellWidth * column - 1.5, 8 + kToolbarCellHeight * row - 1.5,
                        kButtonWidth + 3, kButtonHeight + 3);
            p.setPen(QPen(QColor(30, 20, 10, 200), 1));
            p.setBrush(QColor(40, 28, 18, 150));
            p.drawRoundedRect(well, 4, 4);
            p.setPen(QPen(QColor(160, 128, 96, 160), 1));
            // A light line along the bottom of each well, half a pixel below it, makes the well
            // look sunken.
            p.drawLine(well.bottomLeft() + QPointF(3, 0.5), well.bottomRight() + QPointF(-3, 0.5));
        }
    p.setPen(QPen(QColor(30, 20, 10), 1));
    p.setBrush(Qt::NoBrush);
    // A dark 1-pixel frame around the whole toolbar, inset by half a pixel like the button rim.
    p.drawRect(QRectF(0.5, 0.5, kToolbarWidth - 1, kToolbarHeight - 1));
    return image;
}

QImage DrawLamp() {
    QImage image = Transparent(9, 9);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The glow's centre is offset from the disc's centre (3.5 against 4.5) for a highlight toward
    // the upper left.
    QRadialGradient glow(QPointF(3.5, 3.5), 5);
    glow.setColorAt(0, QColor(220, 255, 200));
    glow.setColorAt(0.5, QColor(40, 230, 40));
    glow.setColorAt(1, QColor(0, 110, 0));
    p.setPen(QPen(QColor(10, 40, 10), 1));
    p.setBrush(glow);
    p.drawEllipse(QPointF(4.5, 4.5), 3.8, 3.8);
    return image;
}

QImage DrawTabIcon(int tab) {
    QImage image = Transparent(28, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Tab 0 shows units and tab 1 characters; any other tab draws the throne.
    switch (tab) {
        case 0:  // units: a shield before a spear
            p.setPen(QPen(QColor(110, 70, 30), 2));
            p.drawLine(QPointF(20, 21), QPointF(20, 4));
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(210, 214, 224));
            p.drawPolygon(QPolygonF({{20, 0}, {22.5, 5}, {17.5, 5}}));
            p.setBrush(QColor(56, 96, 228));
            p.drawPath(Shield(QRectF(5, 4, 14, 17)));
            p.setPen(QPen(QColor(236, 204, 40), 2));
            p.drawLine(QPointF(12, 7), QPointF(12, 17));
            break;
        case 1:  // characters: a hooded figure with a staff
            p.setPen(QPen(QColor(110, 70, 30), 2));
            p.drawLine(QPointF(21, 21), QPointF(21, 3));
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(56, 96, 228));
            p.drawPolygon(QPolygonF({{13, 2}, {19, 9}, {20, 21}, {6, 21}, {7, 9}}));
            p.setBrush(QColor(236, 200, 160));
            p.drawEllipse(QPointF(13, 9), 3, 3);
            p.setBrush(QColor(120, 220, 255));
            p.drawEllipse(QPointF(21, 3), 2, 2);
            break;
        default:  // the throne: a high-backed seat under a crown
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(150, 30, 40));
            p.drawRect(QRectF(8.5, 6.5, 11, 10));
            p.setBrush(QColor(200, 150, 40));
            p.drawRect(QRectF(6.5, 14.5, 15, 3));
            p.drawRect(QRectF(7.5, 17.5, 2, 4));
            p.drawRect(QRectF(18.5, 17.5, 2, 4));
            p.setBrush(QColor(250, 210, 40));
            p.drawPolygon(QPolygonF({{8, 6}, {8, 1}, {11, 4}, {14, 0}, {17, 4}, {20, 1}, {20, 6}}));
            break;
    }
    return image;
}

}  // namespace

const PanelArtwork& PanelArtwork::Standard() {
    // A function-local static: built on the first call, and the same object is returned by every
    // later call.
    static const PanelArtwork artwork;
    return artwork;
}

PanelArtwork::PanelArtwork() {
    toolbarBackdrop_ = DrawToolbarBackdrop();
    // The buttons are numbered 0 to kToolbarButtons − 1, the same indexes DrawButtonIcon chooses
    // from.
    for (int i = 0; i < kToolbarButtons; ++i)
        buttons_[static_cast<size_t>(i)] = DrawButton(i);
    lamp_ = DrawLamp();
    for (int tab = 0; tab < kTabs; ++tab)
        tabIcons_[static_cast<size_t>(tab)] = DrawTabIcon(tab);
}

Sprite PanelArtwork::ZoomCounter(int cell) {
    // Cells outside every range below show the own set's beast cell. Cells 30–34 give own type
    // cells 0–4 and 45–48 own 5–8. Cells 20–24 and 5–8 give friendly 0–4 and 5–8, and 10–14 and
    // 65–68 give hostile 0–4 and 5–8. For example, cell 47 gives the own set with type cell 7.
    int set = kOwnSet, typeCell = kBeastCell;
    if (cell >= 30 && cell <= 34) {
        typeCell = cell - 30;
    } else if (cell >= 45 && cell <= 48) {
        typeCell = cell - 45 + 5;
    } else if (cell >= 20 && cell <= 24) {
        set = kFriendlySet, typeCell = cell - 20;
    } else if (cell >= 10 && cell <= 14) {
        set = kHostileSet, typeCell = cell - 10;
    } else if (cell >= 5 && cell <= 8) {
        set = kFriendlySet, typeCell = cell;
    } else if (cell >= 65 && cell <= 68) {
        set = kHostileSet, typeCell = cell - 65 + 5;
    }
    return MapArtwork::Standard().TroopIcon(TroopIconCell(set, typeCell, true));
}

QImage PanelArtwork::TroopPicture(bool character, int type) {
    // Characters use type cells 5–8 (type clamped to 0–3), units 0–4 (type clamped to 0–4). The
    // ground is chosen from the unclamped type.
    const int typeCell = character ? 5 + std::clamp(type, 0, 3) : std::clamp(type, 0, 4);
    // Each troop on ground it is at home on: rangers in the woods, ships at sea, the airborne over mountains.
    const int ground = character ? (type == charactertype::kRanger ? terrain::kWoods : terrain::kPlain)
                       : type == trooptype::kSeaGoing ? terrain::kOcean
                       : type == trooptype::kAirborn  ? terrain::kMountain
                                                      : terrain::kPlain;
    const MapArtwork& art = MapArtwork::Standard();
    QImage tile = MakeSurface(kTileWidth, kTileHeight);
    // The terrain is combined with the Xor raster op onto a fresh tile, and the own-set icon is
    // drawn over it.
    Combine(tile, {0, 0}, art.Terrain(ground), RasterOp::Xor);
    DrawSprite(tile, {0, 0}, art.TroopIcon(TroopIconCell(kOwnSet, typeCell, true)));
    // Converted to ARGB32 so that single pixels can be made transparent: each pixel whose hex mask
    // has a nonzero red value is cleared, which leaves the hex on a transparent ground.
    QImage picture = tile.convertToFormat(QImage::Format_ARGB32);
    const QImage& outside = art.HexMask();
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x)
            if (qRed(outside.pixel(x, y)) != 0) picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    // Fast scaling keeps the tile's pixels sharp when enlarged by kTroopPictureScale in both
    // directions.
    return picture.scaled(kTileWidth * kTroopPictureScale, kTileHeight * kTroopPictureScale,
                          Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace skar::map
