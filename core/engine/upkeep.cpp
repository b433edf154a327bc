// The upkeep that opens a turn. The dead are removed one turn late, so that their owners have received
// the reports of the turn in which they fell.
#include "core/engine/upkeep.h"

#include <initializer_list>

#include "core/database/code_tables.h"
#include "core/engine/engine.h"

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

    ForEachRow(
        e, "BurryTheDead", "SELECT CharacterKey, Type FROM Character WHERE Health > ? ORDER BY CharacterKey",
        [&](const Row& character) {
            ExecEach(e,
                     {"DELETE FROM CharacterOrder WHERE CharacterKey = ?",
                      "DELETE FROM Report WHERE TroopKey = ? AND TroopType = 1",
                      "DELETE FROM Sighting WHERE TargetKey = ? AND TargetType = 1",
                      "DELETE FROM Character WHERE CharacterKey = ?"},
                     character.Int("CharacterKey"));
        },
        e.MaxWounds);

    ForEachRow(e, "BurryTheDead", "SELECT UnitKey, TroopType FROM Unit WHERE Number = 0 ORDER BY UnitKey",
               [&](const Row& unit) {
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
               });
}

void CheckForCheating(Engine& e) {
    ForEachRow(
        e, "CheckForCheating",
        "SELECT KingdomKey, Gold, Name, Development, Power FROM Kingdom ORDER BY KingdomKey",
        [&](const Row& kingdom) {
            int64_t key = kingdom.Int("KingdomKey");
            double spent =
                e.db.Scalar("SELECT SUM(Influence) FROM Influence WHERE KingdomKey = ?", key).AsDouble();
            if (kingdom.Dbl("Gold") < spent) {
                e.db.Exec("DELETE FROM Influence WHERE KingdomKey = ?", key);
                e.GameMasterReport +=
                    kingdom.Text("Name") + " attempted to spend more gold than it had." + kCrLf;
            }
            int64_t development = kingdom.Int("Development");
            int areas = 0;
            for (int bit : {development::kGovernment, development::kMilitary, development::kEconomy,
                            development::kReligion}) {
                if (development & bit) ++areas;
            }
            if (areas * 10000.0 > kingdom.Dbl("Power")) {
                e.db.Exec("UPDATE Kingdom SET Development = 0 WHERE KingdomKey = ?", key);
                e.GameMasterReport +=
                    kingdom.Text("Name") + " attempted to develop more than it has power to do so." + kCrLf;
            }
        });
}

}  // namespace skar
