/*
 * Builds the map window's pictures from the game database. LoadMapGraphics reads the map size,
 * then either loads the base and navigator pictures from cache files or draws them: the base from
 * terrain tiles, rivers, roads, towns and optional zone boundaries, the navigator as one small
 * coloured cell per hex. RedrawOverlays copies the base into the working surface and adds
 * territory marks, zone markers, sightings and own troops. Zone outlines go on a separate
 * transparent layer that Composed lays over the surface. The loaded grid map_ and the present_
 * flags are shared by the base, the navigator and the overlays, so the window map must be loaded
 * before either picture is drawn.
 */
#include "client/map/map_painter.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "client/map/geometry.h"
#include "core/common/errors.h"
#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/preferences.h"
#include "core/database/session.h"
#include "core/rules/lookups.h"

namespace skar::map {

namespace {

// Opaque green, the navigator's background. Cells whose colour equals it are not painted, so
// terrain codes 0, 1, 5 and 14 and, on the political map, kingdom 2 (palette index 10) leave the
// background showing.
constexpr QRgb kGreen = 0xFF00FF00u;

// Runs one overlay step; a failing query or row leaves the overlay incomplete and drawing goes on.
template <class F>
void Tolerant(F&& step) {
    // Only Fault is caught; any other exception still propagates. Whatever was drawn before the
    // throw stays in the picture.
    try {
        step();
    } catch (const Fault&) {
    }
}

// A rectangle (x1, y1)-(x2, y2), corners included, white inside a black outline.
void OutlinedBox(QImage& picture, int x1, int y1, int x2, int y2) {
    // Corners are inclusive and each pixel is clipped on its own, so a box partly off the picture
    // is cut rather than skipped. Example: (0, 0)-(2, 2) is 3 x 3 with only (1, 1) white.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (picture.rect().contains(x, y)) {
                bool edge = x == x1 || x == x2 || y == y1 || y == y2;
                picture.setPixel(x, y, edge ? 0xFF000000u : 0xFFFFFFFFu);
            }
}

// Corners inclusive, clipped to the picture; a box wholly outside gives an empty intersection and
// no rows are written. Each row is filled as a run of 32-bit pixel values.
void FillBox(QImage& picture, int x1, int y1, int x2, int y2, QRgb colour) {
    QRect box = QRect(QPoint(x1, y1), QPoint(x2, y2)).intersected(picture.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        std::fill(line + box.left(), line + box.right() + 1, colour);
    }
}

// A dot drawn with a pen 3 pixels wide.
void ThickDot(QImage& picture, int x, int y, QRgb colour) {
    // A 3 x 3 block centred on (x, y).
    FillBox(picture, x - 1, y - 1, x + 1, y + 1, colour);
}

// Round caps and joins, so the ends of thick lines are rounded rather than square.
QPen LinePen(QColor colour, int width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Edge codes that HexEdgeLine does not know give an empty line.
void EdgeLine(QPainter& p, int x, int y, int edge) {
    p.drawLine(HexEdgeLine(x, y, edge));
}

// The sighting line of a troop: from the tile origin plus an offset to the centre of its previous
// position, shortened by 9 pixels at the start (or to nothing when the two ends are close).
void ShortenSightingLine(QPointF& start, QPointF end) {
    // When both offsets are under 9 the start is moved onto the end, and the caller then draws a
    // dot instead. Otherwise the start moves 9 pixels toward the end: start (0, 0), end (30, 40)
    // gives length 50 and a new start of (5.4, 7.2).
    double dx = end.x() - start.x(), dy = end.y() - start.y();
    if (std::fabs(dx) < 9 && std::fabs(dy) < 9) {
        start = end;
        return;
    }
    double length = std::hypot(dx, dy);
    start += QPointF(9 * dx / length, 9 * dy / length);
}

// The start offset from the tile origin, one for troop graphics and one for counters, and the
// line's colour.
struct SightingStyle {
    QPoint offsetGraphics;
    QPoint offsetCounters;
    QColor line;
};

// Friendly unit, friendly character, hostile unit, hostile character.
const SightingStyle kSightingStyles[2][2] = {
    {{{10, 12}, {13, 9}, QColor(255, 255, 0)}, {{10, 12}, {13, 15}, QColor(255, 255, 255)}},
    {{{11, 12}, {13, 14}, QColor(255, 0, 0)}, {{10, 12}, {15, 16}, QColor(255, 0, 255)}},
};

}  // namespace

// Reads every preference again on each call; oldestSightings is a number of turns back from the
// current turn.
MapOptions MapOptions::FromPreferences(Session& session) {
    MapOptions o;
    o.oldestSightings = GetPreference(session, pref::kOldestSightings).AsInt();
    o.showOtherTerritory = GetPreference(session, pref::kShowOtherTerritory).AsBool();
    o.largeRouteMarkers = GetPreference(session, pref::kLargeRouteMarkers).AsBool();
    o.showOwnHashed = GetPreference(session, pref::kHashedOwnTerritory).AsBool();
    o.saveMapGraphics = GetPreference(session, pref::kSaveMapGraphics).AsBool();
    o.boundaryLines = GetPreference(session, pref::kBoundaryLines).AsBool();
    o.smallTerritoryMarkers = GetPreference(session, pref::kSmallTerritoryMarkers).AsBool();
    o.troopGraphics = GetPreference(session, pref::kTroopGraphics).AsBool();
    o.politicalMap = GetPreference(session, pref::kPoliticalMap).AsBool();
    return o;
}

// Kingdom key, administrator flag and current turn, in the order of Viewpoint's fields.
Viewpoint Viewpoint::FromSession(Session& session) {
    return {session.CurrentKingdomKey(), session.IsAdministrator(), GameTurn(session)};
}

// Only references are kept, so the session and the artwork must outlive the painter.
MapPainter::MapPainter(Session& session, const MapArtwork& artwork) : session_(session), artwork_(artwork) {}

// The progress sink is optional; without one, Show, Advance and Hide do nothing.
void MapPainter::Show(std::string_view caption) {
    if (progress_) progress_->ShowProgress(caption);
}

void MapPainter::Advance(double fraction) {
    if (progress_) progress_->SetProgress(fraction);
}

void MapPainter::Hide() {
    if (progress_) progress_->HideProgress();
}

// Negative maxima are clamped to 0 so loops and buffer sizes stay valid, while the scale is taken
// from the raw values. Example: a 50 x 50 map gives scale 2.
void MapPainter::ReadMapSize() {
    ReadGameSize(session_);
    maxX_ = std::max<int>(session_.MapMaxX(), 0);
    maxY_ = std::max<int>(session_.MapMaxY(), 0);
    scale_ = NavigatorScale(session_.MapMaxX(), session_.MapMaxY());
}

// The maxima are narrowed to int16_t for the map.
void MapPainter::LoadWindowMap() {
    map_.Load(session_.db(), static_cast<int16_t>(maxX_), static_cast<int16_t>(maxY_));
    // The map keeps zeros (Plain) for a hex without a Location row; the picture leaves such a hex black.
    present_.assign(static_cast<size_t>(maxX_ + 1) * static_cast<size_t>(maxY_ + 1), false);
    // Locations outside 0..max are ignored and duplicates just set the flag again. If the query
    // fails partway, every hex not yet read stays absent and is drawn black.
    Tolerant([&] {
        for (const Row& row : session_.db().Query("SELECT X, Y FROM Location")) {
            int64_t x = row.Int("X"), y = row.Int("Y");
            if (x >= 0 && y >= 0 && x <= maxX_ && y <= maxY_)
                present_[static_cast<size_t>(y) * static_cast<size_t>(maxX_ + 1) + static_cast<size_t>(x)] =
                    true;
        }
    });
}

// The transient layer is given the surface size before the base picture exists, so OutlineZone can
// draw as soon as loading ends.
void MapPainter::LoadMapGraphics() {
    session_.ui().SetBusy(true);
    ReadMapSize();
    QSize size = SurfaceSize(maxX_, maxY_);
    transient_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    transient_.fill(Qt::transparent);

    // A cached base skips DrawBaseMap, so the window map must be loaded here too: the overlays and
    // the navigator read map_ and present_.
    if (options_.saveMapGraphics && LoadCache(kBaseMapCache, base_, size)) {
        // The window's map is loaded with the base picture, which this time comes from the cache.
        LoadWindowMap();
        surface_ = base_.copy();
    } else {
        DrawBaseMap();
    }
    // Must match the size DrawNavigatorPass makes. Example: maxX 39, maxY 29 gives scale 3, width
    // 3 * 41 - 1 = 122 and height caption + 90.
    QSize navigatorSize(scale_ * (maxX_ + 2) - 1, kNavigatorCaptionHeight + scale_ * (maxY_ + 1));
    if (!(options_.saveMapGraphics && LoadCache(kNavigatorCache, navigator_, navigatorSize))) DrawNavigator();
    session_.ui().SetBusy(false);
}

// Errors are ignored, so a missing file is not a failure.
void DeleteMapCacheFiles() {
    std::error_code ignored;
    std::filesystem::remove(kBaseMapCache, ignored);
    std::filesystem::remove(kNavigatorCache, ignored);
}

// The header size is checked before decoding and the decoded size again after, so a mismatched
// file is never used. The result is converted to RGB32.
bool MapPainter::LoadCache(const char* file, QImage& into, QSize expected) {
    // A cache file is only a picture this program saved: one of another size or shape is drawn afresh.
    QImageReader reader(QString::fromUtf8(file));
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead() || reader.size() != expected) return false;
    QImage picture = reader.read();
    if (picture.isNull() || picture.size() != expected) return false;
    into = picture.convertToFormat(QImage::Format_RGB32);
    return true;
}

