// Battles. Every hex where blocked units stand at the end of the encounter phase sees one battle, in
// which each kingdom present is a side. A side's strength comes from its units' numbers and attack, the
// heroes riding with them (or against them), the ground, the mix of troop kinds, the number of units and
// two dice; it is dealt out as damage to the sides it is hostile to. Each unit then loses troops in
// proportion to the damage its side took and to its own defence. Every unit and hero present receives
// the full account of the battle, and every side sees its enemies.
#include "core/engine/battles.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/preferences.h"
#include "core/engine/detection.h"
#include "core/engine/engine.h"
#include "core/rules/lookups.h"

namespace skar {

namespace {

constexpr const char* kProc = "ResolveBattle";

struct BattleHex {
    int16_t x;
    int16_t y;
};

struct Side {
    int32_t KingdomKey = 0;
    double Strength = 0;
    int16_t UnitCount = 0;
    int16_t TypeMask = 0;
    int16_t HostilitySum = 0;
    double Damage = 0;
};

int16_t Military(Engine& e, int32_t kingdomKey) {
    return DevelopmentLevel(e.db, kingdomKey, development::kMilitary);
}

bool HasRoad(Engine& e, int16_t x, int16_t y) {
    return e.m_oMap.OnMap(x, y) && e.m_oMap.Road(x, y) != 0;
}

// "Name (Number Race TroopType)", the way a unit appears in the battle report.
std::string UnitLine(Engine& e, const Row& unit) {
    return std::string(kCrLf) + "        " + unit.Text("Name") + " (" + std::to_string(unit.Int("Number")) +
           " " + RaceNameOrEmpty(e.db, unit.Int32("RaceKey")) + " " + TroopTypeName(unit.Int16("TroopType")) +
           ")";
}

std::string KingdomLine(Engine& e, int32_t kingdomKey) {
    return std::string(kCrLf) + "    " + KingdomName(e.db, kingdomKey);
}

// How much a hero riding with a unit multiplies the unit's strength: a friend lifts it, an enemy hero in
// its ranks misleads it.
double RiderFactor(int16_t type, bool battleMagic, bool enemy, int16_t troopType) {
    switch (type) {
        case charactertype::kWarrior:
            return enemy ? 0.7 : 2.0;
        case charactertype::kLeader:
            return enemy ? 0.6 : 1.5;
        case charactertype::kMage:
            if (battleMagic) return enemy ? 0.4 : 3.0;
            return enemy ? 0.8 : 1.3;
        case charactertype::kRanger:
            if (!enemy) return 1.4;
            return troopType == trooptype::kMilitia ? 0.4 : 0.2;
        default:
            return 1.0;
    }
}

// Troops dug in lose fewer.
double EntrenchFactor(int16_t troopType) {
    switch (troopType) {
        case trooptype::kMilitia:
            return 0.9;
        case trooptype::kFoot:
            return 0.5;
        case trooptype::kMounted:
            return 0.8;
        case trooptype::kSeaGoing:
            return 0.7;
        case trooptype::kAirborn:
            return 0.8;
        default:
            return 1.0;
    }
}

// A side fielding several kinds of troops fights better; militia and foot troops are one kind.
double KindsFactor(int16_t typeMask) {
    int kinds = 0;
    for (int t = trooptype::kFoot; t <= trooptype::kAirborn; ++t)
        if (typeMask & (1 << t)) ++kinds;
    if ((typeMask & (1 << trooptype::kMilitia)) && !(typeMask & (1 << trooptype::kFoot))) ++kinds;
    switch (kinds) {
        case 2:
            return 1.2;
        case 3:
            return 1.5;
        case 4:
            return 2.0;
        default:
            return 1.0;
    }
}

// The fortune of the day: two dice of 0 to 6, a low sum is good.
double DiceFactor(int sum) {
    static constexpr double kFactor[] = {1.3, 1.25, 1.2, 1.1, 1.05, 1.0, 0.95, 0.9, 0.8, 0.75};
    if (sum < 0) sum = 0;
    return sum <= 9 ? kFactor[sum] : 0.7;
}

// Both are in key order, so that draws and report lines come out the same way every time.
constexpr const char* kBlockedOnHex =
    "SELECT * FROM Unit  WHERE X = ? AND Y = ? AND Blocked = TRUE  AND Number > 0 ORDER BY KingdomKey, "
    "UnitKey";
constexpr const char* kAllBlockedOnHex =
    "SELECT * FROM Unit  WHERE X = ? AND Y = ? AND Blocked = TRUE  ORDER BY KingdomKey, UnitKey";

// One battle: its hex, what the whole battle reads once, its sides and the account it writes.
struct Battle {
    int16_t x = 0;
    int16_t y = 0;
    double rate = 1.0;  // the casualty rate, as a fraction
    int16_t terrain = 0;
    bool road = false;
    std::string report;       // the account that every unit and hero present receives
    std::vector<Side> sides;  // one per kingdom present, in ascending key order
};

// Step 1: the casualty rate, the ground and the opening line of the account.
Battle SetUpBattle(Engine& e, int16_t x, int16_t y) {
    Battle b;
    b.x = x;
    b.y = y;
    e.Trap(kProc, [&] { b.rate = GetGameOption(e.session, pref::kCasualtyRate).AsDouble() / 100.0; });
    e.Trap(kProc, [&] {
        auto location = e.db.QueryRow("SELECT Terrain FROM Location WHERE X = ? AND Y = ?", x, y);
        if (!location) ThrowFault(fault::kNoCurrentRecord);
        b.terrain = location->Int16("Terrain");
    });
    b.road = HasRoad(e, x, y);
    b.report = GetDay(e) + ": combat initiated.";
    return b;
}

// How much the heroes riding with a unit, its jinx and the ground multiply its strength. Friendly heroes
// are named in the account; enemies in its ranks are told that they misled it.
double StrengthFactor(Engine& e, Battle& b, const Row& unit, int32_t kingdom) {
    const auto troopType = unit.Int16("TroopType");
    double m = 1.0;
    Rows riders =
        e.db.Query("SELECT * FROM Character WHERE AttachedTo = ? AND Health <= ? ORDER BY CharacterKey",
                   unit.Int32("UnitKey"), e.MaxWounds);
    for (const auto& c : riders) {
        const auto type = c.Int16("Type");
        const bool battleMagic = (c.Int("Spell") & spellbit::kBattleMagic) != 0;
        const bool enemy =
            e.m_oEncounter.EncounterReaction(c.Int32("KingdomKey"), kingdom) >= reaction::kEnemies;
        m *= RiderFactor(type, battleMagic, enemy, troopType);
        if (enemy) {
            WriteReport(e, troop::kCharacter, c.Int32("CharacterKey"),
                        "Whilst involved in the battle I was able to misguide the enemy troops.");
        } else {
            b.report += std::string(kCrLf) + "            " + c.Text("Name");
        }
    }
    if (unit.Bool("Jinx")) m *= 0.5;
    if (e.HomeTerrain(b.terrain, unit.Int32("RaceKey")))
        m *= 1.5;
    else if (!b.road)
        m *= TerrainCombatFactor(b.terrain, troopType, combatfactor::kStrength);
    return std::clamp(m, 0.2, 5.0);
}

// Step 2: a side for every kingdom present, and each unit's strength added to its side's.
void MusterSides(Engine& e, Battle& b) {
    Rows units = e.db.Query(kBlockedOnHex, b.x, b.y);
    for (const auto& unit : units) {
        e.Trap(kProc, [&] {
            const int32_t kingdom = unit.Int32("KingdomKey");
            const auto troopType = unit.Int16("TroopType");
            if (b.sides.empty() || b.sides.back().KingdomKey != kingdom) {
                b.sides.push_back(Side{kingdom});
                b.report += KingdomLine(e, kingdom);
            }
            b.report += UnitLine(e, unit);
            const double m = StrengthFactor(e, b, unit, kingdom);

            Side& side = b.sides.back();
            side.Strength += m * (unit.Dbl("Attack") + 2.0 * Military(e, kingdom)) * unit.Dbl("Number");
            side.UnitCount += 1;
            if (troopType >= 0 && troopType < 15) side.TypeMask |= static_cast<int16_t>(1 << troopType);
        });
    }
}

// Step 3: the mix of troop kinds, the number of units and the dice.
void ApplySideModifiers(Engine& e, Battle& b) {
    for (auto& side : b.sides) {
        e.Trap(kProc, [&] {
            side.Strength *= KindsFactor(side.TypeMask);
            side.Strength *= 1.0 + (std::min<int>(side.UnitCount, 5) - 1) / 10.0;
            const double d1 = RoundHalfEven(e.Rnd() * 6);
            const double d2 = RoundHalfEven(e.Rnd() * 6);
            side.Strength *= DiceFactor(static_cast<int>(d1 + d2));
        });
    }
}

// Step 4: with two sides each takes the other's whole strength; with more, a side splits its strength among
// those it is hostile to, the more hated taking the larger share.
void DealDamage(Engine& e, std::vector<Side>& sides) {
    if (sides.size() == 2) {
        sides[0].Damage = sides[1].Strength;
        sides[1].Damage = sides[0].Strength;
        return;
    }
    if (sides.size() < 3) return;
    auto stance = [&](const Side& s, const Side& t) {
        return e.m_oEncounter.EncounterReaction(s.KingdomKey, t.KingdomKey);
    };
    for (auto& s : sides) {
        for (const auto& t : sides)
            if (stance(s, t) > reaction::kNeutral) s.HostilitySum += stance(s, t);
    }
    for (const auto& s : sides) {
        for (auto& t : sides) {
            const int16_t st = stance(s, t);
            if (st > reaction::kNeutral) t.Damage += s.Strength * st / s.HostilitySum;
        }
    }
}

// How much its own heroes, digging in, the size of its side and the ground spare a unit of its losses.
double LossFactor(Engine& e, const Battle& b, const Side& side, const Row& unit) {
    const int32_t unitKey = unit.Int32("UnitKey");
    const int32_t kingdom = unit.Int32("KingdomKey");
    const auto troopType = unit.Int16("TroopType");
    auto hasOwn = [&](int16_t type) {
        return e.db
            .QueryRow(
                "SELECT * FROM Character WHERE KingdomKey = ? AND AttachedTo = ? AND Type = ? AND Health <= ? ORDER "
                "BY CharacterKey",
                kingdom, unitKey, type, e.MaxWounds)
            .has_value();
    };
    double m = hasOwn(charactertype::kLeader) ? 0.6 : 1.0;
    if (hasOwn(charactertype::kRanger)) m *= 0.5;
    auto mage = e.db.QueryRow(
        "SELECT * FROM Character WHERE KingdomKey = ? AND AttachedTo = ? AND Type = ? AND Health <= ? AND Spell > 0 "
        "ORDER BY CharacterKey",
        kingdom, unitKey, charactertype::kMage, e.MaxWounds);
    if (mage && (mage->Int("Spell") & spellbit::kBattleMagic)) m *= 0.5;

    if (unit.Int("Order1") == unitorder::kEntrench || unit.Int("Order2") == unitorder::kEntrench)
        m *= EntrenchFactor(troopType);
    m *= std::pow(0.95, side.UnitCount - 1);
    if (e.HomeTerrain(b.terrain, unit.Int32("RaceKey")))
        m *= 0.8;
    else if (!b.road)
        m *= TerrainCombatFactor(b.terrain, troopType, combatfactor::kLosses);
    return std::max(m, 0.2);
}

// Step 6: every unit loses men in proportion to the damage its side took and to its own defence; the
// survivors, even when none are left, harden.
void TakeLosses(Engine& e, const Battle& b) {
    const char* where = " WHERE X = ? AND Y = ? AND Blocked = TRUE  And KingdomKey  = ? AND Number > 0";
    for (const auto& side : b.sides) {
        int64_t n = 0;
        if (!e.Trap(kProc, [&] {
                n = e.db.Scalar(std::string("SELECT COUNT(*) FROM Unit ") + where, b.x, b.y, side.KingdomKey)
                        .AsInt();
            }))
            continue;
        ForEachRow(
            e, kProc, std::string("SELECT * FROM Unit ") + where + " ORDER BY UnitKey",
            [&](const Row& unit) {
                const int32_t unitKey = unit.Int32("UnitKey");
                const double m = LossFactor(e, b, side, unit);
                const double resistance =
                    (unit.Dbl("Defence") + 2.0 * Military(e, unit.Int32("KingdomKey"))) *
                    static_cast<double>(n);
                const int32_t number =
                    RoundToInt32(unit.Dbl("Number") - Divide(b.rate * m * side.Damage, resistance));
                if (number < 0) {
                    e.db.Exec("UPDATE Unit SET Number = 0 WHERE UnitKey = ?", unitKey);
                } else {
                    e.db.Exec(
                        "UPDATE Unit SET Number = ?, Attack = Attack + 2, Defence = Defence + 2 WHERE UnitKey = ?",
                        number, unitKey);
                }
            },
            b.x, b.y, side.KingdomKey);
    }
}

// Step 7: the field after the battle, the fallen included, added to the account; the units it lists.
Rows ListTheField(Engine& e, Battle& b) {
    Rows after;
    e.Trap(kProc, [&] {
        after = e.db.Query(kAllBlockedOnHex, b.x, b.y);
        bool first = true;
        int32_t previous = 0;
        for (const auto& unit : after) {
            const int32_t kingdom = unit.Int32("KingdomKey");
            if (first || kingdom != previous) b.report += KingdomLine(e, kingdom);
            first = false;
            previous = kingdom;
            b.report += UnitLine(e, unit);
        }
    });
    return after;
}

// Step 8: everyone present hears the account; heroes may be wounded, more likely when their unit fell.
void TellAndWound(Engine& e, const Battle& b, const Rows& after) {
    for (const auto& unit : after) {
        e.Trap(kProc, [&] {
            const int32_t unitKey = unit.Int32("UnitKey");
            const int64_t number = unit.Int("Number");
            ForEachRow(
                e, kProc,
                "SELECT CharacterKey, Health FROM Character WHERE AttachedTo = ? AND Health <= ? ORDER BY CharacterKey",
                [&](const Row& c) {
                    const int32_t key = c.Int32("CharacterKey");
                    WriteReport(e, troop::kCharacter, key, b.report);
                    const double r1 = e.Rnd();
                    const double r2 = e.Rnd();
                    if ((r1 * 100 < 60 && number == 0) || (r2 * 100 < 20 && number > 0)) {
                        const int64_t health = c.Int("Health") + 1;
                        e.db.Exec("UPDATE Character SET Health = ? WHERE CharacterKey = ?", health, key);
                        // The words of a mortal wound follow the standard three wounds, whatever the game's
                        // limit.
                        WriteReport(
                            e, troop::kCharacter, key,
                            health > 3
                                ? "I have been mortally wounded in the battle, I don't think I will make it."
                                : "I have been wounded in the battle.");
                    }
                },
                unitKey, e.MaxWounds);
            WriteReport(e, troop::kUnit, unitKey, b.report);
        });
    }
}

// Step 9: every side sees the units of the others and the heroes riding with them.
void SightTheOthers(Engine& e, const Battle& b) {
    for (const auto& side : b.sides) {
        ForEachRow(
            e, kProc, "SELECT * FROM Unit  WHERE X = ? AND Y = ? AND Blocked = TRUE  ORDER BY UnitKey",
            [&](const Row& unit) {
                const int32_t unitKey = unit.Int32("UnitKey");
                if (unit.Int32("KingdomKey") != side.KingdomKey)
                    RecordSighting(e, target::kUnit, unitKey, side.KingdomKey, b.x, b.y);
                ForEachRow(
                    e, kProc,
                    "SELECT CharacterKey FROM Character WHERE AttachedTo = ? AND KingdomKey <> ? ORDER BY CharacterKey",
                    [&](const Row& c) {
                        RecordSighting(e, target::kCharacter, c.Int32("CharacterKey"), side.KingdomKey, b.x,
                                       b.y);
                    },
                    unitKey, side.KingdomKey);
            },
            b.x, b.y);
    }
}

void ResolveBattle(Engine& e, const std::vector<BattleHex>& battles, int16_t battleIndex) {
    e.Trap(kProc, [&] {
        const BattleHex& hex = battles.at(static_cast<size_t>(battleIndex));
        Battle b = SetUpBattle(e, hex.x, hex.y);
        ++e.tally.battles;
        MusterSides(e, b);
        ApplySideModifiers(e, b);
        e.Trap(kProc, [&] { DealDamage(e, b.sides); });
        b.report += std::string(kCrLf) + "After the battle";
        TakeLosses(e, b);
        Rows after = ListTheField(e, b);
        TellAndWound(e, b, after);
        SightTheOthers(e, b);
    });
}

}  // namespace

void CombatPhase(Engine& e) {
    e.Trap("CombatPhase", [&] {
        if (!EndOfDay(e)) return;
        std::vector<BattleHex> battles;
        Rows units = e.db.Query("SELECT X, Y FROM Unit WHERE Blocked = TRUE AND Number > 0 ORDER BY X, Y ");
        for (const auto& unit : units) {
            e.Trap("CombatPhase", [&] {
                const auto x = unit.Int16("X");
                const auto y = unit.Int16("Y");
                if (battles.empty() || battles.back().x != x || battles.back().y != y)
                    battles.push_back({x, y});
            });
        }
        for (size_t i = 0; i < battles.size(); ++i)
            ResolveBattle(e, battles, static_cast<int16_t>(i));
    });
}

}  // namespace skar
