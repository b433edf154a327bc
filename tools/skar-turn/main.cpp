// skar-turn: the player's tools outside the client, one command with three subcommands.
//
//   skar-turn report GAME --player P [--format text|html|json] [--output FILE]   the turn report
//   skar-turn map    GAME --player P --output FILE.png [--area X0,Y0,X1,Y1] [--scale S]   a map picture
//   skar-turn check  GAME ORDERSFILE [--player P]                                the order checker
//
// GAME is a game folder (a player's copy or the master): a path, or the name of a game in the games
// folder. Nothing in the game folder is changed.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/map/map_picture.h"
#include "core/database/session.h"
#include "core/platform/command_line.h"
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

// Exit statuses; a wrong command line is skar::kUsageStatus (2).
constexpr int kOk = 0;        // done; for check: the orders are clean
// This status is used only by check. Status 2 is left to skar::kUsageStatus.
constexpr int kProblems = 1;  // check: the host will refuse or cancel something
constexpr int kFailed = 3;    // the game or a file could not be read or written

// With no arguments this is printed to standard error with the usage status. With --help it goes
// to standard output, followed by the games-folder note.
constexpr const char* kMainHelp =
    "usage: skar-turn COMMAND [OPTION]... GAME ...\n"
    "The player's tools outside the client. GAME is a game folder: your copy of a game or, for the game\n"
    "master, the master game; a path, or the name of a game in the games folder. Nothing in the game is\n"
    "changed.\n"
    "\n"
    "Commands:\n"
    "  report   the turn report of a kingdom, as text, an HTML page or JSON\n"
    "  map      a PNG picture of the map as a kingdom knows it\n"
    "  check    lists what the game master's host will refuse or cancel in an orders file\n"
    "\n"
    "Run \"skar-turn COMMAND --help\" for a command's options.\n"
    "  --help      this text\n"
    "  --version   the program's version\n";

constexpr const char* kGameHelp =
    "the game: a folder holding skar.dat (your copy, or the master), or the name of a game in the games folder";

// Prints the message and returns the status given, so callers can write "return Fail(...)". Where
// a bool is wanted, the comma operator drops the status.
int Fail(const std::string& message, int status) {
    std::fprintf(stderr, "skar-turn: %s\n", message.c_str());
    return status;
}

// The game folder named on the command line: a folder as given, or a game beside the programs.
std::optional<fs::path> GameFolder(const std::string& name) {
    std::error_code ec;
    fs::path given(name);
    // A folder given as a path that holds the database wins over a game of the same name in the
    // games folder. It is made absolute so it stays valid after Open moves the working directory
    // into it.
    if (fs::is_regular_file(given / skar::kDatabaseFile, ec)) return fs::absolute(given, ec);
    // Only a plain name is looked for beside the programs. A path that does not hold the database
    // is not tried there.
    if (skar::IsPlainFolderName(name)) {
        fs::path beside = skar::ProgramsFolder() / name;
        if (fs::is_regular_file(beside / skar::kDatabaseFile, ec)) return beside;
    }
    return std::nullopt;
}