// The result of save is not checked; a file that was not written is simply drawn afresh on the
// next load.
void MapPainter::SaveCache(const char* file, QImage& picture) {
    // PNG keeps every pixel; a light compression keeps saving quick.
    picture.save(QString::fromUtf8(file), "PNG", 80);
}

// The picture must be black under the hex, because the terrain tile is combined with XOR. shift
// moves everything by that offset: HexTile passes the tile origin so the hex lands at (0, 0) of a
// small picture.
void MapPainter::DrawHexTile(QImage& picture, int x, int y, int16_t terrain, int16_t river, bool road,
                             bool town, QPoint shift) {
    QPoint origin = TileOrigin(x, y) - shift;
    // Terrain -1, used for an absent hex, draws no tile, so the hex stays black.
    if (terrain >= 0 && terrain < kTerrainTiles)
        Combine(picture, origin, artwork_.Terrain(terrain), RasterOp::Xor);
    if (river != 0) {
        for (int side = 1; side <= 6; ++side) {
            // river is a bit set, bit side - 1 per side. Example: river 5 (binary 101) draws sides
            // 1 and 3. The mask is ANDed first to clear the pixels under the river so the blue XOR
            // lands on black.
            if ((river & (1 << (side - 1))) == 0) continue;
            Combine(picture, origin, artwork_.RiverMask(side), RasterOp::And);
            Combine(picture, origin, artwork_.River(side), RasterOp::Xor);
        }
        // Single pixels that close the gaps where river pieces of neighbouring sides meet.
        static const QPoint kTouchUps[3][4] = {{{9, 22}, {1, 18}, {2, 17}, {-1, -1}},
                                               {{20, 7}, {19, 7}, {20, 16}, {19, 16}},
                                               {{9, 1}, {2, 6}, {1, 5}, {-1, -1}}};
        // Only sides 1 to 3 have touch-ups; entries with x = -1 only pad the rows and are skipped.
        for (int side = 1; side <= 3; ++side) {
            if ((river & (1 << (side - 1))) == 0) continue;
            for (QPoint p : kTouchUps[side - 1]) {
                QPoint at = origin + p;
                if (p.x() >= 0 && picture.rect().contains(at)) picture.setPixel(at, qRgb(0, 0, 255));
            }
        }
    }
    if (road) DrawRouteMarker(picture, x, y, shift);
    if (town) DrawSprite(picture, origin + QPoint(0, 5), artwork_.Town());
}

