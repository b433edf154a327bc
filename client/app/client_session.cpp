/*
 * Keeps the client's open game and the logon steps around it. ClientSession::OpenGame moves the
 * process's working folder to programs/game before opening that game's database, and
 * OfferedPlayers and ResultsFileWaiting then look at files in the working folder, so they assume
 * OpenGame ran first. The rest lists the games, checks passwords, keeps the last game and player
 * in QSettings, and saves a turn once the player has seen the order check.
 */
#include "client/app/client_session.h"

#include <QSettings>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "core/common/errors.h"
#include "core/common/password.h"
#include "core/database/db.h"
#include "core/database/preferences.h"
#include "core/platform/folders.h"
#include "core/rules/lookups.h"
#include "core/turnfiles/order_check.h"
#include "core/turnfiles/orders_file.h"

namespace skar::client {

namespace fs = std::filesystem;

ClientSession::ClientSession(Ui& ui, Random& random, fs::path programsFolder)
    : session_(ui, random), programs_(std::move(programsFolder)) {}

// Any open game is closed first. The working folder moves to the programs folder before the name
// is checked, so a rejected name or a failed open leaves the process there with no game open.
bool ClientSession::OpenGame(const std::string& game) {
    CloseGame();
    std::error_code error;
    fs::current_path(programs_, error);
    if (!IsPlainFolderName(game)) return false;
    fs::current_path(programs_ / game, error);
    if (error) return false;
    if (!OpenDatabase(session_)) return false;
    openGame_ = game;
    return true;
}

void ClientSession::CloseGame() {
    CloseDatabase(session_);
    openGame_.clear();
}

// Only subfolders that hold a regular database file count, sorted by name; an unreadable programs
// folder gives an empty list instead of throwing.
std::vector<std::string> GameFolders(const fs::path& programs) {
    std::vector<std::string> games;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(programs, error)) {
        std::error_code ignored;
        if (!entry.is_directory(ignored)) continue;
        if (fs::is_regular_file(entry.path() / kDatabaseFile, ignored))
            games.push_back(entry.path().filename().string());
    }
    std::sort(games.begin(), games.end());
    return games;
}

// The name must be 4 characters, the key padded with zeros to at least 3 digits, one more
// character, then ".IN" in any case. For key 7 that is 11 characters with "007" at positions 4 to
// 6; key 1234 is not padded, so 12 characters.
bool ResultsFileWaiting(const fs::path& folder, int32_t playerKey) {
    std::string key = std::to_string(playerKey);
    if (key.size() < 3) key.insert(0, 3 - key.size(), '0');
    const size_t length = 4 + key.size() + 1 + 3;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.size() != length || name.compare(4, key.size(), key) != 0) continue;
        std::string ending = name.substr(length - 3);
        std::transform(ending.begin(), ending.end(), ending.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (ending == ".IN") return true;
    }
    return false;
}

// A player is offered when a results file is waiting for them or their TurnCompleted has reached
// the game's turn. A database error ends the loop early.
std::vector<PlayerEntry> OfferedPlayers(ClientSession& client) {
    std::vector<PlayerEntry> players;
    try {
        Db& db = client.session().db();
        Rows rows = db.Query("SELECT Name, PlayerKey, TurnCompleted FROM Player");
        int16_t turn = GameTurn(client.session());
        fs::path folder = fs::current_path();
        for (const Row& row : rows) {
            int32_t key = row.Int32("PlayerKey");
            if (ResultsFileWaiting(folder, key) || row.Int("TurnCompleted") >= turn)
                players.push_back({row.Text("Name"), key});
        }
    } catch (const std::exception&) {
        // The entries found so far stay.
    }
    return players;
}

bool PlayerPasswordMatches(const std::string& stored, const std::string& typed) {
    return VerifyPassword(stored, typed);
}

// An empty stored password goes to VerifyPassword as a hash would. Otherwise both sides go through
// UpperCaseText, and the typed text is prefixed with a NUL before they are compared.
bool AdministratorPasswordMatches(const std::string& stored, const std::string& typed) {
    // A hashed password was made from trimmed text; the form of older databases (a NUL and the text) is
    // compared here without trimming the stored side.
    if (IsPasswordHash(stored) || stored.empty()) return VerifyPassword(stored, typed);
    return UpperCaseText(stored) == std::string(1, '\0') + UpperCaseText(typed);
}

// Read and Write use the same QSettings organisation, application and group, so Read returns what
// Write last stored; a missing value reads as an empty string.
MostRecentlyUsed MostRecentlyUsed::Read() {
    QSettings settings(QStringLiteral("SKAR"), QStringLiteral("SKAR"));
    settings.beginGroup(QStringLiteral("MRU"));
    return {settings.value(QStringLiteral("Game")).toString().toStdString(),
            settings.value(QStringLiteral("Player")).toString().toStdString()};
}

void MostRecentlyUsed::Write() const {
    QSettings settings(QStringLiteral("SKAR"), QStringLiteral("SKAR"));
    settings.beginGroup(QStringLiteral("MRU"));
    settings.setValue(QStringLiteral("Game"), QString::fromStdString(game));
    settings.setValue(QStringLiteral("Player"), QString::fromStdString(player));
}

// A key of zero or less (no player, or the game master's -1) saves nothing and counts as success.
// An online player's orders stay in the database, so only offline players need the orders file.
// TurnCompleted becomes the game turn plus one, which is the mark OfferedPlayers looks for.
bool SaveTurn(Session& session) {
    const int32_t key = session.CurrentPlayerKey();
    if (key <= 0) return true;
    try {
        Db& db = session.db();
        bool online = db.Scalar("SELECT OnLine FROM Player WHERE PlayerKey = ?", key).AsBool();
        // A turn whose orders file was not written is not marked as done (WriteOrdersFile said why).
        if (!online && !WriteOrdersFile(session)) return false;
        db.Exec("UPDATE Player SET TurnCompleted = ? WHERE PlayerKey = ?", GameTurn(session) + 1, key);
    } catch (const Fault& e) {
        session.ui().Message(std::to_string(e.Number()) + ": " + e.Description(), Icon::Critical);
        return false;
    }
    // With Auto-Save On Exit on the save happens unasked, and silently.
    if (!GetPreference(session, pref::kAutoSaveOnExit).AsBool())
        session.ui().Message("Turn Saved", Icon::Information);
    return true;
}

// Returns false only when the player answers No. A failed check or a clean one lets the save go
// on. With 30 problem lines, 24 are shown, followed by "... and 6 more lines.".
bool ConfirmOrdersBeforeSaving(Session& session) {
    const int32_t key = session.CurrentPlayerKey();
    if (key <= 0) return true;
    OrdersCheck check;
    try {
        check = CheckOwnOrders(session, key);
    } catch (const Fault&) {
        return true;  // the check is advice: Save Turn itself says what is wrong with the game
    }
    if (check.Clean()) return true;
    // A long list is cut: the message box must fit on the screen.
    constexpr size_t kMostLines = 24;
    const std::vector<std::string> lines = DescribeOrderProblems(check);
    std::string text = "The game master will refuse or cancel some of these orders:\r\n\r\n";
    for (size_t i = 0; i < lines.size() && i < kMostLines; ++i)
        text += lines[i] + "\r\n";
    if (lines.size() > kMostLines)
        text += "... and " + std::to_string(lines.size() - kMostLines) + " more lines.\r\n";
    text += "\r\nSave the turn anyway? (No: go back and change the orders.)";
    return session.ui().AskYesNo(text, "Save Turn");
}

}  // namespace skar::client