// A game opened for reading only, with the map size read; the working directory is its folder while open.
class OpenGame {
  public:
    // session_ is built from ui_ and random_. This works only because they are declared before it,
    // and members are built in declaration order.
    OpenGame() : session_(ui_, random_) {}
    // The database is closed before the temporary copy's folder is removed. When Open failed
    // before saving the working directory, saved_ is empty and the directory is left as it is.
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
                     ", or the name of a game in the games folder",
                 kFailed);
            return false;
        }
        std::error_code ec;
        // The working directory is saved before anything can change it, so the destructor returns
        // to it.
        saved_ = fs::current_path(ec);
        const fs::path database = *folder / skar::kDatabaseFile;
        try {
            // For aside, VACUUM INTO makes a full copy through a read-only connection to the
            // player's database. The check may then write to the copy while the game itself stays
            // untouched.
            if (aside) {
                skar::Db source;
                source.OpenReadOnly(database.string());
                // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's own
                // writable buffer. On success the buffer holds the new folder's name.
                std::string folder = (fs::temp_directory_path() / "skar-turn-XXXXXX").string();
                // On failure temporary_ stays empty, so the destructor removes nothing.
                if (!mkdtemp(folder.data())) return Fail("no temporary folder for the check", kFailed), false;
                temporary_ = folder;
                // VACUUM INTO takes its target as a string literal. The path is quoted because a
                // quote in a folder name would otherwise end the literal early.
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
        // The working directory moves only after the database has opened. The map and painting
        // code then finds the game's files relative to the game folder.
        fs::current_path(*folder, ec);
        // The game's name is the folder's last component: for /home/p/games/demo it is "demo".
        session_.SetGameName(folder->filename().string());
        // On false, the destructor still closes the database, restores the working directory and
        // removes any copy.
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
    // A text counts as a key only when strtol reads all of it. "12" is key 12, while "12b" and an
    // empty text go on to the name lookup.
    char* end = nullptr;
    const long key = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() && *end == '\0') {
        auto row =
            db.QueryRow("SELECT " + keyColumn + " FROM " + table + " WHERE " + keyColumn + " = ?", key);
        return row ? row->Int32(keyColumn) : 0;
    }
    // The table and column names are pasted into the SQL, so callers pass constants; only the
    // user's text is bound. Both sides are trimmed and upper-cased, so " alice " finds "Alice".
    // Among duplicate names the lowest key comes first.
    auto row = db.QueryRow("SELECT " + keyColumn + " FROM " + table +
                               " WHERE UPPER(TRIM(Name)) = UPPER(TRIM(?)) "
                               "ORDER BY " +
                               keyColumn,
                           text);
    return row ? row->Int32(keyColumn) : 0;
}

// The subject of a report or picture from --player or --kingdom; nothing (after saying why) when there is
// none.
std::optional<skar::report::ReportSubject> Subject(skar::Session& session, const skar::CommandLine& cli,
                                                   const std::string& player, const std::string& kingdom) {
    // When both --player and --kingdom are given, --player wins, and the kingdom is the one that
    // player rules.
    skar::report::ReportSubject subject;
    if (!player.empty()) {
        subject.playerKey = FindByKeyOrName(session.db(), "Player", "PlayerKey", player);
        if (subject.playerKey <= 0)
            return cli.Refuse("the game has no player \"" + player + "\"."), std::nullopt;
        subject.kingdomKey = skar::PlayerKingdom(session.db(), subject.playerKey);
        if (subject.kingdomKey <= 0)
            return cli.Refuse("player \"" + player + "\" rules no kingdom."), std::nullopt;
    } else if (!kingdom.empty()) {
        subject.kingdomKey = FindByKeyOrName(session.db(), "Kingdom", "KingdomKey", kingdom);
        if (subject.kingdomKey <= 0)
            return cli.Refuse("the game has no kingdom \"" + kingdom + "\"."), std::nullopt;
    } else {
        // Each refusal is reported through cli.Refuse before nothing is returned, so the caller
        // only has to return the usage status.
        return cli.Refuse("say whose report or map it is: --player P or --kingdom K."), std::nullopt;
    }
    // The session's current player and kingdom are set here, for the report and map code that
    // reads them from the session.
    session.SetCurrentPlayerKey(subject.playerKey);
    session.SetCurrentKingdomKey(subject.kingdomKey);
    return subject;
}

// Accepts exactly four comma-separated integers from 0 to 32767. "2,3,10,12" gives {2,3,10,12}.
// "2,3,10" fails when the third part has no comma after it, and "1,2,3,4,5" fails when the fourth
// part has one. The corners are not ordered here.
bool ParseArea(const std::string& text, skar::HexArea& area) {
    int values[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t end = text.find(',', start);
        // Each of the first three parts must be followed by a comma, and the fourth must not be.
        if ((end == std::string::npos) != (i == 3)) return false;
        const std::string part =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        char* stop = nullptr;
        const long v = std::strtol(part.c_str(), &stop, 10);
        // An empty part such as the second in "1,,2,3" is refused. So is trailing junk, or a
        // negative number.
        if (part.empty() || *stop != '\0' || v < 0 || v > 32767) return false;
        values[i] = static_cast<int>(v);
        // After the last part, end is npos and start wraps round to 0. This is harmless because
        // the loop ends there.
        start = end + 1;
    }
    area = {values[0], values[1], values[2], values[3]};
    return true;
}

