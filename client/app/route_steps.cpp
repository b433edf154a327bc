/*
 * Reads and changes a troop's route steps and a hex's data, with units and characters sharing one
 * code path. RouteOf picks the step table, its key column and its troop column from the
 * SelectedTroop, and every step query is built from those names. A step with TurnNumber 0 is
 * pending and one with a positive turn has been walked. Keys grow in plotting order, and the
 * listing, newest-step and cancel functions all rely on that order. The two listing functions
 * catch database faults and return what they have; the lookups and writes pass faults to the
 * caller.
 */
#include "client/app/route_steps.h"

#include "core/common/errors.h"
#include "core/database/db.h"
#include "core/database/session.h"

namespace skar::client {

namespace {

// Table and column names for one troop kind's route steps; they are pasted into the SQL text, not
// bound as parameters.
struct RouteTable {
    const char* table;
    const char* key;
    const char* troop;
};

RouteTable RouteOf(const SelectedTroop& troop) {
    return troop.character ? RouteTable{"CharacterOrder", "CharacterOrderKey", "CharacterKey"}
                           : RouteTable{"UnitOrder", "UnitOrderKey", "UnitKey"};
}

// Trims only spaces and tabs at both ends, and text made only of those gives empty. Example: "
// Vale " has first 2 and last 5, so substr(2, 4) gives "Vale".
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Units and characters name the type column differently (TroopType, Type), and only characters
// have mana; a unit's mana is 0.
std::optional<SelectedTroop> ReadTroop(Db& db, bool character, int32_t key) {
    auto row = character ? db.QueryRow("SELECT X, Y, Type, Mana FROM Character WHERE CharacterKey = ?", key)
                         : db.QueryRow("SELECT X, Y, TroopType FROM Unit WHERE UnitKey = ?", key);
    if (!row) return std::nullopt;
    SelectedTroop troop;
    troop.character = character;
    troop.key = key;
    troop.x = row->Int32("X");
    troop.y = row->Int32("Y");
    troop.type = static_cast<int16_t>(row->Int(character ? "Type" : "TroopType"));
    troop.mana = character ? row->Int32("Mana") : 0;
    return troop;
}

StepEntries BuildStepEntries(Db& db, const SelectedTroop& troop, int x, int y, bool showOldOrders) {
    StepEntries menu;
    // With no troop selected the menu is empty, without even Current.
    if (!troop.Exists()) return menu;
    // Current comes before any step, and only when the clicked hex is where the troop stands.
    menu.troopHex = troop.x == x && troop.y == y;
    if (menu.troopHex) menu.entries.push_back({"Current", 0});
    const RouteTable r = RouteOf(troop);
    try {
        int walked = 0, pending = 0;
        // Without Show Old Orders only pending steps (TurnNumber 0) are read; rows come in key
        // order, which is plotting order.
        for (const Row& row :
             db.Query(std::string("SELECT ") + r.key + " AS Key, TurnNumber FROM " + r.table + " WHERE " +
                          r.troop + " = ? AND X = ? AND Y = ?" +
                          (showOldOrders ? "" : " AND TurnNumber = 0") + " ORDER BY " + r.key,
                      troop.key, x, y)) {
            int32_t key = row.Int32("Key");
            // Walked and pending steps are counted separately, and a walked step's tag is its
            // negated key, so the sign tells it from a pending key and from Current's 0. Example:
            // keys 7 (walked), 9 and 12 (pending) give "(1)" tag -7, "1" tag 9, "2" tag 12.
            if (row.Int("TurnNumber") > 0) {
                menu.entries.push_back({"(" + std::to_string(++walked) + ")", -key});
            } else {
                menu.entries.push_back({std::to_string(++pending), key});
                menu.pendingListed = true;
            }
        }
    } catch (const Fault&) {
        // The entries listed so far stay.
    }
    return menu;
}

std::optional<StepRow> NewestStepAt(Db& db, const SelectedTroop& troop, int x, int y) {
    const RouteTable r = RouteOf(troop);
    // Newest means highest key, the step plotted last; walked steps count here too.
    auto row = db.QueryRow(std::string("SELECT ") + r.key + ", TurnNumber FROM " + r.table + " WHERE " +
                               r.troop + " = ? AND X = ? AND Y = ? ORDER BY " + r.key + " DESC",
                           troop.key, x, y);
    if (!row) return std::nullopt;
    return StepRow{row->Int32(r.key), row->Int16("TurnNumber")};
}

// Like NewestStepAt, but only pending steps qualify, and only the key is returned.
std::optional<int32_t> NewestPendingStepAt(Db& db, const SelectedTroop& troop, int x, int y) {
    const RouteTable r = RouteOf(troop);
    auto row = db.QueryRow(std::string("SELECT * FROM ") + r.table + " WHERE " + r.troop +
                               " = ? AND X = ? AND Y = ? AND TurnNumber = 0  ORDER BY " + r.key + " DESC",
                           troop.key, x, y);
    if (!row) return std::nullopt;
    return row->Int32(r.key);
}

void CancelStepsFrom(Db& db, const SelectedTroop& troop, int32_t from) {
    const RouteTable r = RouteOf(troop);
    // Since keys grow in plotting order, deleting keys from `from` upward removes that step and
    // every later one of this troop, walked or pending.
    db.Exec(std::string("DELETE FROM ") + r.table + " WHERE " + r.troop + " = ? AND " + r.key + " >= ?",
            troop.key, from);
}

std::vector<MenuEntry> BuildTroopEntries(Session& session, int x, int y) {
    Db& db = session.db();
    // A player's filter is spliced in as text ending in AND, giving "WHERE KingdomKey = n AND X =
    // ..."; the game master's is empty, giving "WHERE X = ...".
    const std::string own = session.IsAdministrator()
                                ? ""
                                : " KingdomKey = " + std::to_string(session.CurrentKingdomKey()) + " AND";
    std::vector<MenuEntry> entries;
    // Characters and units are read in separate try blocks, so a fault on one table still lists
    // the other table's troops.
    try {
        for (const Row& row : db.Query("SELECT CharacterKey, Name FROM Character WHERE" + own +
                                           " X = ? AND Y = ? ORDER BY CharacterKey",
                                       x, y))
            entries.push_back({row.Text("Name"), -row.Int32("CharacterKey")});
    } catch (const Fault&) {
    }
    try {
        for (const Row& row : db.Query(
                 "SELECT UnitKey, Name FROM Unit WHERE" + own + " X = ? AND Y = ? ORDER BY UnitKey", x, y))
            entries.push_back({row.Text("Name"), row.Int32("UnitKey")});
    } catch (const Fault&) {
    }
    return entries;
}

std::optional<std::string> AreaName(Db& db, int x, int y) {
    auto row = db.QueryRow("SELECT X, Y, Name FROM LocationName WHERE X = ? AND Y = ?", x, y);
    if (!row) return std::nullopt;
    return row->Text("Name");
}

void StoreAreaName(Db& db, int x, int y, const std::string& answer) {
    const std::string name = Trim(answer);
    const bool named = AreaName(db, x, y).has_value();
    // Four cases: no name and a blank answer change nothing; no name and text insert; a blank
    // answer deletes a present name; otherwise the name is updated.
    if (!named) {
        if (!name.empty()) db.Exec("INSERT INTO LocationName (X, Y, Name) VALUES (?, ?, ?)", x, y, name);
    } else if (name.empty()) {
        db.Exec("DELETE FROM LocationName WHERE X = ? AND Y = ?", x, y);
    } else {
        db.Exec("UPDATE LocationName SET Name = ? WHERE X = ? AND Y = ?", name, x, y);
    }
}

}  // namespace skar::client