// The marker's reference point is (22x + 10 + 11 * odd, 19y + 11) less the shift. The boxes
// overlap and each later box overwrites part of the earlier one, so their order sets the shape.
// Example: hex (0, 0) small, first box (8, 8)-(12, 11).
void MapPainter::DrawRouteMarker(QImage& picture, int x, int y, QPoint shift) {
    int cx = kColumnPitch * x + 10 + 11 * Odd(y) - shift.x();
    int cy = kRowPitch * y + 11 - shift.y();
    if (options_.largeRouteMarkers) {
        OutlinedBox(picture, cx - 4, cy, cx - 1, cy + 5);
        OutlinedBox(picture, cx + 1, cy, cx + 4, cy + 5);
        OutlinedBox(picture, cx - 5, cy - 3, cx + 5, cy);
    } else {
        OutlinedBox(picture, cx - 2, cy - 3, cx + 2, cy);
        OutlinedBox(picture, cx - 3, cy - 1, cx + 3, cy + 1);
        OutlinedBox(picture, cx - 4, cy + 1, cx + 4, cy + 3);
        if (picture.rect().contains(cx, cy + 2)) picture.setPixel(cx, cy + 2, 0xFF000000u);
    }
}

// Both maxima at 0 means the size has not been read yet; a map that really is 1 x 1 is read again
// each time. base_ is cleared first so nothing uses a stale base while drawing.
void MapPainter::DrawBaseMap() {
    drawing_ = true;
    Show("Drawing Map...");
    if (maxX_ == 0 && maxY_ == 0) ReadMapSize();
    QSize size = SurfaceSize(maxX_, maxY_);
    base_ = QImage();
    surface_ = MakeSurface(size.width(), size.height());
    // The transient layer is reallocated only when the size changed, so an outline already on it
    // survives a redraw of the same size.
    if (transient_.size() != size) {
        transient_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        transient_.fill(Qt::transparent);
    }
    LoadWindowMap();

    const int total = (maxX_ + 1) * (maxY_ + 1);
    // Progress is reported every three columns of hexes. Example: maxY 19 gives every 60 hexes.
    const int every = 3 * maxY_ + 3;
    int done = 0;
    for (int x = 0; x <= maxX_; ++x) {
        for (int y = 0; y <= maxY_; ++y) {
            bool present =
                present_[static_cast<size_t>(y) * static_cast<size_t>(maxX_ + 1) + static_cast<size_t>(x)];
            // An absent hex passes terrain -1 so only its tile is skipped.
            int16_t terrain = present ? map_.Terrain(x, y) : int16_t{-1};
            DrawHexTile(surface_, x, y, terrain, map_.River(x, y), map_.Road(x, y) != 0,
                        (map_.Town(x, y) & 1) != 0);
            if (++done % every == 0) Advance(static_cast<double>(done) / total);
        }
    }
    // Boundaries are drawn before the cache is saved and base_ is copied, so they become part of
    // the base picture and the cache file.
    if (options_.boundaryLines) DrawZoneBoundaries();
    if (options_.saveMapGraphics) SaveCache(kBaseMapCache, surface_);
    base_ = surface_.copy();
    Hide();
    drawing_ = false;
}

