// skar-turn: the player's tools outside the client, one command with three subcommands.
//
//   skar-turn report GAME --player P [--format text|html|json] [--output FILE]   the turn report
//   skar-turn map    GAME --player P --output FILE.png [--area X0,Y0,X1,Y1] [--scale S]   a map picture
//   skar-turn check  GAME ORDERSFILE [--player P]                                the order checker
//
// GAME is a game folder (a player's copy or the master): a path, or the name of a game beside the
// programs. Nothing in the game folder is changed.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/map/map_picture.h"
#include "core/database/session.h"
#include "core/platform/folders.h"
#include "core/platform/random.h"
#include "core/reports/turn_report.h"
#include "core/rules/lookups.h"
#include "core/turnfiles/order_check.h"
#include "core/turnfiles/orders_file.h"
#include "core/turnfiles/turn_file.h"
#include "host/console_ui.h"

namespace {

namespace fs = std::filesystem;
using skar::report::Json;

constexpr const char* kVersion = "skar-turn " SKAR_TURN_VERSION;

// Exit statuses.
constexpr int kOk = 0;        // done; for check: the orders are clean
constexpr int kProblems = 1;  // check: the host will refuse or cancel something
constexpr int kUsage = 2;     // a wrong command line
constexpr int kFailed = 3;    // the game or a file could not be read or written

constexpr const char* kMainHelp =
    "usage: skar-turn COMMAND [OPTIONS] GAME ...\n"
    "\n"
    "The player's tools outside the client. GAME is a game folder: a player's copy or, for the game\n"
    "master, the master game; a path, or the name of a game beside the programs (SKAR_HOME when set).\n"
    "Nothing in the game is changed.\n"
    "\n"
    "commands:\n"
    "  report   the turn report of a kingdom, as text, an HTML page or JSON\n"
    "  map      a PNG picture of the map as a kingdom knows it\n"
    "  check    lists what the game master's host will refuse or cancel in an orders file\n"
    "\n"
    "Run 'skar-turn COMMAND --help' for a command's options.\n"
    "  --help      this text\n"
    "  --version   the program's version\n";

constexpr const char* kReportHelp =
    "usage: skar-turn report GAME (--player P | --kingdom K) [OPTIONS]\n"
    "\n"
    "Writes the turn report of a kingdom: its treasury, power, development and stances, this turn's news,\n"
    "letters and proclamations, every unit and character with its position, orders, route and report,\n"
    "what the kingdom sighted, the zones and their owners, and the scores. Run it on your copy after\n"
    "loading a turn.\n"
    "\n"
    "  --player P          the player (key or name) whose kingdom is reported\n"
    "  --kingdom K         the kingdom (key or name), for the game master's master game\n"
    "  --format F          text (for e-mail; the default), html (one page with the map) or json (for\n"
    "                      your own tools; its schema is turn-report.schema.json in the documentation)\n"
    "  --output FILE       where to write it; standard output by default\n"
    "  --sightings N       list sightings of the last N turns (2)\n"
    "  --area X0,Y0,X1,Y1  html: the map shows these hexes (corners included); by default the\n"
    "                      kingdom's land, troops and sightings with a margin\n"
    "  --whole-map         html: the map shows the whole map\n"
    "  --scale S           html: the map's scale, 0.25 to 8 (1)\n"
    "  --zone-names        html: the map names the zones too\n"
    "  --no-map            html: no map\n"
    "\n"
    "Exit status: 0 written, 2 a wrong command line, 3 the game or the file could not be read or written.\n";

constexpr const char* kMapHelp =
    "usage: skar-turn map GAME (--player P | --kingdom K | --game-master) --output FILE.png [OPTIONS]\n"
    "\n"
    "Draws the map as the kingdom knows it, as the client shows it: terrain, rivers, roads, towns and\n"
    "zone boundaries, the kingdoms' land, the kingdom's troops, what it sighted, and the place names.\n"
    "\n"
    "  --player P          the player (key or name) whose knowledge is drawn\n"
    "  --kingdom K         the kingdom (key or name)\n"
    "  --game-master       every troop on the map (the master game)\n"
    "  --output FILE.png   the picture to write\n"
    "  --area X0,Y0,X1,Y1  only these hexes (corners included); the whole map by default\n"
    "  --scale S           0.25 to 8 (1: a hex is 22 pixels wide)\n"
    "  --no-names          without place names\n"
    "  --zone-names        with the names of the zones\n"
    "  --no-territories    without the marks of the kingdoms' land\n"
    "\n"
    "Exit status: 0 written, 2 a wrong command line, 3 the game or the picture could not be read or\n"
    "written.\n";

constexpr const char* kCheckHelp =
    "usage: skar-turn check GAME ORDERSFILE [--player P]\n"
    "\n"
    "Reads an orders file together with the player's copy of the game and lists, per troop, what the\n"
    "game master's host will refuse or cancel: route steps that do not follow on from the troop or the\n"
    "step before, routes for militia, orders naming troops or kingdoms that do not exist, spells a\n"
    "character cannot pay for, influence beyond the treasury (which cancels all of it), development\n"
    "beyond the kingdom's power, a file of another turn or player, and letters over the length limit.\n"
    "\n"
    "  --player P   the player (key or name); by default the one the file names\n"
    "\n"
    "Exit status: 0 the file is clean, 1 the host will refuse or cancel something, 2 a wrong command\n"
    "line, 3 the game or the file could not be read.\n";

// The command line of one subcommand: options with values, flags, and the other words in order.
struct Arguments {
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;
    std::vector<std::string> words;
    bool Has(const std::string& flag) const {
        for (const auto& f : flags)
            if (f == flag) return true;
        return false;
    }
    std::optional<std::string> Value(const std::string& option) const {
        auto it = values.find(option);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
};

int Fail(const std::string& message, int status) {
    std::fprintf(stderr, "skar-turn: %s\n", message.c_str());
    return status;
}

// Parses the words after the subcommand. Returns false (after saying why) for an unknown option or one
// without its value.
bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& withValue,
           const std::vector<std::string>& flags, Arguments& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg.size() < 2 || arg.rfind("--", 0) != 0) {
            out.words.push_back(arg);
            continue;
        }
        std::optional<std::string> value;
        if (auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        bool known = false;
        for (const auto& option : withValue) {
            if (arg != option) continue;
            known = true;
            if (!value) {
                if (i + 1 >= args.size()) {
                    Fail(option + " needs a value", kUsage);
                    return false;
                }
                value = args[++i];
            }
            out.values[option] = *value;
        }
        for (const auto& flag : flags) {
            if (arg != flag) continue;
            known = !value.has_value();
            out.flags.push_back(flag);
        }
        if (!known) {
            Fail("unknown option " + args[i], kUsage);
            return false;
        }
    }
    return true;
}

