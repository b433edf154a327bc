// The selected troop's route as the map's menu shows it: the steps at a hex (to give them orders or cancel
// the route from there), the troops standing on a hex, and the names players give to areas of the map.
// Plotting a step is the core's AddMoveStep, the one rule for every route.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skar {
class Db;
class Session;
}  // namespace skar

namespace skar::client {

// The troop that map clicks plot for and give orders to: the one selected in the visible unit or
// character panel.
struct SelectedTroop {
    bool character = false;
    int32_t key = 0;  // 0: none
    int x = -1;
    int y = -1;
    int16_t type = -1;  // troop type of a unit, character type of a character
    int32_t mana = 0;   // a character's
    bool Exists() const { return key != 0; }
    bool operator==(const SelectedTroop&) const = default;
};

// The troop as it stands in the database now; nothing when it no longer exists.
std::optional<SelectedTroop> ReadTroop(Db& db, bool character, int32_t key);

// An entry of the map menu: its text and its tag.
struct MenuEntry {
    std::string text;
    int32_t tag = 0;
    bool operator==(const MenuEntry&) const = default;
};

// The Orders entries of a hex. On the troop's own hex the first is "Current" (tag 0: the troop's current
// orders); then every step at the hex in plotting order: a pending step by its number among the pending
// steps listed (tag: its key), and, with Show Old Orders, a step already walked as "(n)" (tag: -key).
struct StepEntries {
    std::vector<MenuEntry> entries;
    bool troopHex = false;
    bool pendingListed = false;
};
StepEntries BuildStepEntries(Db& db, const SelectedTroop& troop, int x, int y, bool showOldOrders);

// The newest step of the troop at a hex (pending or walked), and the newest pending one.
struct StepRow {
    int32_t key = 0;
    int16_t turn = 0;
};
std::optional<StepRow> NewestStepAt(Db& db, const SelectedTroop& troop, int x, int y);
std::optional<int32_t> NewestPendingStepAt(Db& db, const SelectedTroop& troop, int x, int y);
// Deletes the troop's step `from` and every step plotted after it.
void CancelStepsFrom(Db& db, const SelectedTroop& troop, int32_t from);

// The troop entries of a hex: its characters (tag -CharacterKey), then its units (tag UnitKey); every
// troop for the game master, the kingdom's own for a player.
std::vector<MenuEntry> BuildTroopEntries(Session& session, int x, int y);

// The name a player gave to the area around a hex, if any.
std::optional<std::string> AreaName(Db& db, int x, int y);
// Names the area (the answer trimmed): an empty answer removes a present name and adds nothing.
void StoreAreaName(Db& db, int x, int y, const std::string& answer);

}  // namespace skar::client
