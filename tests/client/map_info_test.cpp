// What the map tells about a hex: the zoom panel's contents, the troop information box and the Info-mode
// box, from the world of the client's tests.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <tuple>

#include "client/app/map_info.h"
#include "client/map/map_painter.h"
#include "client/windows/zoom_panel.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "tests/client/client_world.h"

namespace skar::client {
namespace {

using test::ClientWorldTest;
using MapInfoTest = ClientWorldTest;

TEST_F(MapInfoTest, TheZoomOfAHexWithTheUsersTroopsAndItsZone) {
    // Hex (3, 3) holds the user's own troops in a zone of Orm.
    ZoomContents zoom = ReadZoom(session(), 3, 3);
    EXPECT_TRUE(zoom.found);
    EXPECT_EQ(zoom.owner, "Orm");
    EXPECT_TRUE(zoom.zone);
    // The zone text is one line each for the ruler, the hex count and each race's population, with
    // thousands separators and a trailing line break.
    EXPECT_EQ(zoom.zoneText, "Orm\r\n21 Hexes\r\n12,500 Dwarf\r\n300 Orc\r\n");
    EXPECT_EQ(zoom.garrison, "Iron Guard");
    EXPECT_EQ(zoom.influenceOwner, 60);
    EXPECT_EQ(zoom.influenceChallenger, 25);
    // Each entry ends with its troop key: positive for a unit, negated for a character; the beast
    // in the next test carries 0.
    EXPECT_EQ(zoom.entries, (std::vector<ZoomEntry>{{31, "Iron Guard", "\r\n1,500", test::kIronGuard},
                                                    {45, "Brannoc", "", -test::kBrannoc},
                                                    {47, "Ysolde", "", -test::kYsolde}}));
}

TEST_F(MapInfoTest, TheZoomOfAHexWhereOnlySightingsAre) {
    ZoomContents zoom = ReadZoom(session(), 4, 3);
    // Both -1 and 0 as the hex's ruler read as Neutral.
    EXPECT_EQ(zoom.owner, "Neutral");  // no ruler (-1)
    EXPECT_EQ(zoom.zoneText, "Neutral\r\n28 Hexes\r\n0 Dwarf\r\n0 Orc\r\n");
    EXPECT_TRUE(zoom.garrison.empty());
    // Sightings of the last two turns only (turn 10), friends and foes by the kingdom's stance, by kingdom.
    EXPECT_EQ(zoom.entries,
              (std::vector<ZoomEntry>{{21, "Vargmark Spears", "\r\n800 (10.5)", test::kVargmarkSpears},
                                      {11, "Skelde Raiders", "\r\n2,250 (9.2)", test::kSkeldeRaiders},
                                      {68, "Grimwald", " (10.1)", -test::kGrimwald},
                                      {79, "BEAST", " (10.7)", 0}}));
    // A hex whose ruler is recorded as 0 is neutral too.
    EXPECT_EQ(ReadZoom(session(), 7, 3).owner, "Neutral");
}

TEST_F(MapInfoTest, AHexWithoutZoneOrRowShowsLittle) {
    ZoomContents sea = ReadZoom(session(), 0, 4);
    EXPECT_TRUE(sea.found);
    EXPECT_FALSE(sea.zone);
    EXPECT_TRUE(sea.zoneText.empty());
    EXPECT_TRUE(sea.entries.empty());
    // A hex whose Location row is deleted is reported as not found, with a caption of just its
    // coordinates and an empty owner.
    db().Exec("DELETE FROM Location WHERE X = 6 AND Y = 6");
    ZoomContents none = ReadZoom(session(), 6, 6);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.caption, " 6,6");
    EXPECT_TRUE(none.owner.empty());
}

TEST_F(MapInfoTest, TheZoomPanelListsTroopsOnlyWhereThereAreSome) {
    map::MapPainter painter(session());
    // The panel draws from the painter, so the graphics are loaded before any zoom.
    painter.LoadMapGraphics();
    QWidget window;
    window.resize(800, 600);
    ZoomPanel zoom(session(), painter, &window);
    window.show();
    zoom.DoZoom(0, 4);
    // The sea hex has no entries, so the list stays hidden and the zone label empty.
    EXPECT_FALSE(zoom.picZoomList()->isVisible());
    EXPECT_TRUE(zoom.lblZoomZone()->text().isEmpty());
    zoom.DoZoom(4, 3);
    EXPECT_TRUE(zoom.picZoomList()->isVisible());
    EXPECT_EQ(zoom.Caption()->text().toStdString(), " 4,3 " + TerrainName(test::WorldTerrain(4, 3)));
    // The scroll buttons move the first entry in view, never before the first or past the last.
    zoom.ScrollEntries(-1);
    EXPECT_EQ(zoom.FirstEntry(), 0);
    for (int i = 0; i < 6; ++i)
        zoom.ScrollEntries(1);
    EXPECT_EQ(zoom.FirstEntry(), 3);
    EXPECT_EQ(zoom.EntryAt({5, 2}), 3);
    // Only the first row has an entry once the view starts at the last one; a point one row lower
    // hits nothing and gives -1.
    EXPECT_EQ(zoom.EntryAt({5, ZoomPanel::kEntryHeight + 2}), -1);
}

TEST_F(MapInfoTest, ALongNameIsCutToFitWithDots) {
    QFont font;
    QFontMetrics metrics(font);
    const QString name = QStringLiteral("The Very Long Name of a Proud Company");
    EXPECT_EQ(ZoomPanel::FitText(QStringLiteral("Orm"), 100, metrics), "Orm");
    const QString fitted = ZoomPanel::FitText(name, 100, metrics);
    EXPECT_TRUE(fitted.endsWith("..."));
    // The cut text is a prefix of the name followed by "...", and the prefix leaves room for
    // "W..." within the 100 pixels.
    EXPECT_TRUE(name.startsWith(fitted.chopped(3)));
    EXPECT_LE(metrics.horizontalAdvance(fitted.chopped(3)), 100 - metrics.horizontalAdvance("W..."));
}

TEST_F(MapInfoTest, TheTroopInformationOfUnitsCharactersAndBeasts) {
    EXPECT_EQ(
        TroopInfoText(session(), test::kSkeldeRaiders),
        " #19 - Skelde Raiders \r\n Skelde \r\n Dwarf \r\n Foot troop \r\n 2,250 \r\n Last spotted 9.2 ");
    EXPECT_EQ(TroopInfoText(session(), -test::kGrimwald),
              " #50 - Grimwald \r\n Leader \r\n Skelde \r\n Orc  2 wounds \r\n Last spotted 10.1 ");
    EXPECT_EQ(TroopInfoText(session(), -test::kYsolde), " #27 - Ysolde \r\n Mage \r\n Orm \r\n Orc ");
    // A key that matches no unit gives empty text.
    EXPECT_EQ(TroopInfoText(session(), 999), "");

    // What other kingdoms saw is theirs: Skelde saw Ysolde, and Vargmark the Raiders, later than Orm did.
    for (auto [kingdom, type, target] :
         {std::tuple{test::kSkelde, 1, test::kYsolde}, std::tuple{test::kVargmark, 0, test::kSkeldeRaiders}})
        game.Insert("Sighting", {{"KingdomKey", kingdom},
                                 {"TargetType", type},
                                 {"TargetKey", target},
                                 {"X", 3},
                                 {"Y", 3},
                                 {"TurnNumber", 10},
                                 {"Step", 6}});
    // The user's text draws only on Orm's own sightings, so the later sightings by Skelde and
    // Vargmark change nothing.
    EXPECT_EQ(TroopInfoText(session(), -test::kYsolde), " #27 - Ysolde \r\n Mage \r\n Orm \r\n Orc ");
    EXPECT_EQ(
        TroopInfoText(session(), test::kSkeldeRaiders),
        " #19 - Skelde Raiders \r\n Skelde \r\n Dwarf \r\n Foot troop \r\n 2,250 \r\n Last spotted 9.2 ");
    // The game master sees every kingdom's sightings.
    SetCurrentPlayer(session(), -1);
    session().SetAdministrator(true);
    EXPECT_EQ(TroopInfoText(session(), -test::kYsolde),
              " #27 - Ysolde \r\n Mage \r\n Orm \r\n Orc \r\n Last spotted 10.6 ");

    // The beast's remark: 5 times the draw, rounded half to even.
    struct Case {
        double draw;
        const char* remark;
    };
    for (const Case& c :
         {Case{0.0, "It's a beast and it's hungry!"}, Case{0.1, "It's a beast and it's hungry!"},
          Case{0.25, "It's a beast and it's still hungry!"},
          Case{0.3, "It's a big, it's ugly \r\nand it ain't friendley!"},
          Case{0.5, "It's a big, it's ugly \r\nand it ain't friendley!"},
          Case{0.65, "This is where a lot of your \r\nmoney has been going to."},
          Case{0.7, "It's a beast,\r\nwhat are you going to do about it?"},
          Case{0.95, "It's a beast,\r\nwhat are you going to do about it?"}}) {
        // Push queues the draw that the next beast remark uses. Five times the draw, rounded half
        // to even: 0.1 gives 0.5, which rounds to 0; 0.5 gives 2.5, which rounds to 2; 0.7 gives
        // 3.5, which rounds to 4; 0.95 gives 4.75, which rounds to 5.
        random.Push(c.draw);
        EXPECT_EQ(TroopInfoText(session(), 0), c.remark) << c.draw;
    }
}

TEST_F(MapInfoTest, TheInfoBoxOfAHex) {
    EXPECT_EQ(
        HexInfoText(session(), 2, 2),
        " 2-2 - City \r\n CAPITOL:Hallowmere (Orm - G3:M2:E1:R4) \r\n Unit #12: Town Watch - 200 Dwarf Militia ");
    EXPECT_EQ(
        HexInfoText(session(), 3, 3),
        " 3-3 - " + TerrainName(test::WorldTerrain(3, 3)) +
            " \r\n Unit #31: Iron Guard - 1,500 Dwarf Foot troop \r\n Character #3: Brannoc 1 Wounds \r\n"
            " Character #27: Ysolde 0 Wounds ");
    // Troops that are only sighted are listed in parentheses, each with the sighting kingdom and
    // the turn and step it was seen.
    EXPECT_EQ(HexInfoText(session(), 4, 3),
              " 4-3 - " + TerrainName(test::WorldTerrain(4, 3)) +
                  " \r\n (Unit #8: Vargmark Spears - 800 Dwarf Foot troop Vargmark Turn: 10.5) \r\n"
                  " (Unit #19: Skelde Raiders - 2,250 Dwarf Foot troop Skelde Turn: 9.2) \r\n"
                  " (Character #50: Grimwald 2 Wounds  Skelde Turn: 10.1) ");
}

}  // namespace
}  // namespace skar::client