// The game folder named on the command line: a folder as given, or a game beside the programs.
std::optional<fs::path> GameFolder(const std::string& name) {
    std::error_code ec;
    fs::path given(name);
    if (fs::is_regular_file(given / skar::kDatabaseFile, ec)) return fs::absolute(given, ec);
    if (skar::IsPlainFolderName(name)) {
        fs::path beside = skar::ProgramsFolder() / name;
        if (fs::is_regular_file(beside / skar::kDatabaseFile, ec)) return beside;
    }
    return std::nullopt;
}

// A game opened for reading only, with the map size read; the working directory is its folder while open.
class OpenGame {
  public:
    OpenGame() : session_(ui_, random_) {}
    ~OpenGame() {
        session_.db().Close();
        std::error_code ec;
        if (!saved_.empty()) fs::current_path(saved_, ec);
        if (!temporary_.empty()) fs::remove_all(temporary_, ec);
    }

    // Opens the game; with aside, a private copy of it that may be written and is thrown away.
    bool Open(const std::string& name, bool aside) {
        auto folder = GameFolder(name);
        if (!folder) {
            Fail("no game \"" + name + "\": give a game folder holding " + skar::kDatabaseFile +
                     ", or the name of a game beside the programs",
                 kFailed);
            return false;
        }
        std::error_code ec;
        saved_ = fs::current_path(ec);
        const fs::path database = *folder / skar::kDatabaseFile;
        try {
            if (aside) {
                skar::Db source;
                source.OpenReadOnly(database.string());
                std::string folder = (fs::temp_directory_path() / "skar-turn-XXXXXX").string();
                if (!mkdtemp(folder.data())) return Fail("no temporary folder for the check", kFailed), false;
                temporary_ = folder;
                source.Exec("VACUUM INTO " + skar::SqlQuote((temporary_ / skar::kDatabaseFile).string()));
                source.Close();
                session_.db().Open((temporary_ / skar::kDatabaseFile).string());
            } else {
                session_.db().OpenReadOnly(database.string());
            }
        } catch (const std::exception& e) {
            Fail("the game in " + folder->string() + " cannot be opened: " + e.what(), kFailed);
            return false;
        }
        fs::current_path(*folder, ec);
        session_.SetGameName(folder->filename().string());
        if (!skar::ReadGameSize(session_)) return false;
        return true;
    }

