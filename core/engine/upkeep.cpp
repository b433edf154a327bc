// The upkeep that opens a turn. The dead are removed one turn late, so that their owners have received
// the reports of the turn in which they fell.
#include "core/engine/upkeep.h"

#include <initializer_list>
#include <vector>

#include "core/database/code_tables.h"
#include "core/engine/engine.h"
#include "core/rules/spending.h"

namespace skar {

namespace {

// One statement of a removal with its bound parameters, kept together so that ExecEach can run
// each under its own trap.
struct Statement {
    const char* sql;
    std::vector<Value> params;
};

// Runs the statements of one removal one by one under the procedure's trap: one that fails does not keep
// the others from their work.
void ExecEach(Engine& e, std::initializer_list<Statement> statements) {
    // Each statement gets its own Trap call. If, for example, the Report delete fails, the
    // Sighting and Character deletes of the same troop still run, in list order.
    for (const auto& statement : statements)
        e.Trap("BurryTheDead", [&] { e.db.ExecValues(statement.sql, statement.params); });
}

}  // namespace

// Beasts with Attack 0 are removed. Their sightings go first, because that subquery finds them
// through the Beast rows that the next delete removes.
void BurryTheDead(Engine& e) {
    e.Trap("BurryTheDead", [&] {
        e.db.Exec(
            "DELETE FROM Sighting WHERE TargetType = ? AND TargetKey IN (SELECT BeastKey FROM Beast WHERE Attack = 0)",
            target::kBeast);
    });
    e.Trap("BurryTheDead", [&] { e.db.Exec("DELETE FROM Beast WHERE Attack = 0"); });

    // Characters whose Health exceeds e.MaxWounds count as dead; that bound value is passed after
    // the callback. For each one, its orders, reports and sightings are deleted before the
    // Character row itself, in key order.
    ForEachRow(
        e, "BurryTheDead", "SELECT CharacterKey, Type FROM Character WHERE Health > ? ORDER BY CharacterKey",
        [&](const Row& character) {
            const Value key = character["CharacterKey"];
            ExecEach(
                e,
                {{"DELETE FROM CharacterOrder WHERE CharacterKey = ?", {key}},
                 {"DELETE FROM Report WHERE TroopKey = ? AND TroopType = ?", {key, troop::kCharacter}},
                 {"DELETE FROM Sighting WHERE TargetKey = ? AND TargetType = ?", {key, target::kCharacter}},
                 {"DELETE FROM Character WHERE CharacterKey = ?", {key}}});
        },
        e.MaxWounds);

    // Units with Number 0 are removed with everything that refers to them. Each step runs even if
    // an earlier one failed.
    ForEachRow(e, "BurryTheDead", "SELECT UnitKey, TroopType FROM Unit WHERE Number = 0 ORDER BY UnitKey",
               [&](const Row& unit) {
                   const Value key = unit["UnitKey"];
                   // A militia is kept in a different Zone column than a garrison, so this picks
                   // which column has its key replaced by kGarrisonDestroyed.
                   const bool militia = unit.Int("TroopType") == trooptype::kMilitia;
                   ExecEach(
                       e,
                       {{"DELETE FROM UnitOrder WHERE UnitKey = ?", {key}},
                        {"DELETE FROM Report WHERE TroopKey = ? AND TroopType = ?", {key, troop::kUnit}},
                        {"DELETE FROM Sighting WHERE TargetKey = ? AND TargetType = ?", {key, target::kUnit}},
                        // The zone waits a few productions before it raises another.
                        {militia ? "UPDATE Zone SET MilitiaKey = ? WHERE MilitiaKey = ?"
                                 : "UPDATE Zone SET UnitKey = ? WHERE UnitKey = ?",
                         {kGarrisonDestroyed, key}},
                        // What it carried is free, where it stands.
                        {"UPDATE Unit SET MoveMode = ? WHERE AttachedTo = ?", {movemode::kFull, key}},
                        {"UPDATE Unit SET AttachedTo = 0 WHERE AttachedTo = ?", {key}},
                        {"UPDATE Character SET MoveMode = ? WHERE AttachedTo = ?", {movemode::kFull, key}},
                        {"UPDATE Character SET AttachedTo = 0 WHERE AttachedTo = ?", {key}},
                        {"DELETE FROM Unit WHERE UnitKey = ?", {key}}});
               });
}

// The two checks are independent for each kingdom, so one kingdom can lose both its influence and
// its development and get two report lines. Overspent influence is not trimmed: every Influence
// row of the kingdom is deleted.
void CheckForCheating(Engine& e) {
    ForEachRow(e, "CheckForCheating",
               "SELECT KingdomKey, Gold, Name, Development, Power FROM Kingdom ORDER BY KingdomKey",
               [&](const Row& kingdom) {
                   int32_t key = kingdom.Int32("KingdomKey");
                   if (InfluenceBeyondGold(kingdom.Int("Gold"), InfluenceSpent(e.db, key))) {
                       e.db.Exec("DELETE FROM Influence WHERE KingdomKey = ?", key);
                       e.gameMasterReport +=
                           kingdom.Text("Name") + " attempted to spend more gold than it had." + kCrLf;
                   }
                   if (DevelopmentBeyondPower(kingdom.Int("Development"), kingdom.Int("Power"))) {
                       e.db.Exec("UPDATE Kingdom SET Development = 0 WHERE KingdomKey = ?", key);
                       e.gameMasterReport += kingdom.Text("Name") +
                                             " attempted to develop more than it has power to do so." + kCrLf;
                   }
               });
}

}  // namespace skar
