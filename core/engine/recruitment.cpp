// Raising and reinforcing troops. Every man comes from a zone's people: a good kingdom draws on the good
// population, an evil one on the evil population, and a neutral one on both. Characters recruiting in a
// zone improve the odds, leaders most of all. A zone whose garrison or militia was destroyed waits a few
// productions (a negative key counting up to 0) before it can raise another.
#include "core/engine/recruitment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/engine/engine.h"
#include "core/engine/movement.h"
#include "core/rules/lookups.h"
#include "core/rules/movement_rules.h"
#include "core/rules/zones.h"

namespace skar {

namespace {

// The recruiters of a kingdom in a zone: characters with Recruit among their orders standing on one of
// the zone's hexes, whatever their health.
Rows RecruitingCharacters(Db& db, int64_t kingdomKey, int64_t zoneKey) {
    return db.Query(
        "SELECT CharacterKey, Type FROM Character WHERE KingdomKey = ? AND (Order1 = ? OR Order2 = ?) AND "
        "EXISTS (SELECT 1 FROM Location WHERE Location.ZoneKey = ? AND Location.X = Character.X AND "
        "Location.Y = Character.Y) ORDER BY CharacterKey",
        kingdomKey, characterorder::kRecruit, characterorder::kRecruit, zoneKey);
}

// The people a new troop is drawn from: the race and the number of men.
struct Levy {
    int64_t race = 0;
    double men = 0;
};

// Draws the levy for a kingdom of the given alignment from a zone at the given fraction of its people.
// A neutral kingdom takes either people with even odds. No levy for any other alignment.
std::optional<Levy> DrawLevy(Engine& e, int64_t kingdomAlignment, const Row& zone, double fraction) {
    auto good = [&] {
        return Levy{zone.Int("RaceKeyGood"), RoundHalfEven(fraction * zone.Dbl("PopulationGood"))};
    };
    auto evil = [&] {
        return Levy{zone.Int("RaceKeyEvil"), RoundHalfEven(fraction * zone.Dbl("PopulationEvil"))};
    };
    switch (kingdomAlignment) {
        case alignment::kGood:
            return good();
        case alignment::kEvil:
            return evil();
        case alignment::kNeutral:
            return e.Rnd() * 100 < 50 ? good() : evil();
        default:
            return std::nullopt;
    }
}

// The zone's people pay for the men raised: a neutral kingdom takes half from each side. A people smaller
// than its share is used up; it never counts below nobody.
void PayLevy(Db& db, int64_t kingdomAlignment, int64_t zoneKey, double men) {
    switch (kingdomAlignment) {
        case alignment::kGood:
            db.Exec("UPDATE Zone SET PopulationGood = MAX(bround(PopulationGood - ?), 0) WHERE ZoneKey = ?",
                    men, zoneKey);
            break;
        case alignment::kEvil:
            db.Exec("UPDATE Zone SET PopulationEvil = MAX(bround(PopulationEvil - ?), 0) WHERE ZoneKey = ?",
                    men, zoneKey);
            break;
        case alignment::kNeutral:
            db.Exec(
                "UPDATE Zone SET PopulationGood = MAX(bround(PopulationGood - ?), 0), PopulationEvil = "
                "MAX(bround(PopulationEvil - ?), 0) WHERE ZoneKey = ?",
                men / 2, men / 2, zoneKey);
            break;
        default:
            break;
    }
}

struct FightingValues {
    double attack = 1;
    double defence = 1;
};

FightingValues RaceFightingValues(Db& db, int64_t raceKey) {
    auto race = db.QueryRow("SELECT Attack, Defence FROM Race WHERE RaceKey = ?", raceKey);
    if (!race) return {};
    return {race->Dbl("Attack"), race->Dbl("Defence")};
}

// Fewer but stronger men for the costlier troop types.
struct TroopShape {
    double number;   // share of the men raised
    double attack;   // tenths of the race's attack
    double defence;  // tenths of the race's defence
};

TroopShape ShapeOf(int16_t troopType) {
    switch (troopType) {
        case trooptype::kMounted:
            return {1.0 / 2, 20, 15};
        case trooptype::kSeaGoing:
            return {1.0 / 10, 10, 100};
        case trooptype::kAirborn:
            return {1.0 / 5, 50, 100};
        default:
            return {1, 10, 10};
    }
}

// How many men a Recruit order for a given type raises against the automatic choice.
double RequestedTypeScale(int16_t troopType) {
    switch (troopType) {
        case trooptype::kFoot:
            return 1.5;
        case trooptype::kMounted:
            return 0.8;
        case trooptype::kSeaGoing:
            return 0.6;
        case trooptype::kAirborn:
            return 0.5;
        default:
            return 1;
    }
}

// Step 3: the recruiters' weight, 40 for a leader and 20 for anyone else; when they have one, the gold the
// kingdom put into the zone adds to it and is paid (its Influence row then goes).
double RecruitersWeight(Engine& e, int64_t kingdomKey, int64_t zoneKey) {
    double recruiters = 0;
    for (const auto& character : RecruitingCharacters(e.db, kingdomKey, zoneKey))
        recruiters += character.Int("Type") == charactertype::kLeader ? 40 : 20;
    if (recruiters < 1) return recruiters;
    auto influence = e.db.QueryRow(
        "SELECT InfluenceKey, Influence FROM Influence WHERE ZoneKey = ? AND KingdomKey = ? ORDER BY InfluenceKey",
        zoneKey, kingdomKey);
    if (!influence) return recruiters;
    double hexes = e.db.Scalar("SELECT COUNT(*) FROM Location WHERE ZoneKey = ?", zoneKey).AsDouble();
    recruiters = RoundHalfEven(recruiters + 5 * std::sqrt(influence->Dbl("Influence") / MaxValue(hexes, 1)));
    e.db.Exec("UPDATE Kingdom SET Gold = Gold - ? WHERE KingdomKey = ?", influence->Int("Influence"),
              kingdomKey);
    e.db.Exec("DELETE FROM Influence WHERE InfluenceKey = ?", influence->Int("InfluenceKey"));
    return recruiters;
}

// Steps 8 to 13: the levy at that fraction of the zone's people, its troop type (the one asked for when the
// race fields it, troopType < 0 lets the zone choose), the new unit on the zone's first hex (by the water
// for ships), and the people pay for it.
void RaiseUnit(Engine& e, const Row& kingdom, int32_t zoneKey, const HexPosition& firstHex, double fraction,
               int16_t troopType) {
    // The zone is read afresh: its people may have paid for a reinforcement or another unit already.
    auto zone = e.db.QueryRow("SELECT * FROM Zone WHERE ZoneKey = ?", zoneKey);
    if (!zone) return;
    int32_t owner = zone->Int32("KingdomKey");
    int64_t kingdomAlignment = kingdom.Int("Alignment");
    auto levy = DrawLevy(e, kingdomAlignment, *zone, fraction);
    if (!levy) return;
    auto race = NarrowInt<int32_t>(levy->race);

    int16_t type;
    if (troopType >= 0 && TroopTypeAllowed(e, race, troopType)) {
        type = troopType;
        levy->men = RoundHalfEven(levy->men * RequestedTypeScale(type));
    } else {
        type = SelectTroopType(e, race, zoneKey);
    }

    HexPosition at = firstHex;
    if (type == trooptype::kSeaGoing) {
        if (auto water = FirstZoneHex(e.db, zoneKey, ZoneHexes::Waterside)) at = *water;
    }

    WriteSystemReport(
        e, owner, "A new unit awaits your orders at " + std::to_string(at.x) + "," + std::to_string(at.y));

    FightingValues values = RaceFightingValues(e.db, race);
    TroopShape shape = ShapeOf(type);
    int16_t movement = MovementAllowance(e.session, type, race);
    int32_t unitKey = NextKey(e.db, keytype::kUnit);
    e.db.Exec(
        "INSERT INTO Unit (UnitKey, Name, X, Y, Number, Movement, KingdomKey, RaceKey, TroopType, [Order], Attack, "
        "Defence, Fly, Jinx) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, FALSE, FALSE)",
        unitKey, "(New) " + TroopTypeName(type), at.x, at.y, RoundToInt32(levy->men * shape.number), movement,
        owner, race, type, posture::kInvade, RoundToInt32(values.attack * shape.attack / 10),
        RoundToInt32(values.defence * shape.defence / 10));

    e.db.Exec("UPDATE Zone SET UnitKey = ? WHERE ZoneKey = ?", unitKey, zoneKey);
    PayLevy(e.db, kingdomAlignment, zoneKey, levy->men);
}

// Raising a unit in one zone of one kingdom: a zone still waiting counts up, the chance comes from the
// zone's influence, its recruiters, its wait and the kingdom's piety (one draw); a zone without hexes goes.
void ActivateZone(Engine& e, const Row& kingdom, const Row& zoneRow, int16_t troopType) {
    int32_t zoneKey = zoneRow.Int32("ZoneKey");
    int64_t waiting = zoneRow.Int("UnitKey");
    if (waiting < 0) {
        ++waiting;
        e.db.Exec("UPDATE Zone SET UnitKey = ? WHERE ZoneKey = ?", waiting, zoneKey);
    }

    double p = MaxValue((zoneRow.Dbl("InfluenceOwner") - zoneRow.Dbl("InfluenceChallenger")) / 10, 1);
    p += RecruitersWeight(e, kingdom.Int("KingdomKey"), zoneKey);
    if (waiting < 0) p += 10 * static_cast<double>(waiting - 1);
    p += 5 * kingdom.Dbl("Religion");
    if (!(p > e.Rnd() * 100)) return;

    auto firstHex = FirstZoneHex(e.db, zoneKey);
    if (!firstHex) {
        e.db.Exec("DELETE FROM Zone WHERE ZoneKey = ?", zoneKey);
        return;
    }
    RaiseUnit(e, kingdom, zoneKey, *firstHex, std::clamp(std::pow(p, 0.25) * 0.15, 0.1, 0.5), troopType);
}

// Recruits for a garrison: a twentieth of the kingdom's own people, a fortieth of each for a neutral kingdom.
double Recruits(int64_t kingdomAlignment, const Row& zone) {
    switch (kingdomAlignment) {
        case alignment::kGood:
            return RoundHalfEven(0.05 * zone.Dbl("PopulationGood"));
        case alignment::kEvil:
            return RoundHalfEven(0.05 * zone.Dbl("PopulationEvil"));
        case alignment::kNeutral:
            return RoundHalfEven(0.025 * zone.Dbl("PopulationGood") + 0.025 * zone.Dbl("PopulationEvil"));
        default:
            return 0;
    }
}

// The men a unit of the troop type gains from the recruits: the costlier types take fewer.
double Reinforcements(int64_t troopType, double recruits) {
    switch (troopType) {
        case trooptype::kMilitia:
            return 2 * recruits;
        case trooptype::kMounted:
            return RoundHalfEven(recruits / 2);
        case trooptype::kAirborn:
            return RoundHalfEven(recruits / 5);
        case trooptype::kSeaGoing:
            return RoundHalfEven(recruits / 10);
        default:
            return recruits;
    }
}

// The zone's people pay for the recruits: a neutral kingdom's reinforcements cost both peoples the full
// number, a people smaller than that being used up.
void PayRecruits(Db& db, int64_t kingdomAlignment, int64_t zoneKey, double recruits) {
    switch (kingdomAlignment) {
        case alignment::kGood:
            db.Exec("UPDATE Zone SET PopulationGood = MAX(bround(PopulationGood - ?), 0) WHERE ZoneKey = ?",
                    recruits, zoneKey);
            break;
        case alignment::kEvil:
            db.Exec("UPDATE Zone SET PopulationEvil = MAX(bround(PopulationEvil - ?), 0) WHERE ZoneKey = ?",
                    recruits, zoneKey);
            break;
        case alignment::kNeutral:
            db.Exec(
                "UPDATE Zone SET PopulationGood = MAX(bround(PopulationGood - ?), 0), PopulationEvil = "
                "MAX(bround(PopulationEvil - ?), 0) WHERE ZoneKey = ?",
                recruits, recruits, zoneKey);
            break;
        default:
            break;
    }
}

// Reinforcement of one zone's garrison (or, when the garrison has no men left, its militia).
void ReinforceGarrison(Engine& e, const Row& kingdom, int64_t zoneKey) {
    auto zone = e.db.QueryRow("SELECT * FROM Zone WHERE ZoneKey = ?", zoneKey);
    if (!zone) return;
    double p = MaxValue((zone->Dbl("InfluenceOwner") - zone->Dbl("InfluenceChallenger")) / 4, 10);
    p += 5 * kingdom.Dbl("Religion");
    if (!(p > e.Rnd() * 100)) return;

    int64_t kingdomAlignment = kingdom.Int("Alignment");
    double recruits = Recruits(kingdomAlignment, *zone);
    auto unit = e.db.QueryRow(
        "SELECT UnitKey, TroopType, Number FROM Unit WHERE (UnitKey = ? OR UnitKey = ?) AND Number > 0 ORDER BY "
        "UnitKey",
        zone->Int("UnitKey"), zone->Int("MilitiaKey"));
    if (!unit) return;

    double added = Reinforcements(unit->Int("TroopType"), recruits);
    int32_t unitKey = unit->Int32("UnitKey");
    e.db.Exec("UPDATE Unit SET Number = ? WHERE UnitKey = ?", RoundToInt32(unit->Dbl("Number") + added),
              unitKey);
    WriteReport(e, troop::kUnit, unitKey,
                "We have been sent reinforcments. " + std::to_string(static_cast<int64_t>(added)) +
                    " new troops have swelled our ranks.");
    PayRecruits(e.db, kingdomAlignment, zoneKey, recruits);
}

// Raises units for one kingdom or all (kingdomKey < 1), in one zone or all (zoneKey < 1).
void UnitActivate(Engine& e, int32_t kingdomKey, int32_t zoneKey, int16_t troopType) {
    constexpr const char* kProc = "DoProductionUnitActivate";
    auto inZones = [&](const Row& kingdom) {
        auto activate = [&](const Row& zone) { ActivateZone(e, kingdom, zone, troopType); };
        if (zoneKey > 0)
            ForEachRow(e, kProc, "SELECT * FROM Zone WHERE KingdomKey = ? AND UnitKey < 1 AND ZoneKey = ?",
                       activate, kingdom.Int("KingdomKey"), zoneKey);
        else
            ForEachRow(e, kProc, "SELECT * FROM Zone WHERE KingdomKey = ? AND UnitKey < 1 ORDER BY ZoneKey",
                       activate, kingdom.Int("KingdomKey"));
    };
    if (kingdomKey > 0)
        ForEachRow(e, kProc, "SELECT * FROM Kingdom WHERE KingdomKey = ?", inZones, kingdomKey);
    else
        ForEachRow(e, kProc, "SELECT * FROM Kingdom ORDER BY KingdomKey", inZones);
}

// A militia for one city of a kingdom, when the city's zone has none and no waiting time left.
void RaiseMilitia(Engine& e, const Row& city) {
    int64_t zoneKey = city.Int("ZoneKey");
    auto zone = e.db.QueryRow("SELECT * FROM Zone WHERE ZoneKey = ?", zoneKey);
    if (!zone) return;
    int64_t waiting = zone->Int("MilitiaKey");
    if (waiting < 0) {
        e.db.Exec("UPDATE Zone SET MilitiaKey = ? WHERE ZoneKey = ?", waiting + 1, zoneKey);
        return;
    }

    int64_t kingdomKey = city.Int("KingdomKey");
    double p = 30;
    for (const auto& character : RecruitingCharacters(e.db, kingdomKey, zoneKey))
        p = character.Int("Type") == charactertype::kLeader ? 100 : MaxValue(p, 50);
    p += 5 * city.Dbl("Religion");
    if (!(p > e.Rnd() * 100)) return;

    int64_t kingdomAlignment = city.Int("Alignment");
    auto levy = DrawLevy(e, kingdomAlignment, *zone, 0.2);
    if (!levy) return;
    auto race = NarrowInt<int32_t>(levy->race);
    int64_t x = city.Int("X");
    int64_t y = city.Int("Y");
    int32_t owner = zone->Int32("KingdomKey");
    WriteSystemReport(
        e, owner,
        "A new militia has been raised to defend the city at " + std::to_string(x) + "," + std::to_string(y));

    FightingValues values = RaceFightingValues(e.db, race);
    int16_t movement = MovementAllowance(e.session, trooptype::kMilitia, race);
    int32_t unitKey = NextKey(e.db, keytype::kUnit);
    e.db.Exec(
        "INSERT INTO Unit (UnitKey, Name, X, Y, Number, Movement, KingdomKey, RaceKey, TroopType, "
        "[Order], Attack, Defence, Fly, Jinx) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, FALSE, "
        "FALSE)",
        unitKey, "(New Militia)", x, y, RoundToInt32(2 * levy->men), movement, owner, race,
        trooptype::kMilitia, posture::kInvade, RoundToInt32(values.attack), RoundToInt32(values.defence));

    e.db.Exec("UPDATE Zone SET MilitiaKey = ? WHERE ZoneKey = ?", unitKey, zoneKey);
    PayLevy(e.db, kingdomAlignment, zoneKey, levy->men);
}

}  // namespace

void DoProductionUnitActivate(Engine& e) {
    UnitActivate(e, 0, 0, -1);
}

void DoProductionUnitActivate(Engine& e, int32_t kingdomKey) {
    UnitActivate(e, kingdomKey, 0, -1);
}

void DoProductionUnitActivate(Engine& e, int32_t kingdomKey, int32_t zoneKey, int16_t troopType) {
    UnitActivate(e, kingdomKey, zoneKey, troopType);
}

void DoProductionMilitiaActivate(Engine& e) {
    // The list is taken once, before any militia is raised.
    ForEachRow(
        e, "DoProductionMilitiaActivate",
        "SELECT Kingdom.KingdomKey AS KingdomKey, Kingdom.Alignment AS Alignment, Kingdom.Religion AS Religion, "
        "Zone.ZoneKey AS ZoneKey, Location.X AS X, Location.Y AS Y FROM (Kingdom INNER JOIN Location ON "
        "Location.KingdomKey = Kingdom.KingdomKey) INNER JOIN Zone ON Zone.ZoneKey = Location.ZoneKey WHERE "
        "Location.Terrain = ? AND Zone.MilitiaKey < 1 ORDER BY Kingdom.KingdomKey, Zone.ZoneKey, Location.Y, "
        "Location.X",
        [&](const Row& city) { RaiseMilitia(e, city); }, terrain::kCity);
}

void DoProductionUnitReinforce(Engine& e) {
    constexpr const char* kProc = "DoProductionUnitReinforce";
    ForEachRow(e, kProc, "SELECT * FROM Kingdom ORDER BY KingdomKey", [&](const Row& kingdom) {
        ForEachRow(
            e, kProc, "SELECT ZoneKey FROM Zone WHERE KingdomKey = ? AND UnitKey > 0 ORDER BY ZoneKey",
            [&](const Row& zone) { ReinforceGarrison(e, kingdom, zone.Int("ZoneKey")); },
            kingdom.Int("KingdomKey"));
    });
}

}  // namespace skar