    skar::Session& session() { return session_; }

  private:
    skar::ConsoleUi ui_;
    skar::SeededRandom random_{1};
    skar::Session session_;
    fs::path saved_;
    fs::path temporary_;
};

// A player or a kingdom by key or by name (letter case aside). 0 when there is none.
int32_t FindByKeyOrName(skar::Db& db, const std::string& table, const std::string& keyColumn,
                        const std::string& text) {
    char* end = nullptr;
    const long key = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() && *end == '\0') {
        auto row =
            db.QueryRow("SELECT " + keyColumn + " FROM " + table + " WHERE " + keyColumn + " = ?", key);
        return row ? row->Int32(keyColumn) : 0;
    }
    auto row = db.QueryRow("SELECT " + keyColumn + " FROM " + table +
                               " WHERE UPPER(TRIM(Name)) = UPPER(TRIM(?)) "
                               "ORDER BY " +
                               keyColumn,
                           text);
    return row ? row->Int32(keyColumn) : 0;
}

// The subject of a report or picture from --player or --kingdom.
std::optional<skar::report::ReportSubject> Subject(skar::Session& session, const Arguments& a) {
    skar::report::ReportSubject subject;
    if (auto player = a.Value("--player")) {
        subject.playerKey = FindByKeyOrName(session.db(), "Player", "PlayerKey", *player);
        if (subject.playerKey <= 0)
            return Fail("the game has no player \"" + *player + "\"", kUsage), std::nullopt;
        subject.kingdomKey = skar::PlayerKingdom(session.db(), subject.playerKey);
        if (subject.kingdomKey <= 0)
            return Fail("player \"" + *player + "\" rules no kingdom", kUsage), std::nullopt;
    } else if (auto kingdom = a.Value("--kingdom")) {
        subject.kingdomKey = FindByKeyOrName(session.db(), "Kingdom", "KingdomKey", *kingdom);
        if (subject.kingdomKey <= 0)
            return Fail("the game has no kingdom \"" + *kingdom + "\"", kUsage), std::nullopt;
    } else {
        return Fail("say whose report or map: --player P or --kingdom K", kUsage), std::nullopt;
    }
    session.SetCurrentPlayerKey(subject.playerKey);
    session.SetCurrentKingdomKey(subject.kingdomKey);
    return subject;
}

bool ParseArea(const std::string& text, skar::HexArea& area) {
    int values[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t end = text.find(',', start);
        if ((end == std::string::npos) != (i == 3)) return false;
        const std::string part =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        char* stop = nullptr;
        const long v = std::strtol(part.c_str(), &stop, 10);
        if (part.empty() || *stop != '\0' || v < 0 || v > 32767) return false;
        values[i] = static_cast<int>(v);
        start = end + 1;
    }
    area = {values[0], values[1], values[2], values[3]};
    return true;
}

bool ParseScale(const std::string& text, double& scale) {
    char* stop = nullptr;
    scale = std::strtod(text.c_str(), &stop);
    return !text.empty() && *stop == '\0';
}

// The map options shared by report and map: area and scale.
bool MapRequest(const Arguments& a, skar::map::MapPictureRequest& request) {
    if (auto area = a.Value("--area")) {
        skar::HexArea parsed;
        if (!ParseArea(*area, parsed))
            return Fail("--area takes X0,Y0,X1,Y1 (hexes, corners included)", kUsage), false;
        request.area = parsed;
    }
    if (auto scale = a.Value("--scale")) {
        if (!ParseScale(*scale, request.scale))
            return Fail("--scale takes a number such as 1, 2 or 0.5", kUsage), false;
    }
    return true;
}