void MapPainter::DrawZoneBoundaries() {
    // Drawn into the surface while it is being built as the base picture.
    Show("Drawing Boundries...");
    QPainter p(&surface_);
    p.setPen(QPen(QColor(255, 0, 0), 1));
    // A neighbour off the map never differs, so no boundary is drawn along the map's edge.
    auto differs = [&](int x, int y, int32_t zone) { return map_.OnMap(x, y) && map_.Zone(x, y) != zone; };
    for (int x = 0; x <= maxX_; ++x) {
        for (int y = 0; y <= maxY_; ++y) {
            int32_t zone = map_.Zone(x, y);
            bool odd = Odd(y) != 0;
            // Only the east, lower right and upper right edges are checked; the other three are
            // each shared with a neighbour that draws them as one of its own three, so every
            // shared edge is drawn once.
            if (differs(x + 1, y, zone)) EdgeLine(p, x, y, 1);
            if (differs(odd ? x + 1 : x, y + 1, zone)) EdgeLine(p, x, y, 2);
            if (differs(odd ? x + 1 : x, y - 1, zone)) EdgeLine(p, x, y, 6);
        }
        // Progress every third column.
        if (x % 3 == 0) Advance(static_cast<double>(x) / (maxX_ + 1));
    }
}

// Opens its own painter on the picture for this single edge.
void MapPainter::DrawHexEdge(QImage& picture, int x, int y, int edge, QColor colour, int width) {
    QPainter p(&picture);
    p.setPen(LinePen(colour, width));
    EdgeLine(p, x, y, edge);
}

void MapPainter::DrawNavigator() {
    if (options_.politicalMap) {
        DrawPoliticalNavigator();
        return;
    }
    Show("Drawing Navigator...");
    DrawNavigatorPass(false);
    Hide();
}

void MapPainter::DrawPoliticalNavigator() {
    Show("Drawing Political Map...");
    DrawNavigatorPass(true);
    Hide();
}

// The picture is recreated at scale_ and filled with kGreen before the cells are painted.
void MapPainter::DrawNavigatorPass(bool political) {
    const int s = scale_;
    navigator_ = MakeSurface(s * (maxX_ + 2) - 1, kNavigatorCaptionHeight + s * (maxY_ + 1), kGreen);
    for (int x = 0; x <= maxX_; ++x) {
        for (int y = 0; y <= maxY_; ++y) {
            // An empty present_, when the window map has not been loaded, counts every hex as
            // present.
            bool present =
                present_.empty() ||
                present_[static_cast<size_t>(y) * static_cast<size_t>(maxX_ + 1) + static_cast<size_t>(x)];
            // A hex without a Location row is black in both pictures: it is no land of any kingdom.
            QRgb colour = !present    ? TerrainColour(-1).rgb()
                          : political ? KingdomColour(map_.Kingdom(x, y)).rgb()
                                      : TerrainColour(map_.Terrain(x, y)).rgb();
            if (colour != kGreen) NavigatorCell(x, y, colour);
        }
        // At scale 1 no progress is reported.
        if (s > 1 && x % 4 == 0) Advance(static_cast<double>(x) / (maxX_ + 1));
    }
    if (options_.saveMapGraphics) SaveCache(kNavigatorCache, navigator_);
}

// Top is two rows above the caption height. At scale 1 each hex is one pixel and odd rows are not
// shifted. Larger scales draw s x s pixels with odd rows shifted by 0.4 hex, rounded half-even.
// Example: s = 3, x = 1, odd y gives columns 4, 5, 6; even y gives 3, 4, 5.
void MapPainter::NavigatorCell(int x, int y, QRgb colour) {
    const int s = scale_;
    const int top = kNavigatorCaptionHeight - 2;
    if (s == 1) {
        if (navigator_.rect().contains(x, top + y)) navigator_.setPixel(x, top + y, colour);
        return;
    }
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) {
            int px = static_cast<int>(RoundHalfEven((x + 0.4 * Odd(y)) * s + i));
            int py = top + y * s + j;
            if (navigator_.rect().contains(px, py)) navigator_.setPixel(px, py, colour);
        }
}