// Only the form is checked: any text that strtod reads entirely is accepted, and scale is written
// even when the check fails.
bool ParseScale(const std::string& text, double& scale) {
    char* stop = nullptr;
    scale = std::strtod(text.c_str(), &stop);
    return !text.empty() && *stop == '\0';
}

// The area and scale of a picture from --area and --scale; false (after saying why) when they are wrong.
bool MapRequest(const skar::CommandLine& cli, const std::string& area, const std::string& scale,
                skar::map::MapPictureRequest& request) {
    // Without --area, request.area stays unset, and the caller's default (or the whole map)
    // applies.
    if (!area.empty()) {
        skar::HexArea parsed;
        if (!ParseArea(area, parsed))
            return cli.Refuse("--area takes X0,Y0,X1,Y1: the hexes of two corners, both included."), false;
        request.area = parsed;
    }
    if (!ParseScale(scale, request.scale))
        return cli.Refuse("--scale takes a number such as 1, 2 or 0.5."), false;
    return true;
}

bool WriteOutput(const std::optional<std::string>& file, const std::string& text) {
    // No file, or "-", means standard output.
    if (!file || *file == "-") {
        // A short write (a full disk under "> report.txt") leaves a report cut short: a failure.
        const bool whole = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        // fflush comes before ferror so that an error in the buffered bytes is seen. A short
        // fwrite counts as a failure even if the stream reports none.
        if (std::fflush(stdout) != 0 || !whole || std::ferror(stdout))
            return Fail(std::string("could not write to standard output: ") + std::strerror(errno), kFailed),
                   false;
        return true;
    }
    // Binary mode writes the text byte for byte, with no newline conversion. An existing file is
    // truncated.
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The stream is closed before it is tested, so a failure while flushing the last bytes counts.
    out.close();
    if (!out) return Fail("could not write " + *file, kFailed), false;
    return true;
}

// Runs a drawing with a Qt application for the fonts; offscreen, without a display, whatever platform the
// environment names for the desktop (which need not be there: a session over ssh, cron).
template <class Work>
auto WithPainting(Work&& work) {
    // The platform is chosen when QGuiApplication is constructed, so the variable must be set
    // before that. The 1 overrides any value from the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt keeps argc and argv for the application's lifetime. Being static, they outlive it.
    static int argc = 1;
    static char name[] = "skar-turn";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    // The application lives until work returns, so all drawing happens while it exists. work's
    // result is passed straight back.
    return work();
}

// Relative output names are resolved against the folder the command started in, because OpenGame
// moves into the game folder. For example, "r.html" typed in /home/p becomes /home/p/r.html, not a
// file in the game folder.
std::string WithSaved(const std::string& path, const fs::path& from) {
    fs::path p(path);
    return p.is_absolute() ? path : (from / p).string();
}