bool WriteOutput(const std::optional<std::string>& file, const std::string& text) {
    if (!file || *file == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0;
    }
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) return Fail("could not write " + *file, kFailed), false;
    return true;
}

// Runs a drawing with a Qt application for the fonts; offscreen, without a display.
template <class Work>
auto WithPainting(Work&& work) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "skar-turn";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    return work();
}

std::string WithSaved(const std::string& path, const fs::path& from) {
    fs::path p(path);
    return p.is_absolute() ? path : (from / p).string();
}

int Report(const std::vector<std::string>& args) {
    Arguments a;
    if (!Parse(args, {"--player", "--kingdom", "--format", "--output", "--sightings", "--area", "--scale"},
               {"--whole-map", "--no-map", "--zone-names", "--help"}, a))
        return kUsage;
    if (a.Has("--help")) return std::fputs(kReportHelp, stdout), kOk;
    if (a.words.size() != 1) return Fail("name one game (see skar-turn report --help)", kUsage);
    const std::string format = a.Value("--format").value_or("text");
    if (format != "text" && format != "html" && format != "json")
        return Fail("--format is text, html or json", kUsage);
    skar::report::ReportOptions options;
    if (auto turns = a.Value("--sightings")) {
        options.sightingTurns = std::atoi(turns->c_str());
        if (options.sightingTurns < 1 || options.sightingTurns > 1000)
            return Fail("--sightings takes a number of turns from 1 to 1000", kUsage);
    }
    skar::map::MapPictureRequest request;
    if (!MapRequest(a, request)) return kUsage;
    request.zoneNames = a.Has("--zone-names");
    const fs::path here = fs::current_path();

    OpenGame game;
    if (!game.Open(a.words[0], false)) return kFailed;
    skar::Session& session = game.session();
    auto subject = Subject(session, a);
    if (!subject) return kUsage;
    try {
        const Json report = skar::report::BuildTurnReport(session, *subject, options);
        std::string text;
        if (format == "json") {
            text = skar::report::TurnReportJson(report);
        } else if (format == "text") {
            text = skar::report::TurnReportText(report);
        } else {
            QByteArray png;
            if (!a.Has("--no-map")) {
                request.viewpoint = {subject->kingdomKey, false, skar::GameTurn(session)};
                if (!request.area && !a.Has("--whole-map"))
                    if (auto area =
                            skar::report::KingdomArea(session, subject->kingdomKey, options.sightingTurns))
                        request.area = *area;
                const std::string problem = skar::map::MapPictureProblem(session, request);
                if (!problem.empty()) return Fail(problem, kUsage);
                png = WithPainting(
                    [&] { return skar::map::PngBytes(skar::map::DrawMapPicture(session, request)); });
            }
            text = skar::report::TurnReportHtml(report,
                                                std::span(reinterpret_cast<const uint8_t*>(png.constData()),
                                                          static_cast<size_t>(png.size())));
        }
        auto output = a.Value("--output");
        if (output && *output != "-") output = WithSaved(*output, here);
        return WriteOutput(output, text) ? kOk : kFailed;
    } catch (const skar::Fault& f) {
        return Fail("the report could not be made: " + f.Description(), kFailed);
    }
}

