#include "tools/skar-newgame/world_picture.h"

#include <QImage>
#include <QString>

#include <array>
#include <system_error>
#include <vector>

#include "client/map/geometry.h"
#include "client/map/map_painter.h"
#include "core/database/session.h"
#include "core/platform/random.h"
#include "core/platform/ui.h"
#include "core/rules/map.h"

namespace skar {

namespace {

namespace fs = std::filesystem;

// A Ui that shows nothing: the painter's captions and pointer have no window here.
class QuietUi : public Ui {
  public:
    Answer Message(std::string_view, Icon, std::string_view, Buttons buttons) override {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    void SetCaption(std::string_view) override {}
    void SetClipboardText(std::string_view) override {}
    void SetBusy(bool) override {}
};

// The painter's edge (1 right, then clockwise) along each side of the map (1 to 6).
constexpr std::array<int, 6> kEdgeOfSide = {3, 1, 5, 6, 4, 2};

// Every hex of a kingdom whose neighbour across a side is not the kingdom's has that edge drawn in the
// kingdom's colour, three pixels wide.
void DrawKingdomBorders(QImage& picture, const CMap& map) {
    for (int y = 0; y <= map.MaxY(); ++y) {
        for (int x = 0; x <= map.MaxX(); ++x) {
            int32_t kingdom = map.Kingdom(x, y);
            if (kingdom <= 0) continue;
            for (int16_t side = 1; side <= 6; ++side) {
                int nx, ny;
                Neighbour(x, y, side, nx, ny);
                if (map.OnMap(nx, ny) && map.Kingdom(nx, ny) == kingdom) continue;
                map::MapPainter::DrawHexEdge(picture, x, y, kEdgeOfSide[side - 1],
                                             map::KingdomColour(kingdom), 3);
            }
        }
    }
}

}  // namespace

std::string SaveWorldPicture(const fs::path& gameFolder, const fs::path& png) {
    const fs::path target = fs::absolute(png);
    const fs::path saved = fs::current_path();
    fs::current_path(gameFolder);
    std::string problem;
    {
        QuietUi ui;
        SeededRandom random(1);
        Session session(ui, random);
        if (OpenDatabase(session) && ReadGameSize(session)) {
            map::MapPainter painter(session);
            map::MapOptions options;
            options.boundaryLines = true;
            options.saveMapGraphics = false;
            painter.SetOptions(options);
            painter.LoadMapGraphics();
            QImage picture = painter.Base().copy();
            DrawKingdomBorders(picture, painter.Map());
            std::vector<map::MapLabel> places;
            for (const map::MapLabel& label : painter.PlaceNameLabels())
                if (!label.centred)
                    places.push_back(label);  // the cities; zone names would crowd the picture
            map::MapPainter::DrawLabels(picture, places);
            if (!picture.save(QString::fromStdString(target.string()), "PNG"))
                problem = "the picture could not be written to " + target.string() + ".";
            CloseDatabase(session);
        } else {
            problem = "the game in " + gameFolder.string() + " cannot be opened.";
        }
    }
    std::error_code ec;
    fs::current_path(saved, ec);
    return problem;
}

}  // namespace skar