int Report(const std::vector<std::string>& args) {
    std::string game, player, kingdom, format = "text", output, area, scale = "1";
    int sightings = 2;
    bool wholeMap = false, noMap = false, zoneNames = false;
    skar::CommandLine cli(
        "skar-turn report",
        "Writes the turn report of a kingdom: its treasury, power, development and stances, this "
        "turn's news, letters and proclamations, every unit and character with its position, "
        "orders, route and report, what the kingdom sighted, the zones and their owners, and the "
        "scores. Run it on your copy after loading a turn.");
    cli.Operand("GAME", kGameHelp, game);
    cli.Text("--player", "P", "the player (key or name) whose kingdom is reported", player).Default("");
    cli.Text("--kingdom", "K", "the kingdom (key or name), for the game master's master game", kingdom)
        .Default("");
    cli.Choice("--format", "FORMAT",
               "the form of the report: text is for e-mail, html is one page with the map, json is for your "
               "own tools (its schema is turn-report.schema.json in the documentation)",
               {"text", "html", "json"}, format);
    cli.Text("--output", "FILE", "where to write it", output).Default("standard output");
    cli.Number("--sightings", "N", "list sightings of the last N turns", 1, 1000, sightings);
    cli.Text("--area", "X0,Y0,X1,Y1",
             "html: the map shows these hexes, corners included; by default the kingdom's land, troops and "
             "sightings with a margin",
             area)
        .Default("");
    cli.Flag("--whole-map", "html: the map shows the whole map", wholeMap);
    cli.Text("--scale", "S", "html: the map's scale, 0.25 to 8", scale);
    cli.Flag("--zone-names", "html: the map names the zones too", zoneNames);
    cli.Flag("--no-map", "html: no map", noMap);
    cli.Notes(
        skar::GamesFolderNote() +
        "\n\nExit status: 0 written, 2 bad arguments, 3 the game or the file could not be read or written.");
    if (auto status = cli.Parse(args)) return *status;
    // --area and --scale are checked before the game is opened, so bad values are refused without
    // touching the game.
    skar::report::ReportOptions options;
    options.sightingTurns = sightings;
    skar::map::MapPictureRequest request;
    if (!MapRequest(cli, area, scale, request)) return skar::kUsageStatus;
    request.zoneNames = zoneNames;
    // This is taken before OpenGame changes the working directory, for WithSaved below.
    const fs::path here = fs::current_path();

    OpenGame game_;
    // A report only reads, so the game is opened read-only in place, without a copy.
    if (!game_.Open(game, false)) return kFailed;
    skar::Session& session = game_.session();
    auto subject = Subject(session, cli, player, kingdom);
    if (!subject) return skar::kUsageStatus;
    try {
        const Json report = skar::report::BuildTurnReport(session, *subject, options);
        std::string text;
        if (format == "json") {
            text = skar::report::TurnReportJson(report);
        } else if (format == "text") {
            text = skar::report::TurnReportText(report);
        } else {
            QByteArray png;
            if (!noMap) {
                // This is the same viewpoint form that Map uses, with false where the game
                // master's view has true.
                request.viewpoint = {subject->kingdomKey, false, skar::GameTurn(session)};
                // An explicit --area wins. Otherwise --whole-map leaves the area unset. Failing
                // both, the kingdom's known area over the sightings' turns is used, or the whole
                // map when there is none.
                if (!request.area && !wholeMap)
                    if (auto known =
                            skar::report::KingdomArea(session, subject->kingdomKey, options.sightingTurns))
                        request.area = *known;
                const std::string problem = skar::map::MapPictureProblem(session, request);
                if (!problem.empty()) return cli.Refuse(problem);
                // Qt is started only for an HTML page with a map. Text, JSON and --no-map never
                // construct a QGuiApplication.
                png = WithPainting(
                    [&] { return skar::map::PngBytes(skar::map::DrawMapPicture(session, request)); });
            }
            // With --no-map, png is empty and the page gets a span of zero bytes.
            text = skar::report::TurnReportHtml(report,
                                                std::span(reinterpret_cast<const uint8_t*>(png.constData()),
                                                          static_cast<size_t>(png.size())));
        }
        std::optional<std::string> target;
        // An empty --output or "-" leaves target unset, which means standard output.
        if (!output.empty() && output != "-") target = WithSaved(output, here);
        return WriteOutput(target, text) ? kOk : kFailed;
    } catch (const std::exception& e) {
        // Exceptions from building, rendering or drawing the report all end in status 3.
        return Fail(std::string("the report could not be made: ") + e.what(), kFailed);
    }
}