int Map(const std::vector<std::string>& args) {
    Arguments a;
    if (!Parse(args, {"--player", "--kingdom", "--output", "--area", "--scale"},
               {"--game-master", "--no-names", "--zone-names", "--no-territories", "--help"}, a))
        return kUsage;
    if (a.Has("--help")) return std::fputs(kMapHelp, stdout), kOk;
    if (a.words.size() != 1) return Fail("name one game (see skar-turn map --help)", kUsage);
    auto output = a.Value("--output");
    if (!output) return Fail("say where the picture goes: --output FILE.png", kUsage);
    skar::map::MapPictureRequest request;
    if (!MapRequest(a, request)) return kUsage;
    request.placeNames = !a.Has("--no-names");
    request.zoneNames = a.Has("--zone-names");
    request.overlays.territories = !a.Has("--no-territories");
    const std::string target = WithSaved(*output, fs::current_path());

    OpenGame game;
    if (!game.Open(a.words[0], false)) return kFailed;
    skar::Session& session = game.session();
    if (a.Has("--game-master")) {
        request.viewpoint = {-1, true, skar::GameTurn(session)};
    } else {
        auto subject = Subject(session, a);
        if (!subject) return kUsage;
        request.viewpoint = {subject->kingdomKey, false, skar::GameTurn(session)};
    }
    const std::string problem = skar::map::MapPictureProblem(session, request);
    if (!problem.empty()) return Fail(problem, kUsage);
    const bool saved = WithPainting([&] {
        return skar::map::DrawMapPicture(session, request).save(QString::fromStdString(target), "PNG");
    });
    return saved ? kOk : Fail("could not write " + target, kFailed);
}

int Check(const std::vector<std::string>& args) {
    Arguments a;
    if (!Parse(args, {"--player"}, {"--help"}, a)) return kUsage;
    if (a.Has("--help")) return std::fputs(kCheckHelp, stdout), kOk;
    if (a.words.size() != 2)
        return Fail("name a game and an orders file (see skar-turn check --help)", kUsage);

    std::vector<uint8_t> bytes;
    std::string error;
    switch (skar::ReadWholeFile(a.words[1], bytes, error)) {
        case skar::FileReadStatus::Ok:
            break;
        case skar::FileReadStatus::Missing:
            return Fail("there is no file " + a.words[1], kFailed);
        case skar::FileReadStatus::TooLarge:
            return Fail(a.words[1] + " is too large to be an orders file", kFailed);
        case skar::FileReadStatus::Failed:
            return Fail(a.words[1] + " could not be read: " + error, kFailed);
    }

    OpenGame game;
    if (!game.Open(a.words[0], true)) return kFailed;
    skar::Session& session = game.session();
    int32_t player = 0;
    if (auto named = a.Value("--player")) {
        player = FindByKeyOrName(session.db(), "Player", "PlayerKey", *named);
        if (player <= 0) return Fail("the game has no player \"" + *named + "\"", kUsage);
    } else if (!bytes.empty() && bytes[0] == skar::orders_record::kHeader) {
        size_t next = 0;
        if (auto header =
                skar::DecodeRecord(*skar::OrdersRecordLayout(skar::orders_record::kHeader), bytes, 0, next))
            player = header->Int("PlayerKey");
    }
    if (player <= 0) return Fail("the file names no player: give --player P", kUsage);
    try {
        const skar::OrdersCheck check = skar::CheckOrders(session, player, bytes);
        std::printf("%s: %d %s for %s, turn %d.\n", a.words[1].c_str(), check.orders,
                    check.orders == 1 ? "order" : "orders", check.kingdomName.c_str(), check.copyTurn);
        if (check.Clean()) {
            std::printf("No problems: the host will take these orders as they are.\n");
            return kOk;
        }
        for (const std::string& line : skar::DescribeOrderProblems(check))
            std::printf("%s\n", line.c_str());
        std::printf("%zu %s: the host will refuse or cancel what is listed.\n", check.problems.size(),
                    check.problems.size() == 1 ? "problem" : "problems");
        return kProblems;
    } catch (const skar::Fault& f) {
        return Fail("the orders could not be checked: " + f.Description(), kFailed);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return std::fputs(kMainHelp, stderr), kUsage;
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        if (!args.empty() && args[0] == "report") return std::fputs(kReportHelp, stdout), kOk;
        if (!args.empty() && args[0] == "map") return std::fputs(kMapHelp, stdout), kOk;
        if (!args.empty() && args[0] == "check") return std::fputs(kCheckHelp, stdout), kOk;
        return std::fputs(kMainHelp, stdout), kOk;
    }
    if (command == "--version") return std::printf("%s\n", kVersion), kOk;
    if (command == "report") return Report(args);
    if (command == "map") return Map(args);
    if (command == "check") return Check(args);
    return Fail("unknown command \"" + command + "\" (report, map or check; see skar-turn --help)", kUsage);
}
