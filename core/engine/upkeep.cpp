// The upkeep that opens a turn. The dead are removed one turn late, so that their owners have received
// the reports of the turn in which they fell.
#include "core/engine/upkeep.h"

#include <initializer_list>

#include "core/database/code_tables.h"
#include "core/engine/engine.h"
#include "core/rules/spending.h"

namespace skar {

namespace {

// Runs the statements of one removal one by one under the procedure's trap: one that fails does not keep
// the others from their work.
void ExecEach(Engine& e, std::initializer_list<const char*> statements, int64_t key) {
    for (const char* sql : statements)
        e.Trap("BurryTheDead", [&] { e.db.Exec(sql, key); });
}

}  // namespace

void BurryTheDead(Engine& e) {
    e.Trap("BurryTheDead", [&] {
        e.db.Exec(
            "DELETE FROM Sighting WHERE TargetType = 2 AND TargetKey IN (SELECT BeastKey FROM Beast WHERE "
            "Attack = 0)");
    });
    e.Trap("BurryTheDead", [&] { e.db.Exec("DELETE FROM Beast WHERE Attack = 0"); });

    Rows characters;
    e.Trap("BurryTheDead", [&] {
        characters = e.db.Query(
            "SELECT CharacterKey, Type FROM Character WHERE Health > ? ORDER BY CharacterKey", e.MaxWounds);
    });
    for (const auto& character : characters) {
        ExecEach(e,
                 {"DELETE FROM CharacterOrder WHERE CharacterKey = ?",
                  "DELETE FROM Report WHERE TroopKey = ? AND TroopType = 1",
                  "DELETE FROM Sighting WHERE TargetKey = ? AND TargetType = 1",
                  "DELETE FROM Character WHERE CharacterKey = ?"},
                 character.Int("CharacterKey"));
    }

    Rows units;
    e.Trap("BurryTheDead", [&] {
        units = e.db.Query("SELECT UnitKey, TroopType FROM Unit WHERE Number = 0 ORDER BY UnitKey");
    });
    for (const auto& unit : units) {
        const bool militia = unit.Int("TroopType") == trooptype::kMilitia;
        ExecEach(e,
                 {"DELETE FROM UnitOrder WHERE UnitKey = ?",
                  "DELETE FROM Report WHERE TroopKey = ? AND TroopType = 0",
                  "DELETE FROM Sighting WHERE TargetKey = ? AND TargetType = 0",
                  militia ? "UPDATE Zone SET MilitiaKey = -5 WHERE MilitiaKey = ?"
                          : "UPDATE Zone SET UnitKey = -5 WHERE UnitKey = ?",
                  "UPDATE Unit SET MoveMode = 0 WHERE AttachedTo = ?",
                  "UPDATE Unit SET AttachedTo = 0 WHERE AttachedTo = ?",
                  "UPDATE Character SET MoveMode = 0 WHERE AttachedTo = ?",
                  "UPDATE Character SET AttachedTo = 0 WHERE AttachedTo = ?",
                  "DELETE FROM Unit WHERE UnitKey = ?"},
                 unit.Int("UnitKey"));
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