// memcpy is used only when size, format and row length match; otherwise a deep copy is made. A
// null base makes the surface null, and RedrawOverlays then draws nothing.
void MapPainter::ClearOverlays() {
    // The surface keeps its memory from one redraw to the next; only the base picture's pixels are copied.
    if (surface_.size() == base_.size() && surface_.format() == base_.format() && !base_.isNull() &&
        surface_.bytesPerLine() == base_.bytesPerLine()) {
        std::memcpy(surface_.bits(), base_.constBits(), static_cast<size_t>(base_.sizeInBytes()));
    } else {
        surface_ = base_.copy();
    }
}

// Own troops are drawn last, so their icons lie over sightings, zone markers and territory marks.
void MapPainter::RedrawOverlays(const OverlayChoices& choices) {
    ClearOverlays();
    if (surface_.isNull()) return;
    if (choices.territories) {
        MarkOwnKingdom();
        if (options_.showOtherTerritory) MarkOtherKingdoms();
    }
    if (choices.zones != ZoneView::Off) DrawZoneView(choices.zones);
    if (choices.friends) DrawFriendlySightings();
    if (choices.enemies) DrawEnemySightings();
    DrawOwnTroops();
}

// The marker square starts at (22x + 7 + 11 * odd, 19y + 16). Example: hex (2, 1) is odd, giving
// (62, 35); the large marker fills (62, 35)-(68, 41) with the outline colour and (63, 36)-(67, 40)
// with the kingdom colour. Kingdoms 9 and above get a white outline, others black.
void MapPainter::MarkTerritory(int x, int y, int32_t kingdom, bool own) {
    QPoint origin = TileOrigin(x, y);
    int mx = kColumnPitch * x + 7 + 11 * Odd(y);
    int my = kRowPitch * y + 16;
    QRgb colour = KingdomColour(kingdom).rgb();
    QRgb outline = kingdom >= 9 ? 0xFFFFFFFFu : 0xFF000000u;
    if (own && options_.showOwnHashed) {
        Combine(surface_, origin, artwork_.Hash(), RasterOp::And);
    } else if (!options_.smallTerritoryMarkers) {
        FillBox(surface_, mx, my, mx + 6, my + 6, outline);
        FillBox(surface_, mx + 1, my + 1, mx + 5, my + 5, colour);
    } else {
        // With small markers, kingdoms 9 and up get a white dot one pixel up and left, behind the
        // coloured dot.
        if (kingdom >= 9) ThickDot(surface_, mx + 2, my + 3, 0xFFFFFFFFu);
        ThickDot(surface_, mx + 3, my + 4, colour);
    }
}

void MapPainter::MarkOwnKingdom() {
    // Administrators get no own-kingdom marks.
    if (viewpoint_.administrator) return;
    Show("Marking Own Kingdom...");
    for (int x = 0; x <= maxX_; ++x)
        for (int y = 0; y <= maxY_; ++y)
            if (map_.Kingdom(x, y) == viewpoint_.kingdom) MarkTerritory(x, y, viewpoint_.kingdom, true);
    Hide();
}

void MapPainter::MarkOtherKingdoms() {
    Show("Marking Other Kingdoms...");
    for (int x = 0; x <= maxX_; ++x)
        for (int y = 0; y <= maxY_; ++y) {
            int32_t k = map_.Kingdom(x, y);
            // Kingdom values of zero or below are never marked.
            if (k > 0 && k != viewpoint_.kingdom) MarkTerritory(x, y, k, false);
        }
    Hide();
}

// Off returns before any query. Rows are read by column position: X, Y, zone key.
void MapPainter::DrawZoneView(ZoneView view) {
    std::string sql;
    switch (view) {
        case ZoneView::Off:
            return;
        case ZoneView::All:
            sql = "SELECT X, Y, ZoneKey FROM Location WHERE ZoneKey <> 0";
            break;
        case ZoneView::Neutral:
            sql =
                "SELECT X, Y, l.ZoneKey FROM Location l, Zone z  WHERE l.ZoneKey <> 0  AND l.ZoneKey = z.ZoneKey "
                " AND z.KingdomKey <= 0 ";
            break;
        case ZoneView::Own:
            sql =
                "SELECT X, Y, l.ZoneKey FROM Location l, Zone z  WHERE l.ZoneKey <> 0  AND l.ZoneKey = z.ZoneKey "
                " AND z.KingdomKey = " +
                std::to_string(viewpoint_.kingdom);
            break;
    }
    Tolerant([&] {
        for (const Row& row : session_.db().Query(sql))
            DrawZoneMarker(static_cast<int>(row[size_t{0}].AsInt()), static_cast<int>(row[size_t{1}].AsInt()),
                           static_cast<int32_t>(row[size_t{2}].AsInt()));
    });
}

