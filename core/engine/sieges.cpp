// Sieges and fallen capitals. A city ringed by land held against its owner starves: the fewer open
// neighbours it has, and the less they join up, the more of every garrison in it deserts or dies. When a
// capital is taken the court flees to another city with what it can carry, or the ruler flees the realm;
// the conqueror ransacks the palace and finds the loser's military reports.
#include "core/engine/sieges.h"

#include <array>
#include <optional>
#include <string>

#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/engine/detection.h"
#include "core/engine/encounters.h"
#include "core/engine/engine.h"

namespace skar {

namespace {

// The six neighbours of a hex, clockwise from the upper right. Odd rows sit half a hex to the right, so
// their upper and lower neighbours are at X and X + 1, those of even rows at X - 1 and X.
std::array<std::array<int16_t, 2>, 6> Ring(int16_t x, int16_t y) {
    const int16_t o = (y % 2 != 0) ? 1 : 0;
    return {{{static_cast<int16_t>(x + o), static_cast<int16_t>(y - 1)},
             {static_cast<int16_t>(x + 1), y},
             {static_cast<int16_t>(x + o), static_cast<int16_t>(y + 1)},
             {static_cast<int16_t>(x + o - 1), static_cast<int16_t>(y + 1)},
             {static_cast<int16_t>(x - 1), y},
             {static_cast<int16_t>(x + o - 1), static_cast<int16_t>(y - 1)}}};
}

// How open the ring is: a free neighbour between two hostile ones counts 1, beside one hostile 3, and
// between two free ones 9. Fully encircled is 0, wholly free 54.
int OpennessScore(const std::array<bool, 6>& hostile) {
    int score = 0;
    for (int i = 0; i < 6; ++i) {
        if (hostile[i]) continue;
        const bool before = hostile[(i + 5) % 6];
        const bool after = hostile[(i + 1) % 6];
        if (before && after)
            score += 1;
        else if (before || after)
            score += 3;
        else
            score += 9;
    }
    return score;
}

// The share of a garrison that holds out, or nothing when the city is open enough not to be besieged.
std::optional<double> SiegeFactor(int score) {
    if (score <= 0) return 0.5;
    if (score == 1) return 0.6;
    if (score == 2) return 0.7;
    if (score == 3) return 0.8;
    if (score <= 6) return 0.85;
    if (score == 7) return 0.9;
    if (score <= 12) return 0.95;
    return std::nullopt;
}

}  // namespace

void seige(Engine& e) {
    // Location has no key of its own: record order is the order the hexes were written.
    ForEachRow(
        e, "seige", "SELECT * FROM Location WHERE Terrain = ? ORDER BY rowid",
        [&](const Row& city) {
            if (city.Int("KingdomKey") > 0)
                laySeige(e, city.Int16("X"), city.Int16("Y"), city.Int32("KingdomKey"));
        },
        terrain::kCity);
}

void laySeige(Engine& e, int16_t x, int16_t y, int32_t kingdomKey) {
    e.Trap("laySeige", [&] {
        std::array<bool, 6> hostile{};
        const auto ring = Ring(x, y);
        for (size_t i = 0; i < ring.size(); ++i)
            hostile[i] = hexHostile(e, ring[i][0], ring[i][1], kingdomKey);

        const auto factor = SiegeFactor(OpennessScore(hostile));
        if (!factor) return;
        const double f = *factor;
        ++e.tally.sieges;

        ForEachRow(
            e, "laySeige", "SELECT * FROM Unit WHERE X = ? AND Y = ? AND Number > 0 ORDER BY UnitKey",
            [&](const Row& unit) {
                // Militia are at home and lose half as many.
                const double share = unit.Int("TroopType") == trooptype::kMilitia ? (1 + f) / 2 : f;
                e.db.Exec("UPDATE Unit SET Number = ? WHERE UnitKey = ?",
                          RoundToInt32(unit.Dbl("Number") * share), unit.Int("UnitKey"));
                WriteReport(
                    e, troop::kUnit, unit.Int32("UnitKey"),
                    "We are under seige. Supplies are short and morale is low, some of our number have deserted or fallen under the seige.");
            },
            x, y);
        WriteSystemReport(
            e, kingdomKey,
            "Our troops in the city at " + std::to_string(x) + "," + std::to_string(y) + " are under seige.");
    });
}

void CityFallen(Engine& e, int32_t kingdomKey, int32_t newKingdomKey, int16_t x, int16_t y) {
    e.Trap("CityFallen", [&] {
        auto loser = e.db.QueryRow("SELECT * FROM Kingdom WHERE KingdomKey = ?", kingdomKey);
        if (!loser) return;
        const double gold = loser->Dbl("Gold");
        const double power = loser->Dbl("Power");
        if (loser->Int("ThroneX") != x || loser->Int("ThroneY") != y) return;

        auto court = e.db.QueryRow(
            "SELECT * FROM Location WHERE KingdomKey = ? AND Terrain = ? AND NOT (X = ? AND Y = ?) ORDER BY "
            "rowid",
            kingdomKey, terrain::kCity, x, y);
        if (!court) {
            WriteSystemReport(
                e, kingdomKey,
                "Our capitol has fallen, we have lost all cities. Those around you blame you for this tragedy. Fearing for your life you flee the realm never to return. You have lost!");
        } else {
            e.db.Exec(
                "UPDATE Kingdom SET ThroneX = ?, ThroneY = ?, Power = ?, Gold = ?, Development = 0, "
                "Government = CASE WHEN Government > 0 THEN Government - 1 ELSE Government END, "
                "Military = CASE WHEN Military > 0 THEN Military - 1 ELSE Military END, "
                "Economy = CASE WHEN Economy > 0 THEN Economy - 1 ELSE Economy END, "
                "Religion = CASE WHEN Religion > 0 THEN Religion - 1 ELSE Religion END WHERE KingdomKey = ?",
                court->Int("X"), court->Int("Y"), RoundToInt32(power * 0.9), RoundToInt32(gold * 0.1),
                kingdomKey);
            WriteSystemReport(
                e, kingdomKey,
                "Our capitol has fallen, we have moved court. We managed to escape with some gold but this was a bad day in our history.");
        }

        auto conqueror = e.db.QueryRow("SELECT * FROM Kingdom WHERE KingdomKey = ?", newKingdomKey);
        if (!conqueror) return;
        e.db.Exec("UPDATE Kingdom SET Power = ?, Gold = ? WHERE KingdomKey = ?",
                  RoundToInt32(conqueror->Dbl("Power") + power * 0.1),
                  RoundToInt32(conqueror->Dbl("Gold") + gold * 0.9), newKingdomKey);
        WriteSystemReport(e, newKingdomKey,
                          "The enemy's capitol has fallen, we have ransacked the palace and recovered " +
                              std::to_string(RoundToInt32(gold * 0.9)) +
                              " gold. We have also discovered military reports.");

        // Whatever the loser spent on influence this turn is lost with the court.
        e.db.Exec("DELETE FROM Influence WHERE KingdomKey = ?", kingdomKey);

        // The captured reports show where every one of the loser's troops stands.
        ForEachRow(
            e, "CityFallen", "SELECT * FROM Unit WHERE KingdomKey = ? ORDER BY UnitKey",
            [&](const Row& unit) {
                RecordSighting(e, target::kUnit, unit.Int32("UnitKey"), newKingdomKey, unit.Int16("X"),
                               unit.Int16("Y"));
            },
            kingdomKey);
        ForEachRow(
            e, "CityFallen", "SELECT * FROM Character WHERE KingdomKey = ? ORDER BY CharacterKey",
            [&](const Row& character) {
                RecordSighting(e, target::kCharacter, character.Int32("CharacterKey"), newKingdomKey,
                               character.Int16("X"), character.Int16("Y"));
            },
            kingdomKey);
    });
}

}  // namespace skar
