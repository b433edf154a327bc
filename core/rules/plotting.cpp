#include "core/rules/plotting.h"

#include <string>

#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/keys.h"
#include "core/rules/lookups.h"
#include "core/rules/map.h"

namespace skar {

bool AddMoveStep(Db& db, bool character, int32_t troopKey, int x, int y) {
    const char* troopTable = character ? "Character" : "Unit";
    const char* routeTable = character ? "CharacterOrder" : "UnitOrder";
    const char* troopColumn = character ? "CharacterKey" : "UnitKey";
    const char* routeColumn = character ? "CharacterOrderKey" : "UnitOrderKey";

    auto troop =
        db.QueryRow(std::string("SELECT * FROM ") + troopTable + " WHERE " + troopColumn + " = ?", troopKey);
    if (!troop) return false;
    if (!character && troop->Int("TroopType") == trooptype::kMilitia) return false;

    int fromX = troop->Int32("X"), fromY = troop->Int32("Y");
    auto newest = db.QueryRow(std::string("SELECT * FROM ") + routeTable + " WHERE " + troopColumn +
                                  " = ? ORDER BY " + routeColumn + " DESC LIMIT 1",
                              troopKey);
    if (newest && newest->Int("TurnNumber") == 0) {
        fromX = newest->Int32("X");
        fromY = newest->Int32("Y");
    }
    if (!IsAdjacent(fromX, fromY, x, y)) return false;

    int32_t key = NextKey(db, character ? keytype::kCharacterOrder : keytype::kUnitOrder);
    db.Exec(
        std::string("INSERT INTO ") + routeTable + " (" + routeColumn + ", " + troopColumn +
            ", X, Y, Terrain, TurnNumber, MoveRemaining, Order1, Order2) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0)",
        key, troopKey, x, y, TerrainOrChasm(db, x, y));
    return true;
}

}  // namespace skar
