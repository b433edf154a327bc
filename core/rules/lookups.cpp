/*
 * Reads single values from the game database by key, each with a fixed fallback when the row is
 * missing, and appends lines to the system news, keeping one message row per kingdom and turn.
 */
#include "core/rules/lookups.h"

#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/session.h"

namespace skar {

namespace {

// Strips spaces only, not tabs; an empty or all-space text gives an empty string, so "  Vor "
// becomes "Vor".
std::string TrimSpaces(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

int16_t GameTurn(Session& session) {
    auto row = session.db().QueryRow("SELECT Turn FROM Game");
    // The error is shown to the user rather than thrown, so callers carry on with turn 0.
    if (!row) {
        session.ui().Message("Error, no game turn record found", Icon::Critical);
        return 0;
    }
    return row->Int16("Turn");
}

int32_t PlayerKingdom(Db& db, int32_t playerKey) {
    return db.Scalar("SELECT KingdomKey FROM Player WHERE PlayerKey = ?", playerKey).AsInt32();
}

std::string KingdomName(Db& db, int32_t kingdomKey) {
    auto row = db.QueryRow("SELECT Name FROM Kingdom WHERE KingdomKey = ?", kingdomKey);
    // Only kingdom names are trimmed; race and unit names come back as stored.
    return row ? TrimSpaces(row->Text("Name")) : "(Unknown)";
}

std::string RaceName(Db& db, int32_t raceKey) {
    auto row = db.QueryRow("SELECT Name FROM Race WHERE RaceKey = ?", raceKey);
    return row ? row->Text("Name") : "(Unknown)";
}

std::string RaceNameOrEmpty(Db& db, int32_t raceKey) {
    auto row = db.QueryRow("SELECT Name FROM Race WHERE RaceKey = ?", raceKey);
    return row ? row->Text("Name") : "";
}

std::string UnitName(Db& db, int32_t unitKey) {
    auto row = db.QueryRow("SELECT Name FROM Unit WHERE UnitKey = ?", unitKey);
    return row ? row->Text("Name") : "Unknown Unit";
}

int16_t DevelopmentLevel(Db& db, int32_t kingdomKey, int16_t area) {
    // The area picks one of four fixed column names, so no caller text reaches the SQL; any other
    // area returns 0 without querying.
    const char* column = nullptr;
    switch (area) {
        case development::kGovernment:
            column = "Government";
            break;
        case development::kMilitary:
            column = "Military";
            break;
        case development::kEconomy:
            column = "Economy";
            break;
        case development::kReligion:
            column = "Religion";
            break;
        default:
            return 0;
    }
    return db.Scalar(std::string("SELECT ") + column + " FROM Kingdom WHERE KingdomKey = ?", kingdomKey)
        .AsInt16();
}

void AddSystemNews(Db& db, int32_t kingdomKey, int16_t turn, std::string_view message) {
    // Sender 0 marks system news; appending to an existing row keeps at most one per addressee and
    // turn.
    auto row = db.QueryRow(
        "SELECT rowid, Message FROM Message WHERE KingdomToKey = ? AND KingdomFromKey = 0 AND TurnNumber = ?",
        kingdomKey, turn);
    if (!row) {
        db.Exec("INSERT INTO Message (KingdomFromKey, KingdomToKey, TurnNumber, Message) VALUES (0, ?, ?, ?)",
                kingdomKey, turn, message);
        return;
    }
    std::string stored = row->Text("Message");
    // A second call with "B" after "A" stores "A\r\nB".
    stored += "\r\n";
    stored += message;
    db.Exec("UPDATE Message SET Message = ? WHERE rowid = ?", stored, row->Int("rowid"));
}

}  // namespace skar
