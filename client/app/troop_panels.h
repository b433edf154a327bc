// What the unit and character panels show and store, without a window: the troops the user commands, one
// troop's particulars and orders state, its report of a turn, and the edits a player makes (the name, a
// unit's posture).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/code_tables.h"

namespace skar {
class Db;
class Session;
}  // namespace skar

namespace skar::client {

// The troops of the panel's list (name, key): every unit (character) of the game for the game master,
// the kingdom's own for a player, in key order.
std::vector<ListItem> TroopList(Session& session, bool character);

// One troop as its panel shows it.
struct TroopParticulars {
    int32_t key = 0;
    std::string name;
    std::string typeName;  // troop type (unit) or character type
    int16_t type = 0;
    std::string race;
    int x = 0;
    int y = 0;
    int16_t posture = 0;  // a unit's
    int64_t number = 0;   // a unit's men
    int64_t mana = 0;     // a character's
    int64_t wounds = 0;   // a character's Health
    int64_t movement = 0;
    std::string attached;        // "Name - #key" of the unit it is attached to, else empty
    bool ordersActive = false;   // current orders given
    bool defaultOrders = false;  // standing orders given
};
std::optional<TroopParticulars> ReadTroopParticulars(Db& db, bool character, int32_t key);

// "X - Y", as the panels and the court show a hex.
std::string HexText(int x, int y);

// The troop's report of a turn; "(Nothing to report.)" when it has none.
std::string TroopReport(Db& db, bool character, int32_t key, int16_t turn);

// Renames a troop (trimmed). A blank name is never stored: false, and the old name stays.
bool RenameTroop(Db& db, bool character, int32_t key, std::string_view name);
// Stores a unit's posture (Hold, Invade, Raid, Attack, Retreat).
void StorePosture(Db& db, int32_t unitKey, int16_t posture);
// The posture after this one: Hold, Invade, Raid, Attack, Retreat, and round to Hold.
int16_t NextPosture(int16_t posture);

// A turn number as the panels show it: "Turn: 1,234".
std::string TurnCaption(int turn);

}  // namespace skar::client
