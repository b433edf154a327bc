// The map drawn offscreen from a small game: the pixels that the drawing rules fix.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "client/map/artwork.h"
#include "client/map/geometry.h"
#include "client/map/map_painter.h"
#include "tests/fixtures/game_fixture.h"

namespace skar::map {
namespace {

using test::ScopedCurrentPath;
using test::TempGame;

QRgb Rgb(const QImage& picture, QPoint at) {
    return picture.pixel(at) & 0xFFFFFFu;
}

QRgb Rgb(QColor colour) {
    return colour.rgb() & 0xFFFFFFu;
}

TEST(MapGeometry, NavigatorScaleFollowsTheSmallerSide) {
    struct Case {
        int maxX, maxY, scale;
    } cases[] = {{40, 59, 2}, {39, 100, 3}, {60, 60, 1}, {119, 129, 1}, {60, 59, 2}, {19, 19, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(NavigatorScale(c.maxX, c.maxY), c.scale) << c.maxX << " x " << c.maxY;
}

TEST(MapGeometry, HexTilesCoverThePlaneOnce) {
    // Lay the hexes of a 6 x 6 map at their tile origins: inside the map every pixel belongs to one hex.
    QSize size = SurfaceSize(5, 5);
    std::vector<int> count(static_cast<size_t>(size.width() * size.height()), 0);
    for (int x = 0; x <= 5; ++x)
        for (int y = 0; y <= 5; ++y)
            for (int py = 0; py < kTileHeight; ++py)
                for (int px = 0; px < kTileWidth; ++px)
                    if (InsideHexTile(px, py)) {
                        QPoint at = TileOrigin(x, y) + QPoint(px, py);
                        ++count[static_cast<size_t>(at.y() * size.width() + at.x())];
                    }
    for (int py = kRowPitch; py < kRowPitch * 5; ++py)
        for (int px = 22; px < 22 * 5; ++px)
            ASSERT_EQ(count[static_cast<size_t>(py * size.width() + px)], 1) << px << "," << py;
}

TEST(MapGeometry, PixelToHexFindsTheRowThenTheShiftedColumn) {
    struct Case {
        int px, py, x, y;
        bool onMap;
    } cases[] = {{5, 5, 0, 0, true}, {40, 25, 1, 1, true}, {30, 25, 0, 1, true}, {200, 5, 9, 0, false}};
    for (const Case& c : cases) {
        int x = -1, y = -1;
        EXPECT_EQ(PixelToHex(c.px, c.py, 4, 3, x, y), c.onMap);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// A 5 x 4 game of Plain written column by column, with two kingdoms and their players.
class MapPainterTest : public testing::Test {
  protected:
    void SetUp() override {
        db().Exec(
            "INSERT INTO Game (ControlKey, Name, Password, Turn, X, Y, Players) VALUES (1, 'Test', '', 10, 4, 3, 2)");
        for (int x = 0; x <= 4; ++x)
            for (int y = 0; y <= 3; ++y)
                if (!(x == 4 && y == 3))  // one hex without a Location row
                    game.Insert("Location",
                                {{"X", x}, {"Y", y}, {"Terrain", 0}, {"KingdomKey", -1}, {"ZoneKey", 0}});
        game.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Brannoc"}});
        game.Insert("Kingdom", {{"KingdomKey", 9}, {"Name", "Vael"}});
        game.Insert("Kingdom", {{"KingdomKey", 5}, {"Name", "Orm"}});
        game.Insert("Player", {{"PlayerKey", 3}, {"Name", "Ann"}, {"KingdomKey", 2}});
        session().SetMapSize(4, 3);
    }
    Db& db() { return game.db(); }
    Session& session() { return game.session(); }
    void ViewAs(int32_t kingdom) {
        session().SetCurrentPlayerKey(kingdom > 0 ? 3 : -1);
        session().SetCurrentKingdomKey(kingdom);
        session().SetAdministrator(kingdom <= 0);
    }
    MapPainter& Drawn(const MapOptions& options = {}) {
        painter.SetOptions(options);
        painter.SetViewpoint(Viewpoint::FromSession(session()));
        ScopedCurrentPath here(game.Folder());
        painter.LoadMapGraphics();
        return painter;
    }
    void Sight(int key, int targetType, int target, int x, int y, int lastX, int lastY, int turn) {
        game.Insert("Sighting", {{"SightingKey", key},
                                 {"KingdomKey", 2},
                                 {"TargetType", targetType},
                                 {"TargetKey", target},
                                 {"X", x},
                                 {"Y", y},
                                 {"LastX", lastX},
                                 {"LastY", lastY},
                                 {"TurnNumber", turn}});
    }

    TempGame game;
    MapPainter painter{game.session()};
};

TEST_F(MapPainterTest, BaseMapLaysTilesRiversRoadsTownsAndLeavesMissingHexesBlack) {
    game.SetHex(1, 1, {{"Terrain", 11}, {"River", 1 | 16}});  // sides 1 and 5
    game.SetHex(3, 1, {{"River", 8}});                        // side 4 only
    game.SetHex(2, 2, {{"Road", true}});
    game.SetHex(0, 2, {{"Building", 3}});
    const MapArtwork& art = MapArtwork::Standard();
    const QImage& base = Drawn().Base();

    EXPECT_EQ(base.size(), SurfaceSize(4, 3));
    // Tiles are combined with XOR onto black, so the middle of a hex is the tile's own pixel.
    EXPECT_EQ(Rgb(base, TileOrigin(1, 1) + QPoint(11, 10)), Rgb(art.Terrain(11), QPoint(11, 10)));
    EXPECT_EQ(Rgb(base, TileOrigin(0, 0) + QPoint(11, 12)), Rgb(art.Terrain(0), QPoint(11, 12)));
    EXPECT_EQ(Rgb(base, HexCentre(4, 3)), 0u);
    // Side 1 gets its three touch-up pixels; side 4 gets none (side 2's spot keeps the tile).
    for (QPoint p : {QPoint(9, 22), QPoint(1, 18), QPoint(2, 17)})
        EXPECT_EQ(Rgb(base, TileOrigin(1, 1) + p), 0x0000FFu) << p.x() << "," << p.y();
    EXPECT_EQ(Rgb(base, TileOrigin(3, 1) + QPoint(19, 16)), Rgb(art.Terrain(0), QPoint(19, 16)));
    // The small route marker: white blocks in a black outline, one black pixel below the centre.
    int cx = 22 * 2 + 10, cy = 19 * 2 + 11;
    EXPECT_EQ(Rgb(base, QPoint(cx, cy + 2)), 0u);
    EXPECT_EQ(Rgb(base, QPoint(cx - 3, cy + 2)), 0xFFFFFFu);
    EXPECT_EQ(Rgb(base, QPoint(cx - 4, cy + 2)), 0u);
    // Building 3 has bit 0 set: the town is drawn 5 pixels below the tile origin.
    EXPECT_NE(Rgb(base, TileOrigin(0, 2) + QPoint(11, 12)), Rgb(art.Terrain(0), QPoint(11, 12)));
}

TEST_F(MapPainterTest, ZoneBoundariesAreRedWhereTheZoneChanges) {
    for (int y = 0; y <= 3; ++y)
        game.SetHex(1, y, {{"ZoneKey", 7}});
    MapOptions options;
    const QImage& withLines = Drawn(options).Base();
    // Hex (0, 0) in an even row: its right edge runs down x = 21.
    EXPECT_EQ(Rgb(withLines, QPoint(21, 10)), 0xFF0000u);
    options.boundaryLines = false;
    EXPECT_NE(Rgb(Drawn(options).Base(), QPoint(21, 10)), 0xFF0000u);
}

TEST_F(MapPainterTest, NavigatorPaintsScaledTerrainColoursOnGreen) {
    game.SetHex(1, 1, {{"Terrain", 11}});
    game.SetHex(2, 0, {{"Terrain", 16}});
    const QImage& nav = Drawn().Navigator();
    const int s = 3, top = kNavigatorCaptionHeight - 2;
    EXPECT_EQ(nav.size(), QSize(s * 6 - 1, kNavigatorCaptionHeight + s * 4));
    // Odd rows are shifted by 0.4 of a hex: (1 + 0.4) * 3 = 4.2, so the block starts at x = 4.
    EXPECT_EQ(Rgb(nav, QPoint(4, top + 3)), 0x0000FFu);
    EXPECT_EQ(Rgb(nav, QPoint(6, top + 5)), 0x0000FFu);
    EXPECT_EQ(Rgb(nav, QPoint(6, top)), 0xFFFF00u);
    EXPECT_EQ(Rgb(nav, QPoint(0, top)), 0x00FF00u);  // Plain leaves the green
    EXPECT_EQ(Rgb(nav, QPoint(13, top + 9)), 0u);    // no Location row: black
    painter.SetOptions({.politicalMap = true});
    game.SetHex(0, 0, {{"KingdomKey", 2}});
    painter.LoadMapGraphics();
    EXPECT_EQ(Rgb(painter.Navigator(), QPoint(0, top)), Rgb(KingdomColour(2)));
    // A hex the map does not have belongs to no kingdom's colour either.
    EXPECT_EQ(Rgb(painter.Navigator(), QPoint(13, top + 9)), 0u);
}

TEST_F(MapPainterTest, TerritoryMarkersShowOwnAndOtherKingdoms) {
    game.SetHex(1, 0, {{"KingdomKey", 2}});
    game.SetHex(3, 2, {{"KingdomKey", 9}});
    ViewAs(2);
    OverlayChoices territories{.friends = false, .enemies = false, .territories = true};
    MapPainter& p = Drawn();
    p.RedrawOverlays(territories);
    auto marker = [](int x, int y) { return QPoint(22 * x + 7 + 11 * (y & 1), 19 * y + 16); };
    // Kingdom 2 is palette colour 10 in a black outline; kingdom 9 is colour 1 in a white outline.
    EXPECT_EQ(Rgb(p.Surface(), marker(1, 0) + QPoint(3, 3)), Rgb(KingdomColour(2)));
    EXPECT_EQ(Rgb(p.Surface(), marker(1, 0)), 0u);
    EXPECT_EQ(Rgb(p.Surface(), marker(3, 2) + QPoint(3, 3)), Rgb(PaletteColour(1)));
    EXPECT_EQ(Rgb(p.Surface(), marker(3, 2) + QPoint(6, 6)), 0xFFFFFFu);
    // The base picture stays as it was.
    EXPECT_NE(Rgb(p.Base(), marker(1, 0) + QPoint(3, 3)), Rgb(KingdomColour(2)));
    // Own territory may be hashed instead; the administrator has none, so every kingdom gets its square.
    p.SetOptions({.showOwnHashed = true});
    p.RedrawOverlays(territories);
    EXPECT_NE(Rgb(p.Surface(), marker(1, 0) + QPoint(3, 3)), Rgb(KingdomColour(2)));
    ViewAs(-1);
    p.SetViewpoint(Viewpoint::FromSession(session()));
    p.RedrawOverlays(territories);
    EXPECT_EQ(Rgb(p.Surface(), marker(1, 0) + QPoint(3, 3)), Rgb(KingdomColour(2)));
}

TEST_F(MapPainterTest, SightingLinesRunFromTheTroopToItsLastPosition) {
    ViewAs(2);
    game.Insert("KingdomEncounter", {{"KingdomKey", 2}, {"EncounteredKey", 9}, {"Response", 1}});
    game.Insert("KingdomEncounter", {{"KingdomKey", 2}, {"EncounteredKey", 5}, {"Response", 4}});
    game.Insert("Unit", {{"UnitKey", 40}, {"KingdomKey", 9}, {"TroopType", 1}, {"X", 3}, {"Y", 1}});
    game.Insert("Unit", {{"UnitKey", 41}, {"KingdomKey", 5}, {"TroopType", 2}, {"X", 3}, {"Y", 3}});
    game.Insert("Unit", {{"UnitKey", 42}, {"KingdomKey", 9}, {"TroopType", 1}, {"X", 1}, {"Y", 3}});
    Sight(1, 0, 40, 3, 1, 0, 1, 10);  // friendly, from (0, 1)
    Sight(2, 0, 41, 3, 3, 0, 3, 9);   // hostile, from (0, 3)
    Sight(3, 0, 42, 1, 3, 0, 0, 8);   // too old with Oldest Sightings 2 at turn 10
    MapPainter& p = Drawn();
    p.RedrawOverlays({});
    // Each line ends at the centre of the previous position, in the colour of its layer.
    EXPECT_EQ(Rgb(p.Surface(), HexCentre(0, 1)), 0xFFFF00u);
    EXPECT_EQ(Rgb(p.Surface(), HexCentre(0, 3)), 0xFF0000u);
    EXPECT_EQ(Rgb(p.Surface(), HexCentre(0, 0)), Rgb(p.Base(), HexCentre(0, 0)));
    // Switched off, a layer draws nothing.
    p.RedrawOverlays({.friends = false, .enemies = true});
    EXPECT_EQ(Rgb(p.Surface(), HexCentre(0, 1)), Rgb(p.Base(), HexCentre(0, 1)));
    // Without a KingdomEncounter row towards the troop's kingdom it is in neither layer.
    db().Exec("DELETE FROM KingdomEncounter");
    p.RedrawOverlays({});
    EXPECT_EQ(Rgb(p.Surface(), HexCentre(0, 1)), Rgb(p.Base(), HexCentre(0, 1)));
    EXPECT_EQ(Rgb(p.Surface(), HexCentre(0, 3)), Rgb(p.Base(), HexCentre(0, 3)));
}

TEST_F(MapPainterTest, OwnTroopsAreDrawnForTheKingdomAndEveryTroopForTheAdministrator) {
    game.Insert("Unit", {{"UnitKey", 1}, {"KingdomKey", 2}, {"TroopType", 1}, {"X", 1}, {"Y", 1}});
    game.Insert("Character", {{"CharacterKey", 1}, {"KingdomKey", 9}, {"Type", 2}, {"X", 3}, {"Y", 2}});
    const MapArtwork& art = MapArtwork::Standard();
    auto drawsIcon = [&](const MapPainter& p, int x, int y, int typeCell) {
        QImage expected = p.Base().copy();
        DrawSprite(expected, TileOrigin(x, y), art.TroopIcon(TroopIconCell(kOwnSet, typeCell, false)));
        return expected.copy(QRect(TileOrigin(x, y), QSize(22, 24))) ==
               p.Surface().copy(QRect(TileOrigin(x, y), QSize(22, 24)));
    };
    ViewAs(2);
    MapPainter& p = Drawn();
    p.RedrawOverlays({});
    EXPECT_TRUE(drawsIcon(p, 1, 1, 1));
    EXPECT_FALSE(drawsIcon(p, 3, 2, 7));
    ViewAs(-1);
    p.SetViewpoint(Viewpoint::FromSession(session()));
    p.RedrawOverlays({});
    EXPECT_TRUE(drawsIcon(p, 3, 2, 7));
}

TEST_F(MapPainterTest, ZoneViewAndZoneOutline) {
    game.Insert("Zone", {{"ZoneKey", 23}, {"Name", "1,1"}, {"KingdomKey", 2}});
    game.SetHex(1, 1, {{"ZoneKey", 23}});
    MapPainter& p = Drawn();
    p.RedrawOverlays({.friends = false, .enemies = false, .zones = ZoneView::All});
    // Zone 23: outer square colour 23 mod 16 = 7, inner (23 + 7) / 16 = 1.875 -> 2.
    QPoint c(22 * 1 + 10 + 11, 19 * 1 + 17);
    EXPECT_EQ(Rgb(p.Surface(), c + QPoint(4, 4)), Rgb(PaletteColour(7)));
    EXPECT_EQ(Rgb(p.Surface(), c), Rgb(PaletteColour(2)));
    p.RedrawOverlays({.friends = false, .enemies = false, .zones = ZoneView::Neutral});
    EXPECT_EQ(Rgb(p.Surface(), c), Rgb(p.Base(), c));
    // The outline of the zone lies on the transient layer only.
    p.OutlineZone(23);
    QLine right = HexEdgeLine(1, 1, 1);
    EXPECT_EQ(qAlpha(p.Transient().pixel(right.p1() + QPoint(0, 6))), 255);
    EXPECT_EQ(Rgb(p.Surface(), right.p1() + QPoint(0, 6)), Rgb(p.Base(), right.p1() + QPoint(0, 6)));
    p.ClearTransient();
    EXPECT_EQ(qAlpha(p.Transient().pixel(right.p1() + QPoint(0, 6))), 0);
}

TEST_F(MapPainterTest, PlaceNamesAndNamedZonesGetLabels) {
    game.Insert("LocationName", {{"X", 2}, {"Y", 1}, {"Name", "Harrowgate"}});
    game.Insert("Zone", {{"ZoneKey", 4}, {"Name", "Eastmarch"}});
    game.Insert("Zone", {{"ZoneKey", 5}, {"Name", "3,2"}});
    game.Insert("Zone", {{"ZoneKey", 6}, {"Name", "Empty Vale"}});  // no hexes: no label
    game.SetHex(3, 2, {{"ZoneKey", 4}});
    game.SetHex(4, 2, {{"ZoneKey", 4}});
    game.SetHex(1, 2, {{"ZoneKey", 5}});
    std::vector<MapLabel> labels = Drawn().PlaceNameLabels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text.toStdString(), " Harrowgate ");
    EXPECT_EQ(labels[0].anchor, QPoint(22 * 2 + 11 + 10, 19 - 2));
    EXPECT_EQ(labels[1].text.toStdString(), " Eastmarch ");
    EXPECT_TRUE(labels[1].centred);
    EXPECT_EQ(labels[1].anchor, QPoint(22 * 4, 19 * 2));  // the average 3.5 rounds to 4
}

TEST_F(MapPainterTest, CacheFilesAreUsedWhileTheyFitTheMap) {
    MapOptions save{.saveMapGraphics = true};
    Drawn(save);
    EXPECT_TRUE(std::filesystem::exists(game.Folder() / kBaseMapCache));
    EXPECT_TRUE(std::filesystem::exists(game.Folder() / kNavigatorCache));
    // The next load takes the pictures from the files, not from the changed map.
    game.SetHex(0, 0, {{"Terrain", 11}});
    QPoint middle = HexCentre(0, 0);
    EXPECT_EQ(Rgb(Drawn(save).Base(), middle), Rgb(MapArtwork::Standard().Terrain(0), QPoint(11, 12)));
    // A cache of another size (another map) is drawn afresh.
    QImage(10, 10, QImage::Format_RGB32)
        .save(QString::fromStdString((game.Folder() / kBaseMapCache).string()), "PNG");
    EXPECT_EQ(Rgb(Drawn(save).Base(), middle), Rgb(MapArtwork::Standard().Terrain(11), QPoint(11, 12)));
}

}  // namespace
}  // namespace skar::map