// A 9 x 9 square in colour zone mod 16 with a 5 x 5 centre in colour round((zone + 7) / 16) mod
// 16. Example: zone 37 gives outer index 5 and inner 2.75 rounded to 3. A negative remainder is
// brought into range by PaletteColour.
void MapPainter::DrawZoneMarker(int x, int y, int32_t zone) {
    int cx = kColumnPitch * x + 10 + 11 * Odd(y);
    int cy = kRowPitch * y + 17;
    int n = static_cast<int>(RoundHalfEven((zone + 7) / 16.0));
    FillBox(surface_, cx - 4, cy - 4, cx + 4, cy + 4, PaletteColour(static_cast<int>(zone % 16)).rgb());
    FillBox(surface_, cx - 2, cy - 2, cx + 2, cy + 2, PaletteColour(n % 16).rgb());
}

// The cell depends on the set, the type cell and whether troop graphics are on.
void MapPainter::DrawTroopIcon(int x, int y, int set, int typeCell) {
    DrawSprite(surface_, TileOrigin(x, y),
               artwork_.TroopIcon(TroopIconCell(set, typeCell, options_.troopGraphics)));
}

// Sightings of units and characters made by this kingdom after turn (current - oldestSightings),
// of troops of kingdoms it has encountered, split by whether the response reaches
// reaction::kEnemies. Example: turn 20 with 5 turns kept selects TurnNumber 16 to 20.
void MapPainter::DrawSightings(bool hostile) {
    const std::string k = std::to_string(viewpoint_.kingdom);
    const std::string t = std::to_string(viewpoint_.turn - options_.oldestSightings);
    const std::string response = hostile ? " AND e.Response >= " : " AND e.Response < ";
    const std::string unitSql =
        "SELECT s.X, s.Y, s.LastX, s.LastY, u.TroopType FROM Sighting s, Unit u, KingdomEncounter e WHERE "
        "s.KingdomKey = " +
        k + " AND s.KingdomKey = e.KingdomKey  AND e.EncounteredKey <> s.KingdomKey " + response +
        std::to_string(reaction::kEnemies) +
        " AND s.TargetKey = u.UnitKey  AND u.KingdomKey = e.EncounteredKey  AND s.TargetType = " +
        std::to_string(target::kUnit) + " AND s.TurnNumber > " + t;
    const std::string characterSql =
        "SELECT s.X, s.Y, s.LastX, s.LastY, c.Type FROM Sighting s, Character c, KingdomEncounter e WHERE "
        "s.KingdomKey = " +
        k +
        " AND s.KingdomKey = e.KingdomKey  AND e.EncounteredKey <> s.KingdomKey  AND s.TargetKey = c.CharacterKey " +
        response + std::to_string(reaction::kEnemies) +
        " AND c.KingdomKey = e.EncounteredKey  AND s.TargetType = " + std::to_string(target::kCharacter) +
        " AND s.TurnNumber > " + t;

    const int set = hostile ? kHostileSet : kFriendlySet;
    QPainter p(&surface_);
    // Antialiasing off keeps the lines in their exact colours.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int kind = 0; kind < 2; ++kind) {
        const SightingStyle& style = kSightingStyles[hostile ? 1 : 0][kind];
        const int maxType = kind == 0 ? 4 : 3;
        Tolerant([&] {
            for (const Row& row : session_.db().Query(kind == 0 ? unitSql : characterSql)) {
                int x = static_cast<int>(row[size_t{0}].AsInt()),
                    y = static_cast<int>(row[size_t{1}].AsInt());
                int lastX = static_cast<int>(row[size_t{2}].AsInt()),
                    lastY = static_cast<int>(row[size_t{3}].AsInt());
                int type = static_cast<int>(row[size_t{4}].AsInt());
                // Units of types 0 to 4 and characters 0 to 3 are drawn; any other type is
                // skipped. Characters use cells type + 5.
                if (type < 0 || type > maxType) continue;
                QPointF start =
                    TileOrigin(x, y) + (options_.troopGraphics ? style.offsetGraphics : style.offsetCounters);
                // A negative LastX means no previous position, so the line collapses to a 2 x 2
                // dot at the start.
                QPointF end = lastX < 0 ? start : QPointF(HexCentre(lastX, lastY));
                ShortenSightingLine(start, end);
                if (start == end) {
                    p.fillRect(QRectF(end - QPointF(1, 1), QSizeF(2, 2)), style.line);
                } else {
                    p.setPen(LinePen(style.line, 2));
                    p.drawLine(start, end);
                }
                // The icon is drawn after the line, so it covers the line's start on the tile.
                DrawTroopIcon(x, y, set, kind == 0 ? type : type + 5);
            }
        });
    }
    if (!hostile) return;
    // Only hostile sightings add beasts, drawn at the beast cell of set 0 with no line.
    Tolerant([&] {
        for (const Row& row : session_.db().Query(
                 "SELECT s.X, s.Y FROM Sighting s WHERE s.KingdomKey = " + k +
                 " AND s.TargetType = " + std::to_string(target::kBeast) + " AND s.TurnNumber > " + t))
            DrawTroopIcon(static_cast<int>(row[size_t{0}].AsInt()), static_cast<int>(row[size_t{1}].AsInt()),
                          kOwnSet, kBeastCell);
    });
}

