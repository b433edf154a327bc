/*
 * Backs the unit and character panels with database reads and writes. TableOf picks the table, key
 * column and report troop type, so each function serves both kinds. TroopList fills the panel's
 * list, ReadTroopParticulars loads the selected troop, and TroopReport fetches its report for a
 * turn. RenameTroop and StorePosture write the user's edits back, and the text helpers format
 * hexes and turn numbers for display.
 */
#include "client/app/troop_panels.h"

#include "client/app/map_info.h"
#include "core/database/db.h"
#include "core/database/session.h"
#include "core/maintenance/records.h"
#include "core/rules/lookups.h"

namespace skar::client {

namespace {

struct TroopTable {
    const char* table;
    const char* key;
    int16_t reportType;
};

TroopTable TableOf(bool character) {
    return character ? TroopTable{"Character", "CharacterKey", troop::kCharacter}
                     : TroopTable{"Unit", "UnitKey", troop::kUnit};
}

}  // namespace

std::vector<ListItem> TroopList(Session& session, bool character) {
    const TroopTable t = TableOf(character);
    const std::string select = std::string("SELECT ") + t.key + ", Name FROM " + t.table;
    const std::string order = std::string(" ORDER BY ") + t.key;
    // The game master gets every troop; a player gets only the rows of the session's current
    // kingdom, bound as a parameter.
    Rows rows = session.IsAdministrator() ? session.db().Query(select + order)
                                          : session.db().Query(select + " WHERE KingdomKey = ?" + order,
                                                               session.CurrentKingdomKey());
    std::vector<ListItem> items;
    items.reserve(rows.size());
    for (const Row& row : rows)
        items.push_back({row.Text("Name"), row.Int32(t.key)});
    return items;
}

std::optional<TroopParticulars> ReadTroopParticulars(Db& db, bool character, int32_t key) {
    const TroopTable t = TableOf(character);
    auto row = db.QueryRow(std::string("SELECT * FROM ") + t.table + " WHERE " + t.key + " = ?", key);
    if (!row) return std::nullopt;
    TroopParticulars p;
    p.key = key;
    p.name = row->Text("Name");
    // Columns differ by kind: the type is Type or TroopType, mana and Health are read only for
    // characters, and posture (the Order column) and Number only for units. Fields of the other
    // kind keep their defaults.
    p.type = static_cast<int16_t>(row->Int(character ? "Type" : "TroopType"));
    p.typeName = character ? CharacterTypeName(p.type) : TroopTypeName(p.type);
    p.race = RaceName(db, row->Int32("RaceKey"));
    p.x = row->Int32("X");
    p.y = row->Int32("Y");
    p.movement = row->Int("Movement");
    if (character) {
        p.mana = row->Int("Mana");
        p.wounds = row->Int("Health");
    } else {
        p.posture = row->Int16("Order");
        p.number = row->Int("Number");
    }
    // The attached leader is looked up by key in Unit; when no such unit exists, attached stays
    // empty.
    if (auto leader = db.QueryRow("SELECT UnitKey, Name FROM Unit WHERE UnitKey = ?", row->Int("AttachedTo")))
        p.attached = leader->Text("Name") + " - #" + std::to_string(leader->Int("UnitKey"));
    // Either order slot being nonzero counts as orders given; the standing slots work the same
    // way.
    p.ordersActive = row->Int("Order1") != 0 || row->Int("Order2") != 0;
    p.defaultOrders = row->Int("StandingOrder1") != 0 || row->Int("StandingOrder2") != 0;
    return p;
}

std::string HexText(int x, int y) {
    return std::to_string(x) + " - " + std::to_string(y);
}

std::string TroopReport(Db& db, bool character, int32_t key, int16_t turn) {
    // Rows come in rowid order, so of several matching reports the earliest stored one comes
    // first.
    auto row = db.QueryRow(
        "SELECT Report FROM Report WHERE TroopKey = ? AND TroopType = ? AND TurnNumber = ? "
        "ORDER BY rowid",
        key, TableOf(character).reportType, turn);
    return row ? row->Text("Report") : "(Nothing to report.)";
}

bool RenameTroop(Db& db, bool character, int32_t key, std::string_view name) {
    const std::string trimmed = TrimmedText(name);
    // A name that trims to nothing is rejected before any write.
    if (trimmed.empty()) return false;
    const TroopTable t = TableOf(character);
    db.Exec(std::string("UPDATE ") + t.table + " SET Name = ? WHERE " + t.key + " = ?", trimmed, key);
    return true;
}

void StorePosture(Db& db, int32_t unitKey, int16_t posture) {
    // Order is bracketed because it is an SQL keyword.
    db.Exec("UPDATE Unit SET [Order] = ? WHERE UnitKey = ?", posture, unitKey);
}

int16_t NextPosture(int16_t posture) {
    // Counts through 0 to kRetreat and wraps: posture kRetreat gives (kRetreat + 1) % (kRetreat +
    // 1) = 0.
    return static_cast<int16_t>((posture + 1) % (posture::kRetreat + 1));
}

std::string TurnCaption(int turn) {
    return "Turn: " + FormatThousands(turn);
}

}  // namespace skar::client