int Map(const std::vector<std::string>& args) {
    std::string game, player, kingdom, output, area, scale = "1";
    bool gameMaster = false, noNames = false, zoneNames = false, noTerritories = false;
    skar::CommandLine cli(
        "skar-turn map",
        "Draws the map as a kingdom knows it, as the client shows it: terrain, rivers, roads, "
        "towns and zone boundaries, the kingdoms' land, the kingdom's troops, what it sighted, "
        "and the place names.");
    cli.Operand("GAME", kGameHelp, game);
    cli.Text("--output", "FILE.png", "the picture to write (required)", output).Default("");
    cli.Text("--player", "P", "the player (key or name) whose knowledge is drawn", player).Default("");
    cli.Text("--kingdom", "K", "the kingdom (key or name)", kingdom).Default("");
    cli.Flag("--game-master", "every troop on the map (the master game)", gameMaster);
    cli.Text("--area", "X0,Y0,X1,Y1", "only these hexes, corners included", area).Default("the whole map");
    cli.Text("--scale", "S", "0.25 to 8; at 1 a hex is 22 pixels wide", scale);
    cli.Flag("--no-names", "without place names", noNames);
    cli.Flag("--zone-names", "with the names of the zones", zoneNames);
    cli.Flag("--no-territories", "without the marks of the kingdoms' land", noTerritories);
    cli.Notes(skar::GamesFolderNote() +
              "\n\nExit status: 0 written, 2 bad arguments, 3 the game or the picture could not be read or "
              "written.");
    if (auto status = cli.Parse(args)) return *status;
    // --output has no default for a picture, so its absence is a usage error.
    if (output.empty()) return cli.Refuse("say where the picture goes: --output FILE.png.");
    skar::map::MapPictureRequest request;
    if (!MapRequest(cli, area, scale, request)) return skar::kUsageStatus;
    request.placeNames = !noNames;
    request.zoneNames = zoneNames;
    request.overlays.territories = !noTerritories;
    // The target is resolved before the game is opened, while the working directory is still the
    // one the command started in.
    const std::string target = WithSaved(output, fs::current_path());

    OpenGame game_;
    if (!game_.Open(game, false)) return kFailed;
    skar::Session& session = game_.session();
    // --game-master ignores --player and --kingdom. The viewpoint takes kingdom -1 with the game
    // master's flag set.
    if (gameMaster) {
        request.viewpoint = {-1, true, skar::GameTurn(session)};
    } else {
        auto subject = Subject(session, cli, player, kingdom);
        if (!subject) return skar::kUsageStatus;
        request.viewpoint = {subject->kingdomKey, false, skar::GameTurn(session)};
    }
    const std::string problem = skar::map::MapPictureProblem(session, request);
    if (!problem.empty()) return cli.Refuse(problem);
    // The result of QImage::save is carried out of WithPainting, so a failed write becomes status
    // 3.
    const bool saved = WithPainting([&] {
        return skar::map::DrawMapPicture(session, request).save(QString::fromStdString(target), "PNG");
    });
    return saved ? kOk : Fail("could not write " + target, kFailed);
}

