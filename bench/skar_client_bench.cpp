// skar-client-bench: how quickly the client shows the map of the reference large game.
//
// Generates the game as skar-bench does (120 x 130 hexes, 16 kingdoms, more than 3,000 units, 800 characters
// and 200 beasts) and lets robot players play two turns so that there are routes and sightings; then,
// offscreen, times a player's way from logon (opening the game, checking a hashed password, loading the
// main window) to the first complete map: once with a cold cache (the picture cache files are drawn and
// written) and once with the cache files there. Then it times drawing the base map and redrawing the
// overlays on their own, and what a click on the map reads: the zoom panel of the busiest hex, the Info-mode
// text, the movement plot of the troop with the longest route, and the targets an order dialog offers.
// Prints one "name: value" line per figure.
//
//   skar-client-bench [--repeat N] [--keep FOLDER]
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client/app/client_session.h"
#include "client/app/map_info.h"
#include "client/app/order_sets.h"
#include "client/map/map_painter.h"
#include "client/map/movement_plot.h"
#include "client/windows/frm_main.h"
#include "core/common/password.h"
#include "core/database/preferences.h"
#include "core/database/session.h"
#include "core/engine/engine.h"
#include "core/maintenance/world_generator.h"
#include "core/platform/command_line.h"
#include "core/platform/random.h"
#include "core/rules/lookups.h"
#include "harness/crowd_world.h"
#include "harness/robot.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

class QuietUi : public skar::Ui {
  public:
    skar::Answer Message(std::string_view text, skar::Icon, std::string_view,
                         skar::Buttons buttons) override {
        std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
        return buttons == skar::Buttons::Ok ? skar::Answer::Ok : skar::Answer::No;
    }
    void SetCaption(std::string_view) override {}
    void SetClipboardText(std::string_view) override {}
    void SetBusy(bool) override {}
};

constexpr const char* kGame = "Reference";
constexpr int32_t kPlayer = 1;
constexpr const char* kPassword = "bench";

void MakeGame(const fs::path& programs, QuietUi& ui) {
    skar::WorldOptions options;
    options.name = kGame;
    options.width = 120;
    options.height = 130;
    options.kingdoms = 16;
    options.seed = 20261213;
    options.onlinePlayers = 16;
    skar::GenerateWorld(programs / kGame, options, ui);

    fs::current_path(programs / kGame);
    skar::SeededRandom random(1);
    skar::Session session(ui, random);
    session.SetGameName(kGame);
    if (!skar::OpenDatabase(session) || !skar::ReadGameSize(session))
        throw std::runtime_error("cannot open the game");
    skar::CrowdOptions crowd;
    crowd.unitsPerKingdom = 3200 / 16;
    crowd.charactersPerKingdom = 800 / 16;
    crowd.beasts = 200;
    crowd.seed = 7;
    skar::CrowdWorld(session, crowd);
    for (int turn = 0; turn < 2; ++turn) {
        session.SetBatchMode(false);
        for (const auto& player : session.db().Query("SELECT PlayerKey FROM Player ORDER BY PlayerKey")) {
            skar::SetCurrentPlayer(session, player.Int32("PlayerKey"));
            skar::PlayRobotTurn(session, 1000u * static_cast<uint64_t>(turn) +
                                             static_cast<uint64_t>(player.Int("PlayerKey")));
        }
        session.SetCurrentPlayerKey(0);
        session.SetCurrentKingdomKey(0);
        session.SetBatchMode(true);
        skar::ProcessTurn(session);
    }
    session.db().Exec("UPDATE Player SET Password = ? WHERE PlayerKey = ?", skar::HashPassword(kPassword),
                      kPlayer);
    // The player keeps the map pictures in the cache files.
    session.SetCurrentPlayerKey(kPlayer);
    skar::SavePreference(session, 27, true);
    skar::CloseDatabase(session);
    fs::current_path(programs);
}

// Logon of the player and the main window up to its first complete map; returns the seconds it took.
double LogonToMap(skar::client::ClientSession& client) {
    auto start = Clock::now();
    if (!client.OpenGame(kGame)) throw std::runtime_error("cannot open the game");
    skar::Session& session = client.session();
    session.SetGameName(kGame);
    auto player = session.db().QueryRow("SELECT * FROM Player WHERE PlayerKey = ?", kPlayer);
    if (!player || !skar::client::PlayerPasswordMatches(player->Text("Password"), kPassword))
        throw std::runtime_error("the password does not match");
    session.SetAdministrator(false);
    skar::SetCurrentPlayer(session, kPlayer);
    skar::ReadGameSize(session);
    {
        skar::client::frmMain window(client);
        window.show();
        QApplication::processEvents();
        double seconds = Seconds(start);
        window.hide();
        client.CloseGame();
        return seconds;
    }
}