void MapPainter::DrawFriendlySightings() {
    DrawSightings(false);
}

void MapPainter::DrawEnemySightings() {
    DrawSightings(true);
}

// Administrators see every unit and character of every kingdom; other players see only their own.
void MapPainter::DrawOwnTroops() {
    const std::string k = std::to_string(viewpoint_.kingdom);
    const bool all = viewpoint_.administrator;
    Tolerant([&] {
        for (const Row& row :
             session_.db().Query(all ? "SELECT X, Y, TroopType FROM Unit"
                                     : "SELECT X, Y, TroopType FROM Unit WHERE KingdomKey = " + k)) {
            int type = static_cast<int>(row[size_t{2}].AsInt());
            if (type >= 0 && type <= 4)
                DrawTroopIcon(static_cast<int>(row[size_t{0}].AsInt()),
                              static_cast<int>(row[size_t{1}].AsInt()), kOwnSet, type);
        }
    });
    Tolerant([&] {
        for (const Row& row :
             session_.db().Query(all ? "SELECT X, Y, Type FROM Character"
                                     : "SELECT X, Y, Type FROM Character WHERE KingdomKey = " + k)) {
            int type = static_cast<int>(row[size_t{2}].AsInt());
            if (type >= 0 && type <= 3)
                DrawTroopIcon(static_cast<int>(row[size_t{0}].AsInt()),
                              static_cast<int>(row[size_t{1}].AsInt()), kOwnSet, type + 5);
        }
    });
}

// All four lookups run before any drawing, so a failing lookup leaves the hex as it was. The AND
// with the hex mask blackens the hex area in both the base and the surface, which the XOR tile
// needs; markers or lines inside that area are erased with it.
void MapPainter::RedrawHex(int x, int y) {
    Db& db = session_.db();
    Tolerant([&] {
        const int16_t terrain = LocationTerrain(db, x, y);
        const int16_t river = LocationRiver(db, x, y);
        const bool road = LocationRoad(db, x, y);
        const bool town = LocationHasTown(db, x, y);
        for (QImage* picture : {&base_, &surface_}) {
            Combine(*picture, TileOrigin(x, y), artwork_.HexMask(), RasterOp::And);
            DrawHexTile(*picture, x, y, terrain, river, road, town);
        }
        // map_ and present_ are updated so later navigator and overlay drawing agree with the new
        // tile.
        if (map_.OnMap(x, y)) {
            map_.SetTerrain(x, y, terrain);
            present_[static_cast<size_t>(y) * static_cast<size_t>(maxX_ + 1) + static_cast<size_t>(x)] = true;
        }
    });
}

// Only the terrain navigator is updated; the political one is left as it is.
void MapPainter::PaintNavigatorHex(int x, int y, int16_t terrain) {
    if (!options_.politicalMap) NavigatorCell(x, y, TerrainColour(terrain).rgb());
}

// Only the grid is changed, nothing is drawn; OutlineZone compares neighbours against these zone
// values.
void MapPainter::NoteHexZone(int x, int y, int32_t zone) {
    if (map_.OnMap(x, y)) map_.SetZone(x, y, zone);
}

// The marker's centre is (22x + 10 + 11 * odd, 19y + 20). The optional frame is four one-pixel
// lines around a 7 x 7 square, and the colour fills the 5 x 5 inside.
void MapPainter::MarkZoneHex(int x, int y, QColor colour, bool outline) {
    const int cx = kColumnPitch * x + 10 + 11 * Odd(y);
    const int cy = kRowPitch * y + 20;
    if (outline) {
        const QRgb black = qRgb(0, 0, 0);
        FillBox(surface_, cx - 3, cy - 3, cx + 3, cy - 3, black);
        FillBox(surface_, cx - 3, cy + 3, cx + 3, cy + 3, black);
        FillBox(surface_, cx - 3, cy - 3, cx - 3, cy + 3, black);
        FillBox(surface_, cx + 3, cy - 3, cx + 3, cy + 3, black);
    }
    FillBox(surface_, cx - 2, cy - 2, cx + 2, cy + 2, colour.rgb());
}

// The tile origin is passed as the shift, so the hex is drawn at (0, 0) of a 22 x 24 picture. A
// negative terrain returns the tile without drawing anything on it.
QImage MapPainter::HexTile(int x, int y) {
    QImage tile = MakeSurface(kTileWidth, kTileHeight);
    Db& db = session_.db();
    Tolerant([&] {
        int16_t terrain = LocationTerrain(db, x, y);
        if (terrain < 0) return;
        DrawHexTile(tile, x, y, terrain, LocationRiver(db, x, y), LocationRoad(db, x, y),
                    LocationHasTown(db, x, y), TileOrigin(x, y));
    });
    return tile;
}

void MapPainter::ClearTransient() {
    transient_.fill(Qt::transparent);
}

