// Influence: the gold the kingdoms put into zones during the turn becomes support for or against each
// zone's ruler. A zone whose challengers outweigh its ruler changes hands in a coup, or falls into anarchy
// when nobody is fit to take it; a zone held securely wins back the hexes that others hold in it.
#include "core/engine/influence.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/preferences.h"
#include "core/engine/engine.h"
#include "core/rules/lookups.h"
#include "core/rules/zones.h"

namespace skar {

namespace {

constexpr const char* kProc = "ApplyEspionage";

// A zone's hexes, in record order.
constexpr const char* kZoneHexes = "SELECT X, Y FROM Location WHERE ZoneKey = ? ORDER BY rowid";

bool Hostile(int16_t reaction) {
    return reaction > reaction::kNeutral;
}

std::optional<Row> ReadKingdom(Db& db, int64_t key) {
    return db.QueryRow("SELECT * FROM Kingdom WHERE KingdomKey = ?", key);
}

// Presence of a kingdom's characters in a zone: 5 for each leader, 1 for anyone else.
struct Envoys {
    int weight = 0;
    bool leader = false;
};

Envoys CharactersInZone(Db& db, int64_t kingdomKey, int64_t zoneKey) {
    Envoys envoys;
    Rows rows = db.Query(
        "SELECT Type FROM Character WHERE KingdomKey = ? AND EXISTS (SELECT 1 FROM Location WHERE "
        "Location.ZoneKey = ? AND Location.X = Character.X AND Location.Y = Character.Y)",
        kingdomKey, zoneKey);
    for (const auto& row : rows) {
        if (row.Int("Type") == charactertype::kLeader) {
            envoys.weight += 5;
            envoys.leader = true;
        } else {
            envoys.weight += 1;
        }
    }
    return envoys;
}

int64_t UnitsInZone(Db& db, int64_t kingdomKey, int64_t zoneKey) {
    return db
        .Scalar(
            "SELECT COUNT(*) FROM Unit WHERE KingdomKey = ? AND EXISTS (SELECT 1 FROM Location WHERE "
            "Location.ZoneKey = ? AND Location.X = Unit.X AND Location.Y = Unit.Y)",
            kingdomKey, zoneKey)
        .AsInt();
}

double EnvoyFactor(int weight) {
    static constexpr double kFactors[] = {0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2};
    return weight >= 8 ? 2.5 : kFactors[weight];
}

double OwnTroopFactor(int64_t units) {
    static constexpr double kFactors[] = {0.8, 1.0, 1.2, 1.3};
    return units >= 4 ? 1.5 : kFactors[units];
}

// A hostile ruler's troops in the zone hinder the influencer's agents.
double HostileTroopFactor(int64_t units) {
    static constexpr double kFactors[] = {1.0, 0.8, 0.7, 0.5};
    return units >= 4 ? 0.3 : kFactors[units];
}

// Agents sent far from their own court achieve less.
double DistanceFactor(double distance) {
    if (distance <= 20) return 1.0;
    if (distance <= 35) return 0.9;
    if (distance <= 50) return 0.8;
    if (distance <= 60) return 0.6;
    if (distance <= 70) return 0.4;
    if (distance <= 80) return 0.3;
    if (distance <= 100) return 0.2;
    return 0.05;
}

enum class Scale { Owner, Challenge, ChallengeUnchecked };

// Which scale an influencer's points go to when influence follows alignment.
Scale AlignedScale(int64_t influencerAlignment, std::optional<int64_t> rulerAlignment, bool hostile) {
    Scale byStance = hostile ? Scale::Challenge : Scale::Owner;
    if (!rulerAlignment) return Scale::Challenge;
    if (influencerAlignment == alignment::kGood) {
        if (*rulerAlignment == alignment::kGood) return Scale::Owner;
        if (*rulerAlignment == alignment::kEvil) return Scale::ChallengeUnchecked;
    } else if (influencerAlignment == alignment::kEvil) {
        if (*rulerAlignment == alignment::kGood) return Scale::Challenge;
        if (*rulerAlignment == alignment::kEvil) return Scale::Owner;
    }
    return byStance;
}

// One kingdom's gold in one zone, as stage A weighs it.
struct Bid {
    int32_t influencer = 0;                     // I
    int64_t zoneKey = 0;                        // Z
    int32_t ruler = 0;                          // O, the zone's ruler
    double gold = 0;                            // G
    int64_t wholeGold = 0;                      // G as the whole number it is stored as, for a gift
    int16_t rulerReaction = reaction::kAllies;  // of the ruler towards the influencer
    bool hostileToRuler = false;                // the influencer is hostile towards the ruler
    Envoys envoys;                              // the influencer's characters in the zone
};

// Steps 1 to 6: the points before the zone's size, cities and distance count: the ruler's stance, the
// influencer's agents and troops, chance (two draws), and the ruler's troops when it is hostile.
double StartingPoints(Engine& e, const Bid& bid) {
    double v = 100;
    if (bid.influencer != bid.ruler) v = Hostile(bid.rulerReaction) ? 40 : 100 - 15 * bid.rulerReaction;
    v *= EnvoyFactor(bid.envoys.weight);
    v *= OwnTroopFactor(UnitsInZone(e.db, bid.influencer, bid.zoneKey));
    double r1 = e.Rnd();
    double r2 = e.Rnd();
    v *= 1 + (20 * r1 + 20 * r2 - 20) / 100;
    if (Hostile(bid.rulerReaction)) v *= HostileTroopFactor(UnitsInZone(e.db, bid.ruler, bid.zoneKey));
    return v < 0 ? 0 : v;
}

// Step 7: the hexes the points are spread over: those the influencer does not hold when it is hostile
// towards the ruler, every hex otherwise; at least one.
double InfluencedHexes(Engine& e, const Bid& bid) {
    double hexes =
        bid.hostileToRuler
            ? e.db.Scalar("SELECT COUNT(*) FROM Location WHERE ZoneKey = ? AND KingdomKey <> ?", bid.zoneKey,
                          bid.influencer)
                  .AsDouble()
            : e.db.Scalar("SELECT COUNT(*) FROM Location WHERE ZoneKey = ?", bid.zoneKey).AsDouble();
    return hexes < 1 ? 1 : hexes;
}

// Step 8: a city takes a hundredth of the points, and gold sent to another kingdom's capital is a gift to
// it unless the giver is its enemy. The points that are left.
double AfterTheCity(Engine& e, const Bid& bid, double v) {
    auto city = FirstZoneHex(e.db, bid.zoneKey, ZoneHexes::City);
    if (!city) return v;
    auto capital = e.db.QueryRow(
        "SELECT KingdomKey FROM Kingdom WHERE ThroneX = ? AND ThroneY = ? AND KingdomKey <> ? ORDER BY KingdomKey",
        city->x, city->y, bid.influencer);
    if (!capital) return v / 100;
    int32_t receiver = capital->Int32("KingdomKey");
    int32_t I = bid.influencer;
    if (!Hostile(e.m_oEncounter.EncounterReaction(I, receiver))) {
        auto gold = static_cast<int64_t>(bid.gold);
        e.db.Exec("UPDATE Kingdom SET Gold = Gold + ? WHERE KingdomKey = ?", gold, receiver);
        WriteSystemReport(e, receiver,
                          "The kingdom of " + KingdomName(e.db, I) +
                              " has very generously sent us a gift of " + std::to_string(gold) + " Gold.");
    }
    return 0;
}

// Step 9: agents far from their own court achieve less, unless a leader of theirs is in the zone.
double CourtDistanceFactor(Engine& e, const Bid& bid, const std::optional<Row>& influencerRow) {
    if (bid.envoys.leader) return 1;
    auto centre =
        e.db.QueryRow("SELECT AVG(X) AS AX, AVG(Y) AS AY FROM Location WHERE ZoneKey = ?", bid.zoneKey);
    double throneX = influencerRow ? influencerRow->Dbl("ThroneX") : 0;
    double throneY = influencerRow ? influencerRow->Dbl("ThroneY") : 0;
    double distance = RoundHalfEven(
        MaxValue(std::fabs(throneX - centre->Dbl("AX")), std::fabs(throneY - centre->Dbl("AY"))));
    return DistanceFactor(distance);
}

// Steps 11 to 13: the points go to the ruler's scale or the challenger's, the ruler's own gold also eases the
// challenge, and both scales are kept within 100; the zone is stored.
void ApplyToScales(Engine& e, const Bid& bid, const Row& zone, double v, bool alignInfluence,
                   const std::optional<Row>& influencerRow) {
    auto rulerRow = ReadKingdom(e.db, bid.ruler);
    double rulerGovernment = rulerRow ? rulerRow->Dbl("Government") : 0;
    double owner = zone.Dbl("InfluenceOwner");
    double challenger = zone.Dbl("InfluenceChallenger");

    Scale scale;
    if (!alignInfluence) {
        scale = !rulerRow ? Scale::Challenge : bid.hostileToRuler ? Scale::Challenge : Scale::Owner;
    } else {
        std::optional<int64_t> rulerAlignment;
        if (rulerRow) rulerAlignment = rulerRow->Int("Alignment");
        int64_t influencerAlignment = influencerRow ? influencerRow->Int("Alignment") : alignment::kNeutral;
        scale = AlignedScale(influencerAlignment, rulerAlignment, bid.hostileToRuler);
    }
    switch (scale) {
        case Scale::Owner:
            owner += v;
            break;
        case Scale::Challenge:
            challenger += v * (1 - rulerGovernment / 20);
            break;
        case Scale::ChallengeUnchecked:
            challenger += v;
            break;
    }

    if (bid.influencer == bid.ruler) challenger = MaxValue(challenger - v / 2, 0);

    if (owner > 100) {
        challenger = MaxValue(challenger - (owner - 100), 0);
        owner = 100;
    }
    if (challenger > 100) {
        owner = MaxValue(owner - (challenger - 100), 0);
        challenger = 100;
    }
    e.db.Exec("UPDATE Zone SET InfluenceOwner = ?, InfluenceChallenger = ? WHERE ZoneKey = ?",
              RoundToInt32(owner), RoundToInt32(challenger), bid.zoneKey);
}

// Stage A: one kingdom's gold in one zone becomes points on the zone's scales.
void ApplyInfluence(Engine& e, const Row& influence, bool alignInfluence) {
    Bid bid;
    bid.influencer = influence.Int32("KingdomKey");
    bid.zoneKey = influence.Int("ZoneKey");
    bid.gold = influence.Dbl("Influence");
    bid.wholeGold = influence.Int("Influence");
    auto zone = e.db.QueryRow("SELECT * FROM Zone WHERE ZoneKey = ?", bid.zoneKey);
    if (!zone) return;
    bid.ruler = zone->Int32("KingdomKey");
    int32_t I = bid.influencer;
    int32_t O = bid.ruler;
    if (bid.influencer != bid.ruler) bid.rulerReaction = e.m_oEncounter.EncounterReaction(O, I);
    bid.envoys = CharactersInZone(e.db, bid.influencer, bid.zoneKey);

    double v = StartingPoints(e, bid);
    bid.hostileToRuler = Hostile(e.m_oEncounter.EncounterReaction(I, O));
    double hexes = InfluencedHexes(e, bid);
    v = AfterTheCity(e, bid, v);
    auto influencerRow = ReadKingdom(e.db, bid.influencer);
    double influencerGovernment = influencerRow ? influencerRow->Dbl("Government") : 0;
    v *= CourtDistanceFactor(e, bid, influencerRow);

    // Step 10: the points, spread over the hexes, and raised by the influencer's government.
    v = v * bid.gold / (100 * hexes);
    v *= 1 + influencerGovernment / 20;
    ApplyToScales(e, bid, *zone, v, alignInfluence, influencerRow);
}

// Stage B: a challenged zone goes to the richest influencer fit to take it, or into anarchy.
void Coup(Engine& e, const Row& zone) {
    int64_t zoneKey = zone.Int("ZoneKey");
    int32_t former = zone.Int32("KingdomKey");
    auto formerRow = ReadKingdom(e.db, former);
    std::optional<int64_t> formerAlignment;
    if (formerRow) formerAlignment = formerRow->Int("Alignment");

    int32_t taker = landowner::kNoRuler;
    Rows bids = e.db.Query(
        "SELECT KingdomKey FROM Influence WHERE ZoneKey = ? AND KingdomKey > 0 ORDER BY "
        "Influence DESC, InfluenceKey",
        zoneKey);
    for (const auto& bid : bids) {
        int32_t candidate = bid.Int32("KingdomKey");
        auto candidateRow = ReadKingdom(e.db, candidate);
        std::optional<int64_t> candidateAlignment;
        if (candidateRow) candidateAlignment = candidateRow->Int("Alignment");
        bool opposed = !formerRow ||
                       (formerAlignment == alignment::kGood && candidateAlignment == alignment::kEvil) ||
                       (formerAlignment == alignment::kEvil && candidateAlignment == alignment::kGood);
        if (opposed || Hostile(e.m_oEncounter.EncounterReaction(candidate, former))) {
            taker = candidate;
            break;
        }
    }

    // The scales swap: the challengers now support the ruler, and the old support shrinks by a fifth.
    e.db.Exec(
        "UPDATE Zone SET KingdomKey = ?, InfluenceOwner = ?, InfluenceChallenger = bround(? * 0.8), UnitKey "
        "= 0, "
        "MilitiaKey = 0 WHERE ZoneKey = ?",
        taker, zone.Int("InfluenceChallenger"), zone.Int("InfluenceOwner"), zoneKey);

    std::string name = ZoneNameForNews(e.db, zoneKey, zone["Name"]);
    if (taker != landowner::kNoRuler) {
        if (former < 1) {
            WriteSystemReport(
                e, taker,
                "There has been a political coup. we have gained control of  " + name + " from anarchy.");
        } else {
            WriteSystemReport(e, former,
                              "There has been a political coup. we have lost control of  " + name + " to " +
                                  KingdomName(e.db, taker));
            WriteSystemReport(e, taker,
                              "There has been a political coup. we have gained control of  " + name +
                                  " from " + KingdomName(e.db, former));
        }
    } else if (former >= 1) {
        WriteSystemReport(
            e, former, "There has been a political coup. we have lost control of  " + name + " to anarchy.");
    }

    // The land follows, except where troops at odds with the new ruler stand.
    Rows hexes = e.db.Query(kZoneHexes, zoneKey);
    for (const auto& hex : hexes) {
        bool held = false;
        Rows occupiers = e.db.Query(
            "SELECT DISTINCT KingdomKey FROM Unit WHERE X = ? AND Y = ? AND KingdomKey <> ? "
            "ORDER BY KingdomKey",
            hex.Int("X"), hex.Int("Y"), taker);
        for (const auto& occupier : occupiers) {
            auto other = occupier.Int32("KingdomKey");
            if (Hostile(e.m_oEncounter.EncounterReaction(taker, other)) ||
                Hostile(e.m_oEncounter.EncounterReaction(other, taker))) {
                held = true;
                break;
            }
        }
        if (!held) {
            e.db.Exec("UPDATE Location SET KingdomKey = ?, Changed = TRUE WHERE X = ? AND Y = ?", taker,
                      hex.Int("X"), hex.Int("Y"));
            e.SetHexKingdom(hex.Int("X"), hex.Int("Y"), taker);
        }
    }
}

// Stage D: a secure ruler wins back the hexes of its zone that others hold, unless hostile troops stand
// there. Hexes that changed hands this turn are left alone.
void Consolidate(Engine& e, const Row& zone) {
    int32_t ruler = zone.Int32("KingdomKey");
    auto rulerRow = ReadKingdom(e.db, ruler);
    double government = rulerRow ? rulerRow->Dbl("Government") : 0;
    double p = (zone.Dbl("InfluenceOwner") - zone.Dbl("InfluenceChallenger") - 50) + 2 * government;
    if (!(p > e.Rnd() * 100)) return;

    // Each hex draws in record order, as the zone's hexes come everywhere else. "+Changed" keeps SQLite from
    // looking the hexes up by the Changed flag, which nearly all share, instead of by zone.
    Rows hexes = e.db.Query(
        "SELECT X, Y FROM Location WHERE ZoneKey = ? AND KingdomKey <> ? AND +Changed = FALSE "
        "ORDER BY rowid",
        zone.Int("ZoneKey"), ruler);
    for (const auto& hex : hexes) {
        if (!(p > e.Rnd() * 100)) continue;
        auto occupier = e.db.QueryRow(
            "SELECT KingdomKey FROM Unit WHERE X = ? AND Y = ? AND Number > 0 AND "
            "KingdomKey <> ? ORDER BY UnitKey",
            hex.Int("X"), hex.Int("Y"), ruler);
        if (occupier && Hostile(e.m_oEncounter.EncounterReaction(occupier->Int32("KingdomKey"), ruler)))
            continue;
        e.db.Exec("UPDATE Location SET KingdomKey = ?, Changed = TRUE WHERE X = ? AND Y = ?", ruler,
                  hex.Int("X"), hex.Int("Y"));
        e.SetHexKingdom(hex.Int("X"), hex.Int("Y"), ruler);
    }
}

}  // namespace

void ApplyEspionage(Engine& e) {
    e.Trap(kProc, [&] {
        bool alignInfluence = false;
        e.Trap(kProc, [&] { alignInfluence = GetGameOption(e.session, pref::kAlignInfluence).AsBool(); });
        ForEachRow(e, kProc, "SELECT * FROM Influence WHERE KingdomKey > 0 ORDER BY InfluenceKey",
                   [&](const Row& influence) { ApplyInfluence(e, influence, alignInfluence); });

        ForEachRow(
            e, kProc,
            "SELECT * FROM Zone WHERE InfluenceChallenger >= InfluenceOwner AND InfluenceChallenger > 50 ORDER "
            "BY ZoneKey",
            [&](const Row& zone) { Coup(e, zone); });

        e.Trap(kProc, [&] {
            e.db.Exec(
                "UPDATE Kingdom SET Gold = Gold - (SELECT COALESCE(SUM(Influence), 0) FROM Influence WHERE "
                "Influence.KingdomKey = Kingdom.KingdomKey)");
            e.db.Exec("DELETE FROM Influence");
        });

        // A zone that no kingdom was ever given (no owner recorded) has nobody to win hexes back for: its
        // land would pass to "no owner recorded", which no invader can ever seize.
        ForEachRow(
            e, kProc,
            "SELECT * FROM Zone WHERE InfluenceOwner - InfluenceChallenger > 50 AND KingdomKey <> 0 ORDER BY "
            "ZoneKey",
            [&](const Row& zone) { Consolidate(e, zone); });
    });
}

}  // namespace skar