template <class F>
double Average(int repeat, F&& work) {
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        auto start = Clock::now();
        work();
        times.push_back(Seconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];  // the median
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int repeat = 5;
    std::string keep;
    skar::CommandLine cli(
        "skar-client-bench",
        "Times the client's map on the reference large game, offscreen: logon to the first "
        "complete map (cold and cached), the base map, the navigator and the overlays; prints "
        "one \"name: value\" line per figure.");
    cli.Number("--repeat", "N", "times each drawing is repeated (the median is printed)", 1, 1000, repeat);
    cli.Text("--keep", "FOLDER", "keep the game in FOLDER and reuse it on the next run", keep, false)
        .Default("a temporary folder, removed at the end");
    cli.Notes("The game is made for the run; the games folder is not used.");
    if (auto status = cli.Parse(argc, argv)) return *status;
    QApplication app(argc, argv);
    fs::path programs = keep.empty()
                            ? fs::temp_directory_path() / ("skar-client-bench-" + std::to_string(getpid()))
                            : fs::absolute(keep);
    QuietUi ui;
    try {
        fs::create_directories(programs);
        if (!fs::exists(programs / kGame / skar::kDatabaseFile)) {
            auto start = Clock::now();
            MakeGame(programs, ui);
            std::printf("generate_seconds: %.2f\n", Seconds(start));
        }
        skar::SeededRandom random(1);
        skar::client::ClientSession client(ui, random, programs);

        std::error_code ignored;
        fs::remove(programs / kGame / skar::map::kBaseMapCache, ignored);
        fs::remove(programs / kGame / skar::map::kNavigatorCache, ignored);
        std::printf("logon_to_map_cold_seconds: %.4f\n", LogonToMap(client));
        std::printf("logon_to_map_cached_seconds: %.4f\n", LogonToMap(client));

        // The passes on their own, as the player sees them, without the cache.
        client.OpenGame(kGame);
        skar::Session& session = client.session();
        session.SetGameName(kGame);
        skar::SetCurrentPlayer(session, kPlayer);
        skar::ReadGameSize(session);
        skar::map::MapPainter map(session);
        skar::map::MapOptions options = skar::map::MapOptions::FromPreferences(session);
        options.saveMapGraphics = false;
        map.SetOptions(options);
        map.SetViewpoint(skar::map::Viewpoint::FromSession(session));
        map.LoadMapGraphics();
        std::printf("draw_base_map_seconds: %.4f\n", Average(repeat, [&] { map.DrawBaseMap(); }));
        std::printf("draw_navigator_seconds: %.4f\n", Average(repeat, [&] { map.DrawNavigator(); }));
        skar::map::OverlayChoices everything{.friends = true, .enemies = true, .territories = true};
        std::printf("redraw_overlays_seconds: %.4f\n",
                    Average(repeat, [&] { map.RedrawOverlays(everything); }));
        std::printf(
            "sightings_shown: %lld\n",
            static_cast<long long>(session.db()
                                       .Scalar("SELECT COUNT(*) FROM Sighting WHERE KingdomKey = ? AND "
                                               "TurnNumber > ?",
                                               session.CurrentKingdomKey(), skar::GameTurn(session) - 2)
                                       .AsInt()));
        // What a click on the map reads, for the player: the hex with most of the kingdom's troops.
        auto busiest = session.db().QueryRow(
            "SELECT X, Y, COUNT(*) AS Troops FROM Unit WHERE KingdomKey = ? GROUP BY X, Y ORDER BY 3 DESC LIMIT 1",
            session.CurrentKingdomKey());
        const int bx = busiest ? busiest->Int32("X") : 0, by = busiest ? busiest->Int32("Y") : 0;
        std::printf("zoom_busiest_hex_seconds: %.5f\n",
                    Average(repeat, [&] { skar::client::ReadZoom(session, bx, by); }));
        std::printf("hex_info_busiest_hex_seconds: %.5f\n",
                    Average(repeat, [&] { skar::client::HexInfoText(session, bx, by); }));
        auto longest = session.db().QueryRow(
            "SELECT u.UnitKey, u.X, u.Y, COUNT(*) AS Steps FROM Unit u, UnitOrder o WHERE u.UnitKey = o.UnitKey "
            "AND u.KingdomKey = ? GROUP BY u.UnitKey ORDER BY 4 DESC LIMIT 1",
            session.CurrentKingdomKey());
        if (longest) {
            QImage layer = map.Transient().copy();
            skar::map::MovementPlot plot;
            const skar::map::PlotTroop troop{false, longest->Int32("UnitKey"), longest->Int32("X"),
                                             longest->Int32("Y")};
            std::printf("build_movement_plot_seconds: %.5f\n",
                        Average(repeat, [&] { plot.Build(session.db(), troop, 32000, 32000, layer); }));
            std::printf("movement_plot_steps: %lld\n", static_cast<long long>(longest->Int("Steps")));
        }
        std::printf("unit_targets_seconds: %.5f\n", Average(repeat, [&] {
                        skar::client::AddUnitTargets(session, skar::client::targetkind::kKnown);
                    }));
        // The part of a logon that is the password check (a slow hash on purpose).
        std::string stored =
            session.db().Scalar("SELECT Password FROM Player WHERE PlayerKey = ?", kPlayer).AsText();
        std::printf("password_check_seconds: %.4f\n",
                    Average(repeat, [&] { skar::client::PlayerPasswordMatches(stored, kPassword); }));
        // The game master sees every unit and character of the game.
        session.SetCurrentPlayerKey(-1);
        session.SetCurrentKingdomKey(-1);
        session.SetAdministrator(true);
        map.SetViewpoint(skar::map::Viewpoint::FromSession(session));
        std::printf("redraw_overlays_administrator_seconds: %.4f\n",
                    Average(repeat, [&] { map.RedrawOverlays(everything); }));
        std::printf("troops_shown_administrator: %lld\n",
                    static_cast<long long>(
                        session.db()
                            .Scalar("SELECT (SELECT COUNT(*) FROM Unit) + (SELECT COUNT(*) FROM Character)")
                            .AsInt()));
        client.CloseGame();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skar-client-bench: %s\n", e.what());
        return 1;
    }
    if (keep.empty()) {
        std::error_code ignored;
        fs::remove_all(programs, ignored);
    }
    return 0;
}
