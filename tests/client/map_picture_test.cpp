// Map pictures of what a kingdom knows, and the player tools' command that makes them, reports and checks.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "client/map/geometry.h"
#include "client/map/map_picture.h"
#include "client/map/sprites.h"
#include "core/turnfiles/orders_file.h"
#include "tests/fixtures/kingdom_turn.h"

namespace skar::map {
namespace {

using test::KingdomTurn;

QRgb Rgb(const QImage& picture, QPoint at) {
    return picture.pixel(at) & 0xFFFFFFu;
}

// A pixel that a sprite paints over whatever lies below it (its mask black, its image not), relative to the
// sprite's corner, with its colour.
std::pair<QPoint, QRgb> SolidPixel(const Sprite& sprite) {
    const QRect cell = sprite.cell.isEmpty() ? sprite.image.rect() : sprite.cell;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const QPoint at = cell.topLeft() + QPoint(x, y);
            if (Rgb(sprite.mask, at) == 0 && Rgb(sprite.image, at) != 0)
                return {QPoint(x, y), Rgb(sprite.image, at)};
        }
    return {};
}

class MapPictureTest : public testing::Test {
  protected:
    MapPictureRequest Request(double scale) {
        MapPictureRequest request;
        request.viewpoint = {KingdomTurn::kKingdom, false, KingdomTurn::kTurn};
        request.area = HexArea{1, 1, 4, 3};
        request.scale = scale;
        request.options = MapOptions{};
        request.placeNames = false;
        return request;
    }
    KingdomTurn turn;
};

TEST_F(MapPictureTest, ShowsTheKingdomsLandAndATroopInTheAreaAtTheScale) {
    // The area's first tile lies at (22, 19) of the whole map; the shifted odd rows reach half a hex further.
    const QPoint corner(22, 19);
    // Ashmark's land at hex 1,1: the square's inside in the kingdom's colour.
    const QPoint square = QPoint(kColumnPitch * 1 + 7 + 11 + 3, kRowPitch * 1 + 16 + 3) - corner;
    // Tarn the ranger alone on hex 3,3, drawn with the own set's ranger icon.
    const auto [inIcon, iconColour] =
        SolidPixel(MapArtwork::Standard().TroopIcon(TroopIconCell(kOwnSet, 5 + 1, false)));
    const QPoint troop = TileOrigin(3, 3) + inIcon - corner;

    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const QImage picture = DrawMapPicture(turn.session(), Request(scale));
        ASSERT_EQ(picture.size(), QSize(99 * scale, 62 * scale));
        EXPECT_EQ(Rgb(picture, square * scale), KingdomColour(KingdomTurn::kKingdom).rgb() & 0xFFFFFFu);
        EXPECT_EQ(Rgb(picture, troop * scale + QPoint(scale - 1, scale - 1)), iconColour);
    }
    // The place name is written on the picture (its label is light yellow), when asked for.
    const QPoint label = QPoint(kColumnPitch * 2 + 10 + 4, kRowPitch * 2 - 2 + 1) - corner;
    MapPictureRequest named = Request(1);
    named.placeNames = true;
    EXPECT_EQ(Rgb(DrawMapPicture(turn.session(), named), label), 0xFFFFC0u);
    EXPECT_NE(Rgb(DrawMapPicture(turn.session(), Request(1)), label), 0xFFFFC0u);
}

TEST_F(MapPictureTest, WholeMapAndRequestsThatCannotBeMet) {
    MapPictureRequest whole = Request(0.5);
    whole.area.reset();
    EXPECT_EQ(DrawMapPicture(turn.session(), whole).size(), QSize(94, 60));  // 187 x 119 halved

    MapPictureRequest request = Request(10);
    EXPECT_EQ(MapPictureProblem(turn.session(), request), "The scale must be between 0.25 and 8.");
    EXPECT_TRUE(DrawMapPicture(turn.session(), request).isNull());
    request = Request(1);
    request.area = HexArea{20, 20, 30, 30};
    EXPECT_EQ(MapPictureProblem(turn.session(), request), "The area lies outside the map.");
    request.area = HexArea{6, 4, 20, 30};  // clipped to the map
    EXPECT_EQ(MapPictureProblem(turn.session(), request), "");
}