int Check(const std::vector<std::string>& args) {
    std::string game, file, player;
    skar::CommandLine cli(
        "skar-turn check",
        "Reads an orders file together with the player's copy of the game and lists, per troop, "
        "what the game master's host will refuse or cancel: route steps that do not follow on "
        "from the troop or the step before, routes for militia, orders naming troops or kingdoms "
        "that do not exist, spells a character cannot pay for, influence beyond the treasury "
        "(which cancels all of it), development beyond the kingdom's power, a file of another "
        "turn or player, and letters over the length limit.");
    cli.Operand("GAME", kGameHelp, game);
    cli.Operand("ORDERSFILE",
                "the orders file, as File > Save Turn wrote it; a name not found in the current folder is "
                "looked for in the game's folder",
                file);
    cli.Text("--player", "P", "the player (key or name) the file speaks for", player)
        .Default("the one the file names");
    cli.Notes(
        skar::GamesFolderNote() +
        "\n\nExit status: 0 the file is clean, 1 the host will refuse or cancel something (listed), 2 bad "
        "arguments, 3 the game or the file could not be read.");
    if (auto status = cli.Parse(args)) return *status;

    // Save Turn leaves the file in the game's folder: a name not found here is looked for there.
    fs::path orders(file);
    std::error_code ec;
    // Only a relative name that is missing from the current folder is tried in the game's folder.
    // Absolute paths are taken as given.
    if (orders.is_relative() && !fs::exists(orders, ec))
        if (auto folder = GameFolder(game); folder && fs::exists(*folder / orders, ec))
            orders = *folder / orders;
    std::vector<uint8_t> bytes;
    std::string error;
    // The orders file is read before the game is opened, so a missing or oversized file fails
    // before any temporary copy is made.
    switch (skar::ReadWholeFile(orders.string(), bytes, error)) {
        case skar::FileReadStatus::Ok:
            break;
        case skar::FileReadStatus::Missing:
            return Fail("there is no file " + file, kFailed);
        case skar::FileReadStatus::TooLarge:
            return Fail(file + " is too large to be an orders file", kFailed);
        case skar::FileReadStatus::Failed:
            return Fail(file + " could not be read: " + error, kFailed);
    }

    OpenGame game_;
    // The check opens an aside copy, so anything CheckOrders writes goes to a copy that OpenGame's
    // destructor removes.
    if (!game_.Open(game, true)) return kFailed;
    skar::Session& session = game_.session();
    int32_t playerKey = 0;
    // An explicit --player overrides whatever player the file's header names.
    if (!player.empty()) {
        playerKey = FindByKeyOrName(session.db(), "Player", "PlayerKey", player);
        if (playerKey <= 0) return cli.Refuse("the game has no player \"" + player + "\".");
    } else if (!bytes.empty() && bytes[0] == skar::orders_record::kHeader) {
        size_t next = 0;
        if (auto header =
                skar::DecodeRecord(*skar::OrdersRecordLayout(skar::orders_record::kHeader), bytes, 0, next))
            playerKey = header->Int("PlayerKey");
    } else {
        // No header, so no player; but that is the file's fault, not the command line's (an empty
        // attachment, a results file sent back).
        std::printf("%s: not an orders file.\nThe file:\n  - %s\n", file.c_str(), skar::kNoHeaderProblem);
        std::printf("1 problem: the host will refuse or cancel what is listed.\n");
        return kProblems;
    }
    // This catches a header whose PlayerKey is 0 or negative, as well as a header that did not
    // decode.
    if (playerKey <= 0) return cli.Refuse("the file names no player: give --player P.");
    try {
        // Exceptions from CheckOrders end in status 3, not in a problem list.
        const skar::OrdersCheck check = skar::CheckOrders(session, playerKey, bytes);
        std::printf("%s: %d %s for %s, turn %d.\n", file.c_str(), check.orders,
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
    } catch (const std::exception& e) {
        return Fail(std::string("the orders could not be checked: ") + e.what(), kFailed);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is dropped, so args[0] is the command and the rest belong to it.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return std::fputs(kMainHelp, stderr), skar::kUsageStatus;
    const std::string command = args.front();
    args.erase(args.begin());
    // "help report" and the like pass --help to that command's own parser, which prints its help
    // and returns its status.
    if (command == "--help" || command == "-h" || command == "help") {
        const std::string about = args.empty() ? std::string() : args[0];
        if (about == "report") return Report({"--help"});
        if (about == "map") return Map({"--help"});
        if (about == "check") return Check({"--help"});
        // The games folder, wrapped as the commands' help wraps it.
        const std::string note = skar::GamesFolderNote();
        std::string wrapped, line;
        // Words are split on single spaces and packed into lines of at most 100 characters. A
        // 95-character line and a 6-character word need 95+1+6=102, so the word starts a new line.
        // A word longer than 100 characters stands alone.
        for (size_t start = 0; start < note.size();) {
            size_t end = note.find(' ', start);
            if (end == std::string::npos) end = note.size();
            const std::string word = note.substr(start, end - start);
            if (!line.empty() && line.size() + 1 + word.size() > 100) {
                wrapped += line + "\n";
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
            start = end + 1;
        }
        // The last, unfinished line is never added to wrapped, so it is printed here after it.
        std::printf("%s\n%s%s\n", kMainHelp, wrapped.c_str(), line.c_str());
        return kOk;
    }
    if (command == "--version") return std::printf("skar-turn (Skarnhold) %s\n", skar::ProgramVersion()), kOk;
    if (command == "report") return Report(args);
    if (command == "map") return Map(args);
    if (command == "check") return Check(args);
    // Any other first word, including an unknown option, is a usage error.
    return Fail("unknown command \"" + command + "\": report, map or check (see skar-turn --help)",
                skar::kUsageStatus);
}
