// Production at the end of a turn: the zones' peoples grow or shrink, troops are reinforced and raised,
// characters volunteer, the kingdoms earn gold and power, and mages draw mana from their kingdom's power.
// Development, which the kingdoms paid for, is raised last.
#include "core/engine/production.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/common/number_text.h"
#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/database/preferences.h"
#include "core/engine/engine.h"
#include "core/engine/recruitment.h"
#include "core/rules/movement_rules.h"
#include "core/rules/spending.h"
#include "core/rules/zones.h"

namespace skar {

namespace {

// The type of a volunteer from a draw scaled to 0..7: a mage is rare, rangers are common.
int16_t VolunteerType(int64_t t2) {
    if (t2 == 0) return charactertype::kMage;
    if (t2 <= 2) return charactertype::kWarrior;
    if (t2 <= 4) return charactertype::kLeader;
    return charactertype::kRanger;
}

// Whether any race of the alignment (or a neutral one) lives in a terrain class that a volunteer's draw can
// name (anywhere, none, or one of the classes). Without one the search for a volunteer's race could never
// end.
bool AnyVolunteerRace(Db& db, int64_t alignment) {
    const int16_t lowest = terrainclass::kAnywhere, highest = terrainclass::kCity;
    return db.Scalar(
                 "SELECT COUNT(*) FROM Race WHERE (Alignment = ? OR Alignment = ?) AND (Terrain BETWEEN ? AND ? "
                 "OR Habitat1 BETWEEN ? AND ? OR Habitat2 BETWEEN ? AND ?)",
                 alignment, alignment::kNeutral, lowest, highest, lowest, highest, lowest, highest)
               .AsInt() > 0;
}

bool OnTheMap(const Engine& e, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x <= e.session.MapMaxX() && y <= e.session.MapMaxY();
}

// The chance in percent, at each try, that a character volunteers at the kingdom's court: cities, towns,
// power for the age of the game, and piety draw them.
double VolunteerChance(Engine& e, const Row& kingdom) {
    int64_t key = kingdom.Int("KingdomKey");
    double cities =
        e.db.Scalar("SELECT COUNT(*) FROM Location WHERE KingdomKey = ? AND Terrain = ?", key, terrain::kCity)
            .AsDouble();
    double towns = e.db.Scalar("SELECT COUNT(*) FROM Location WHERE KingdomKey = ? AND Building = ?", key,
                               building::kTown)
                       .AsDouble();
    return cities + towns / 10 + Divide(kingdom.Dbl("Power"), 500.0 * e.CurrentTurn) +
           kingdom.Dbl("Religion") / 50;
}

// A new character at the court, of a race of the kingdom's alignment (or a neutral one).
void AddVolunteer(Engine& e, const Row& kingdom) {
    int32_t key = kingdom.Int32("KingdomKey");
    auto alignment = kingdom.Int16("Alignment");
    if (!AnyVolunteerRace(e.db, alignment)) return;
    int32_t race = 0;
    while (race == 0) {
        auto terrainClass = static_cast<int16_t>(RoundHalfEven(e.Rnd() * 10 - 1));
        race = ChooseRace(e.db, e.random, alignment, terrainClass);
    }
    int16_t type = VolunteerType(static_cast<int64_t>(RoundHalfEven(e.Rnd() * 7)));
    int16_t movement = CharacterMovementRate(e.db, type, race, CharacterBases::Production);

    int32_t characterKey = NextKey(e.db, keytype::kCharacter);
    e.db.Exec(
        "INSERT INTO Character (CharacterKey, Name, KingdomKey, RaceKey, Type, Movement, Health, Mana, Fly, X, Y, "
        "MoveMode, AttachedTo, Order1, Order2, Condition1, Condition2, StandingOrder1, StandingOrder2, "
        "StandingCondition1, StandingCondition2, Spell) VALUES (?, ?, ?, ?, ?, ?, 0, 0, FALSE, ?, ?, ?, 0, 0, 0, 0, "
        "0, 0, 0, 0, 0, 0)",
        characterKey, "(New Character)", key, race, type, movement, kingdom.Int("ThroneX"),
        kingdom.Int("ThroneY"), movemode::kFull);
    WriteSystemReport(e, key, "A new character has volunteered for action at your court.");
}

}  // namespace

void DoProduction(Engine& e) {
    e.Trap("DoProduction", [&] {
        DoProductionPopulation(e);
        DoProductionUnitReinforce(e);
        DoProductionUnitActivate(e);
        DoProductionMilitiaActivate(e);
        DoProductionCharacter(e);
        DoProductionGeneral(e);
        DoProductionCharacterReinforce(e);
    });
}

void DoProductionPopulation(Engine& e) {
    // A ruler's influence lets the people of its own alignment thrive; a strong challenger thins them out.
    // Neutral rulers count on both sides.
    struct RuledZones {
        const char* sql;
        int16_t alignment;  // the rulers of this alignment, and neutral ones
    };
    static constexpr RuledZones kRuled[] = {
        {"UPDATE Zone SET PopulationGood = bround(PopulationGood * 1.01) WHERE InfluenceOwner > 60 AND KingdomKey IN "
         "(SELECT KingdomKey FROM Kingdom WHERE Alignment = ? OR Alignment = ?)",
         alignment::kGood},
        {"UPDATE Zone SET PopulationGood = bround(PopulationGood * 0.99) WHERE InfluenceChallenger > 60 AND KingdomKey "
         "IN (SELECT KingdomKey FROM Kingdom WHERE Alignment = ? OR Alignment = ?)",
         alignment::kEvil},
        {"UPDATE Zone SET PopulationEvil = bround(PopulationEvil * 1.01) WHERE InfluenceOwner > 60 AND KingdomKey IN "
         "(SELECT KingdomKey FROM Kingdom WHERE Alignment = ? OR Alignment = ?)",
         alignment::kEvil},
        {"UPDATE Zone SET PopulationEvil = bround(PopulationEvil * 0.99) WHERE InfluenceChallenger > 60 AND KingdomKey "
         "IN (SELECT KingdomKey FROM Kingdom WHERE Alignment = ? OR Alignment = ?)",
         alignment::kGood},
    };
    for (const auto& ruled : kRuled)
        e.Trap("DoProductionPopulation", [&] { e.db.Exec(ruled.sql, ruled.alignment, alignment::kNeutral); });
    // In lands without a ruler the majority grows at the minority's cost.
    static constexpr const char* kUnruled[] = {
        "UPDATE Zone SET PopulationGood = bround(PopulationGood * 1.01) WHERE KingdomKey < 1 AND PopulationEvil < "
        "PopulationGood",
        "UPDATE Zone SET PopulationEvil = bround(PopulationEvil * 1.01) WHERE KingdomKey < 1 AND PopulationEvil > "
        "PopulationGood",
        "UPDATE Zone SET PopulationGood = bround(PopulationGood * 0.99) WHERE KingdomKey < 1 AND PopulationEvil > "
        "PopulationGood",
        "UPDATE Zone SET PopulationEvil = bround(PopulationEvil * 0.99) WHERE KingdomKey < 1 AND PopulationEvil < "
        "PopulationGood",
    };
    for (const char* sql : kUnruled)
        e.Trap("DoProductionPopulation", [&] { e.db.Exec(sql); });
}

void DoProductionCharacter(Engine& e) {
    int32_t tries = 0;
    if (!e.Trap("DoProductionCharacter",
                [&] { tries = GetGameOption(e.session, pref::kRecruitAttempts).AsInt(); }))
        return;
    ForEachRow(e, "DoProductionCharacter", "SELECT * FROM Kingdom ORDER BY KingdomKey",
               [&](const Row& kingdom) {
                   // Volunteers come to the court; a kingdom without a capital on the map has none to come
                   // to.
                   if (!OnTheMap(e, kingdom.Int("ThroneX"), kingdom.Int("ThroneY"))) return;
                   double chance = VolunteerChance(e, kingdom);
                   bool volunteered = false;
                   for (int32_t i = 0; i < tries && !volunteered; ++i)
                       volunteered = chance > e.Rnd() * 100;
                   if (volunteered) AddVolunteer(e, kingdom);
               });
}

void DoProductionGeneral(Engine& e) {
    ForEachRow(
        e, "DoProductionGeneral", "SELECT KingdomKey, Gold, Power, Economy FROM Kingdom ORDER BY KingdomKey",
        [&](const Row& kingdom) {
            int32_t key = kingdom.Int32("KingdomKey");
            auto count = [&](const char* sql, auto... code) {
                return e.db.Scalar(sql, key, code...).AsDouble();
            };
            double revenue = 20 * count("SELECT COUNT(*) FROM Zone WHERE KingdomKey = ?") +
                             count("SELECT COUNT(*) FROM Location WHERE KingdomKey = ?") +
                             500 * count("SELECT COUNT(*) FROM Location WHERE KingdomKey = ? AND Terrain = ?",
                                         terrain::kCity) +
                             50 * count("SELECT COUNT(*) FROM Location WHERE KingdomKey = ? AND Building = ?",
                                        building::kTown);

            // Beasts roaming the land cost between half and one and a half times 200 gold each, but
            // never more than half the gross revenue.
            double losses = 200 * count("SELECT COUNT(*) FROM Beast WHERE CurrentKingdom = ?");
            losses = RoundHalfEven(losses * (e.Rnd() * 100 / 100 + 0.5));
            if (losses > revenue / 2) losses = RoundHalfEven(revenue / 2);
            revenue -= losses;

            double income = revenue * (1 + kingdom.Dbl("Economy") / 10);
            int32_t gold = RoundToInt32(kingdom.Dbl("Gold") * 1.02 + income);
            int32_t power = RoundToInt32(kingdom.Dbl("Power") + revenue);
            e.db.Exec("UPDATE Kingdom SET Gold = ?, Power = ? WHERE KingdomKey = ?", gold, power, key);

            WriteSystemReport(e, key,
                              "This weeks revenues amounted to " + FormatThousands(income) + " gold.");
            if (losses > 0)
                WriteSystemReport(e, key,
                                  "Beasts in the kingdom have caused losses amounting to " +
                                      FormatThousands(losses) + " gold.");
        });
}

void DoProductionCharacterReinforce(Engine& e) {
    ForEachRow(
        e, "DoProductionCharacterReinforce",
        "SELECT CharacterKey, KingdomKey, Mana FROM Character WHERE Type = ? ORDER BY CharacterKey",
        [&](const Row& mage) {
            // The kingdom is read afresh: every mage before this one may have drawn on its power.
            auto kingdom = e.db.QueryRow("SELECT KingdomKey, Power FROM Kingdom WHERE KingdomKey = ?",
                                         mage.Int("KingdomKey"));
            if (!kingdom) return;
            double ceiling = RoundHalfEven(kingdom->Dbl("Power") / 10);
            double mana = mage.Dbl("Mana");
            if (mana >= ceiling) return;
            double gain = RoundHalfEven((ceiling - mana) / 2);
            e.db.Exec("UPDATE Character SET Mana = ? WHERE CharacterKey = ?", RoundToInt32(mana + gain),
                      mage.Int("CharacterKey"));
            e.db.Exec("UPDATE Kingdom SET Power = ? WHERE KingdomKey = ?",
                      RoundToInt32(kingdom->Dbl("Power") - gain), kingdom->Int("KingdomKey"));
        },
        charactertype::kMage);
}

void DoDevelopment(Engine& e) {
    struct Area {
        int16_t bit;
        const char* column;
        const char* message;
    };
    static constexpr Area kAreas[] = {
        {development::kGovernment, "Government", "We have improved this kingdoms government."},
        {development::kMilitary, "Military", "We have improved this kingdoms military capability."},
        {development::kEconomy, "Economy", "We have improved this kingdoms economic capability."},
        {development::kReligion, "Religion", "We have improved this kingdoms piety."},
    };
    // No trap of its own: a failure ends the development and is logged by the turn driver. Power was
    // checked against the orders when the turn opened.
    Rows kingdoms = e.db.Query("SELECT * FROM Kingdom WHERE Development > 0 ORDER BY KingdomKey");
    for (const auto& kingdom : kingdoms) {
        int32_t key = kingdom.Int32("KingdomKey");
        int64_t ordered = kingdom.Int("Development");
        for (const auto& area : kAreas) {
            if ((ordered & area.bit) == 0 || kingdom.Int(area.column) >= kMaxDevelopmentLevel) continue;
            e.db.Exec(std::string("UPDATE Kingdom SET ") + area.column + " = " + area.column +
                          " + 1, Power = Power - ? WHERE KingdomKey = ?",
                      kDevelopmentCost, key);
            WriteSystemReport(e, key, area.message);
        }
        e.db.Exec("UPDATE Kingdom SET Development = 0 WHERE KingdomKey = ?", key);
    }
}

}  // namespace skar