// The command line: exit statuses and files, as a player's script sees them.
class SkarTurnTest : public testing::Test {
  protected:
    int Run(const std::string& arguments) {
        const std::string command = std::string(SKAR_BIN_DIR) + "/skar-turn " + arguments + " >" +
                                    (folder / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() {
        std::ifstream in(folder / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string Game() { return turn.game.Folder().string(); }
    KingdomTurn turn;
    test::TempFolder folder;
};

TEST_F(SkarTurnTest, CheckSaysByItsStatusWhetherTheFileIsClean) {
    const std::vector<uint8_t> own = BuildOrdersFile(turn.session(), KingdomTurn::kPlayer);
    const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (folder / name).string();
    };
    EXPECT_EQ(Run("check " + Game() + " " + write("clean.out", own)), 0) << Output();
    EXPECT_NE(Output().find("No problems"), std::string::npos);

    std::vector<uint8_t> stale = own;
    stale[52] = KingdomTurn::kTurn - 1;  // the header's turn
    EXPECT_EQ(Run("check " + Game() + " " + write("stale.out", stale)), 1);
    EXPECT_NE(Output().find("written at turn 4"), std::string::npos) << Output();

    // A file that is no orders file at all (a results file sent back, an empty attachment) says so; it
    // is not the command line that is wrong.
    for (const std::vector<uint8_t>& foreign :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{'P', 'K', 3, 4}}) {
        EXPECT_EQ(Run("check " + Game() + " " + write("foreign.out", foreign)), 1) << Output();
        EXPECT_NE(
            Output().find("The file has no header naming its turn and player: it is not an orders file"),
            std::string::npos)
            << Output();
    }
    EXPECT_EQ(Run("check " + Game() + " " + (folder / "missing.out").string()), 3);
    EXPECT_EQ(Run("check " + Game()), 2);
    EXPECT_EQ(Run("check --help"), 0);
    EXPECT_NE(Output().find("usage: skar-turn check"), std::string::npos);
    EXPECT_EQ(Run("--help"), 0);  // names the games folder, as every program's help does
    EXPECT_NE(Output().find("\nGames are kept in "), std::string::npos) << Output();
}

// "skar-turn check Alpha A000002U.OUT", as the player's guide has it, run from anywhere: Save Turn left the
// file in the game's folder. A file of that name in the current folder is still the one checked.
TEST_F(SkarTurnTest, CheckFindsTheOrdersFileInTheGameFolder) {
    const std::vector<uint8_t> own = BuildOrdersFile(turn.session(), KingdomTurn::kPlayer);
    {
        std::ofstream out(turn.game.Folder() / "A005012U.OUT", std::ios::binary);
        out.write(reinterpret_cast<const char*>(own.data()), static_cast<std::streamsize>(own.size()));
    }
    const std::string elsewhere = "cd " + folder.Path().string() + " && ";
    const auto check = [&] {
        const std::string command = elsewhere + std::string(SKAR_BIN_DIR) + "/skar-turn check " + Game() +
                                    " A005012U.OUT >" + (folder / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(check(), 0) << Output();
    EXPECT_NE(Output().find("No problems"), std::string::npos) << Output();

    std::ofstream(folder / "A005012U.OUT") << "not an orders file";
    EXPECT_EQ(check(), 1) << Output();  // the one beside the player
    EXPECT_NE(Output().find("it is not an orders file"), std::string::npos) << Output();
}

TEST_F(SkarTurnTest, ReportAndMapWriteTheirFiles) {
    const std::string json = (folder / "report.json").string();
    ASSERT_EQ(Run("report " + Game() + " --player Ann --format json --output " + json), 0) << Output();
    std::ifstream in(json);
    EXPECT_EQ(nlohmann::json::parse(in)["kingdom"]["name"], "Ashmark");

    const std::string html = (folder / "report.html").string();
    ASSERT_EQ(Run("report " + Game() + " --player 12 --format html --output " + html), 0) << Output();
    std::ifstream page(html);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(page), {}).find("data:image/png;base64,iVBOR"),
              std::string::npos);

    const std::string png = (folder / "map.png").string();
    ASSERT_EQ(Run("map " + Game() + " --kingdom Ashmark --area 1,1,4,3 --scale 2 --output " + png), 0)
        << Output();
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(198, 124));

    EXPECT_EQ(Run("map " + Game() + " --player Nobody --output " + png), 2);

    // Pictures need no display: a desktop's QT_QPA_PLATFORM in a session without one (ssh, cron) is no
    // reason to stop.
    std::filesystem::remove(png);
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ";
    EXPECT_EQ(std::system((noDisplay + SKAR_BIN_DIR + "/skar-turn map " + Game() +
                           " --kingdom Ashmark --output " + png + " >/dev/null 2>&1")
                              .c_str()),
              0);
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(187, 119));
    EXPECT_EQ(Run("report /no/such/game --player Ann"), 3);

    // A report that cannot be written whole to standard output (a full disk) is a failure, not a report.
    const std::string full = std::string(SKAR_BIN_DIR) + "/skar-turn report " + Game() + " --player Ann";
    for (const char* format : {"text", "json"}) {
        const int status = std::system((full + " --format " + format + " >/dev/full 2>/dev/null").c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 3) << format;
    }
}

}  // namespace
}  // namespace skar::map
