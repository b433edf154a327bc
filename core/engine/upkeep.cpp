// The upkeep that opens a turn. The dead are removed one turn late, so that their owners have received
// the reports of the turn in which they fell.
#include "core/engine/upkeep.h"

#include "core/database/code_tables.h"
#include "core/engine/engine.h"
#include "core/rules/spending.h"

namespace skar {

void BurryTheDead(Engine& e) {
    e.Trap("BurryTheDead", [&] {
        e.db.Exec(
            "DELETE FROM Sighting WHERE TargetType = 2 AND TargetKey IN (SELECT BeastKey FROM Beast WHERE "
            "Attack = 0)");
        e.db.Exec("DELETE FROM Beast WHERE Attack = 0");
    });

    Rows characters;
    e.Trap("BurryTheDead", [&] {
        characters = e.db.Query(
            "SELECT CharacterKey, Type FROM Character WHERE Health > ? ORDER BY CharacterKey", e.MaxWounds);
    });
    for (const auto& character : characters) {
        e.Trap("BurryTheDead", [&] {
            int64_t key = character.Int("CharacterKey");
            e.db.Exec("DELETE FROM CharacterOrder WHERE CharacterKey = ?", key);
            e.db.Exec("DELETE FROM Report WHERE TroopKey = ? AND TroopType = 1", key);
            e.db.Exec("DELETE FROM Sighting WHERE TargetKey = ? AND TargetType = 1", key);
            e.db.Exec("DELETE FROM Character WHERE CharacterKey = ?", key);
        });
    }

    Rows units;
    e.Trap("BurryTheDead", [&] {
        units = e.db.Query("SELECT UnitKey, TroopType FROM Unit WHERE Number = 0 ORDER BY UnitKey");
    });
    for (const auto& unit : units) {
        e.Trap("BurryTheDead", [&] {
            int64_t d = unit.Int("UnitKey");
            e.db.Exec("DELETE FROM UnitOrder WHERE UnitKey = ?", d);
            e.db.Exec("DELETE FROM Report WHERE TroopKey = ? AND TroopType = 0", d);
            e.db.Exec("DELETE FROM Sighting WHERE TargetKey = ? AND TargetType = 0", d);
            if (unit.Int("TroopType") == trooptype::kMilitia)
                e.db.Exec("UPDATE Zone SET MilitiaKey = -5 WHERE MilitiaKey = ?", d);
            else
                e.db.Exec("UPDATE Zone SET UnitKey = -5 WHERE UnitKey = ?", d);
            e.db.Exec("UPDATE Unit SET MoveMode = 0 WHERE AttachedTo = ?", d);
            e.db.Exec("UPDATE Unit SET AttachedTo = 0 WHERE AttachedTo = ?", d);
            e.db.Exec("UPDATE Character SET MoveMode = 0 WHERE AttachedTo = ?", d);
            e.db.Exec("UPDATE Character SET AttachedTo = 0 WHERE AttachedTo = ?", d);
            e.db.Exec("DELETE FROM Unit WHERE UnitKey = ?", d);
        });
    }
}

void CheckForCheating(Engine& e) {
    Rows kingdoms;
    e.Trap("CheckForCheating", [&] {
        kingdoms =
            e.db.Query("SELECT KingdomKey, Gold, Name, Development, Power FROM Kingdom ORDER BY KingdomKey");
    });
    for (const auto& kingdom : kingdoms) {
        e.Trap("CheckForCheating", [&] {
            int64_t key = kingdom.Int("KingdomKey");
            if (InfluenceBeyondGold(kingdom.Int("Gold"), InfluenceSpent(e.db, static_cast<int32_t>(key)))) {
                e.db.Exec("DELETE FROM Influence WHERE KingdomKey = ?", key);
                e.GameMasterReport +=
                    kingdom.Text("Name") + " attempted to spend more gold than it had." + kCrLf;
            }
            if (DevelopmentBeyondPower(kingdom.Int("Development"), kingdom.Int("Power"))) {
                e.db.Exec("UPDATE Kingdom SET Development = 0 WHERE KingdomKey = ?", key);
                e.GameMasterReport +=
                    kingdom.Text("Name") + " attempted to develop more than it has power to do so." + kCrLf;
            }
        });
    }
}

}  // namespace skar