// Drawn on the transient layer, so ClearTransient removes it without redrawing the surface. Zone
// keys of 0 or below are ignored. Members come from the database but neighbours from map_, so map_
// must hold current zones. Odd rows use x and x + 1 for the rows above and below, even rows x - 1
// and x; edges 8 and 12 draw the right-hand slopes. Neighbours off the map draw no edge.
void MapPainter::OutlineZone(int32_t zone) {
    if (zone <= 0 || transient_.isNull()) return;
    QPainter p(&transient_);
    p.setPen(LinePen(QColor(255, 0, 0), 3));
    auto differs = [&](int x, int y) { return map_.OnMap(x, y) && map_.Zone(x, y) != zone; };
    Tolerant([&] {
        for (const Row& row :
             session_.db().Query("SELECT * FROM Location WHERE ZoneKey = " + std::to_string(zone))) {
            int x = static_cast<int>(row.Int("X")), y = static_cast<int>(row.Int("Y"));
            if (differs(x + 1, y)) EdgeLine(p, x, y, 1);
            if (differs(x - 1, y)) EdgeLine(p, x, y, 4);
            if (Odd(y)) {
                if (differs(x + 1, y + 1)) EdgeLine(p, x, y, 8);
                if (differs(x + 1, y - 1)) EdgeLine(p, x, y, 12);
                if (differs(x, y + 1)) EdgeLine(p, x, y, 3);
                if (differs(x, y - 1)) EdgeLine(p, x, y, 5);
            } else {
                if (differs(x, y + 1)) EdgeLine(p, x, y, 8);
                if (differs(x, y - 1)) EdgeLine(p, x, y, 12);
                if (differs(x - 1, y + 1)) EdgeLine(p, x, y, 3);
                if (differs(x - 1, y - 1)) EdgeLine(p, x, y, 5);
            }
        }
    });
}

// Place names are anchored just above their hex, 10 pixels right of its tile origin, and are not
// centred.
std::vector<MapLabel> MapPainter::PlaceNameLabels() {
    std::vector<MapLabel> labels;
    Db& db = session_.db();
    Tolerant([&] {
        for (const Row& row : db.Query("SELECT X, Y, Name FROM LocationName")) {
            int x = static_cast<int>(row.Int("X")), y = static_cast<int>(row.Int("Y"));
            labels.push_back({QPoint(kColumnPitch * x + 11 * Odd(y) + 10, kRowPitch * y - 2), false,
                              QString::fromStdString(" " + row.Text("Name") + " "), QColor(255, 255, 192)});
        }
    });
    Tolerant([&] {
        // Zone names are compared with '999' as text. Each zone has its own Tolerant, so one
        // failing zone does not stop the others.
        for (const Row& zone : db.Query("SELECT ZoneKey, Name FROM Zone WHERE Name > '999'")) {
            Tolerant([&] {
                auto centre = db.QueryRow(
                    "SELECT AVG(X) AS AverageX, AVG(Y) AS AverageY FROM Location WHERE ZoneKey = " +
                    std::to_string(zone.Int("ZoneKey")));
                // A zone with no locations averages to null and gets no label.
                if (!centre || (*centre)["AverageX"].IsNull() || (*centre)["AverageY"].IsNull()) return;
                // Half-even rounding: an average X of 4.5 becomes 4 and 5.5 becomes 6.
                int ay = static_cast<int>(RoundHalfEven(centre->Dbl("AverageY")));
                int ax = static_cast<int>(RoundHalfEven(centre->Dbl("AverageX")));
                labels.push_back({QPoint(kColumnPitch * ax + 11 * Odd(ay), kRowPitch * ay), true,
                                  QString::fromStdString(" " + zone.Text("Name") + " "),
                                  QColor(192, 255, 255)});
            });
        }
    });
    return labels;
}

// Each box is the text's advance plus 2 by its height plus 2. A centred label is moved left by
// half its width. The rectangle is shrunk by one so its outline stays inside the box. Later labels
// cover earlier ones.
void MapPainter::DrawLabels(QImage& picture, const std::vector<MapLabel>& labels) {
    QPainter p(&picture);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    QFontMetrics metrics(font);
    for (const MapLabel& label : labels) {
        QRect box(0, 0, metrics.horizontalAdvance(label.text) + 2, metrics.height() + 2);
        box.moveTopLeft(label.centred ? label.anchor - QPoint(box.width() / 2, 0) : label.anchor);
        p.setPen(Qt::black);
        p.setBrush(label.background);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawText(box, Qt::AlignCenter, label.text);
    }
}

// The transient layer is drawn over a copy of the surface, so clearing it later needs no redraw of
// the surface.
QImage MapPainter::Composed() const {
    QImage picture = surface_.copy();
    if (!transient_.isNull()) {
        QPainter p(&picture);
        p.drawImage(0, 0, transient_);
    }
    return picture;
}

}  // namespace skar::map
