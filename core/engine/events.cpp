// The world's own hazards: wandering beasts, storms and plague. Each turn may bring any of them, as often
// as the game master's options say; mages can call them up too.
#include "core/engine/events.h"

#include <optional>
#include <string>

#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/database/preferences.h"
#include "core/engine/engine.h"
#include "core/engine/movement.h"

namespace skar {

namespace {

// A random column or row of the map. The last column and row are never chosen.
int16_t RandomColumn(Engine& e) {
    // The draw lies in [0, MapMaxX - 1) and is rounded, so with MapMaxX 50 the result runs from 0
    // to 49, and the two end values each come up about half as often as the values between them.
    return RoundToInt16(e.Rnd() * (e.session.MapMaxX() - 1));
}
int16_t RandomRow(Engine& e) {
    return RoundToInt16(e.Rnd() * (e.session.MapMaxY() - 1));
}

bool IsWater(int64_t terrainCode) {
    return terrainCode == terrain::kLake || terrainCode == terrain::kOcean;
}

// A hex is warded when it is a city, has a road or has a town.
bool IsProtected(const Row& hex) {
    return hex.Int("Terrain") == terrain::kCity || hex.Bool("Road") ||
           (hex.Int("Building") & building::kTown) != 0;
}

// Turns a unit's pending steps into a random walk from where it stands, one random step per waypoint.
void ScatterRoute(Engine& e, int32_t unitKey, int16_t x, int16_t y) {
    // Only the unit's rows with TurnNumber 0 are read. They are taken in UnitOrderKey order, so
    // every waypoint is rewritten from the running x and y that RandomMove is given.
    Rows steps = e.db.Query(
        "SELECT UnitOrderKey FROM UnitOrder WHERE UnitKey = ? AND TurnNumber = 0 ORDER BY UnitOrderKey",
        unitKey);
    for (const auto& step : steps) {
        RandomMove(e, x, y);
        // The stored Terrain is read from m_oMap at the new position, so the rewritten order names
        // the ground it now leads to.
        e.db.Exec("UPDATE UnitOrder SET X = ?, Y = ?, Terrain = ? WHERE UnitOrderKey = ?", x, y,
                  e.m_oMap.Terrain(x, y), step.Int("UnitOrderKey"));
    }
}

}  // namespace

void EventPhase(Engine& e) {
    // Each hazard runs under its own trap, so a failure while raising a beast still leaves the
    // storm and plague rolls to run. All draws come from the turn's one generator, so moving a
    // draw shifts every later result.
    e.Trap("EventPhase", [&] {
        double beastRate = GetGameOption(e.session, pref::kBeastChance).AsDouble();
        // The option is a percentage: with a beast chance of 5, a draw under 0.05 spawns a beast,
        // which happens about one turn in twenty.
        if (e.Rnd() * 100 < beastRate) {
            CreateBeast(e);
            WriteSystemReport(e, 0, "A new beast is spawned in the wilderness");
        }
    });
    e.Trap("EventPhase", [&] {
        double stormRate = GetGameOption(e.session, pref::kStormChance).AsDouble();
        if (e.Rnd() * 100 < stormRate) {
            int16_t x = RandomColumn(e);
            int16_t y = RandomRow(e);
            CreateStorm(e, x, y);
            WriteSystemReport(e, 0, "Take care, there is bad weather about this week.");
        }
    });
    e.Trap("EventPhase", [&] {
        double plagueRate = GetGameOption(e.session, pref::kPlagueChance).AsDouble();
        if (e.Rnd() * 100 < plagueRate) {
            int16_t x = RandomColumn(e);
            int16_t y = RandomRow(e);
            CreatePlague(e, x, y);
            WriteSystemReport(e, 0,
                              "There has been an outbreak of the plague around area " + std::to_string(x) +
                                  "," + std::to_string(y));
        }
    });
}

namespace {

void AddBeast(Engine& e, std::optional<int16_t> givenX, std::optional<int16_t> givenY) {
    e.Trap("CreateBeast", [&] {
        // The key is taken first, before any draw, even when the insert that follows later fails.
        int32_t key = NextKey(e.db, keytype::kBeast);
        int16_t x = givenX ? *givenX : RandomColumn(e);
        int16_t y = givenY ? *givenY : RandomRow(e);
        double a1 = e.Rnd(), a2 = e.Rnd();
        // This is 500 + 1600 * a1 * a2, which lies in [500, 2100) and leans low because it is a
        // product of two draws. With a1 = a2 = 0.5 it gives 500 + 400 = 900.
        double attack = 500 + 400 * a1 * 4 * a2;
        double d1 = e.Rnd(), d2 = e.Rnd();
        // In the same way defence lies in [5000, 21000). With d1 = d2 = 0.5 it gives 9000.
        double defence = 5000 + 4000 * d1 * 4 * d2;
        // The draw lies in [1, 3) and is rounded when stored, so a beast moves at 1, 2 or 3.
        double movement = 2 * e.Rnd() + 1;
        auto hex = e.db.QueryRow("SELECT KingdomKey FROM Location WHERE X = ? AND Y = ?", x, y);
        // A beast placed on a hex with no Location row is stored with CurrentKingdom 0.
        int32_t kingdom = hex ? hex->Int32("KingdomKey") : 0;
        e.db.Exec(
            "INSERT INTO Beast (BeastKey, X, Y, Attack, Defence, Movement, CurrentKingdom) VALUES (?, ?, ?, "
            "?, ?, ?, ?)",
            key, x, y, RoundToInt32(attack), RoundToInt32(defence), RoundToInt16(movement), kingdom);
    });
}

}  // namespace

void CreateBeast(Engine& e) {
    AddBeast(e, std::nullopt, std::nullopt);
}

void CreateBeast(Engine& e, int16_t x, int16_t y) {
    AddBeast(e, x, y);
}

namespace {

// What a storm does to one unit under it: ships at sea are scattered, fliers are brought down, and
// everyone else halts where they are.
void WeatherTheStorm(Engine& e, const Row& unit) {
    int32_t key = unit.Int32("UnitKey");
    // Terrain comes from the Location row joined in by CreateStorm, and only Lake and Ocean count
    // as water.
    bool overWater = IsWater(unit.Int("Terrain"));
    double number = unit.Dbl("Number");
    switch (unit.Int("TroopType")) {
        case trooptype::kSeaGoing:
            if (overWater) {
                int16_t x = unit.Int16("X");
                int16_t y = unit.Int16("Y");
                // A ship at sea keeps 40% of its crew, so 250 becomes 100. Its pending orders are
                // kept but scattered, while every other case below deletes them.
                e.db.Exec("UPDATE Unit SET Number = ? WHERE UnitKey = ?", RoundToInt32(number * 0.4), key);
                ScatterRoute(e, key, x, y);
                WriteReport(
                    e, troop::kUnit, key,
                    "The storms in this region are terrible, we have been blown off course and lost our bearing. Some of our number did not survive the storm.");
            } else {
                WriteReport(
                    e, troop::kUnit, key,
                    "The storms in this region are too harsh to carry on. We have tied up at a near by inn.");
                // All UnitOrder rows of the unit are deleted, whatever their TurnNumber, so the
                // unit stays where it is.
                e.db.Exec("DELETE FROM UnitOrder WHERE UnitKey = ?", key);
            }
            break;
        case trooptype::kAirborn:
            // Fliers over water keep 30% and over land 80%, so 100 becomes 30 or 80.
            e.db.Exec("UPDATE Unit SET Number = ? WHERE UnitKey = ?",
                      RoundToInt32(number * (overWater ? 0.3 : 0.8)), key);
            WriteReport(
                e, troop::kUnit, key,
                "The storms in this region are terrible, we have gone to ground. Some of our number did not survive the storm.");
            e.db.Exec("DELETE FROM UnitOrder WHERE UnitKey = ?", key);
            break;
        default:
            WriteReport(
                e, troop::kUnit, key,
                "The storms in this region are too harsh to carry on. We have billeted at a near by inn.");
            e.db.Exec("DELETE FROM UnitOrder WHERE UnitKey = ?", key);
            break;
    }
}

}  // namespace

void CreateStorm(Engine& e, int16_t x, int16_t y) {
    constexpr const char* kProc = "CreateStorm";
    int halfWidth = 0;
    int halfHeight = 0;
    bool found = false;
    e.Trap(kProc, [&] {
        const double maxX = e.session.MapMaxX(), maxY = e.session.MapMaxY();
        // Each half-size lies between a twentieth and three twentieths of the map side: with
        // MapMaxX 100 the draw gives 5 to 15. The draws are taken even when the centre hex turns
        // out to have no row.
        halfWidth = static_cast<int>(RoundHalfEven(e.Rnd() * maxX / 10 + maxX / 20));
        halfHeight = static_cast<int>(RoundHalfEven(e.Rnd() * maxY / 10 + maxY / 20));
        found = e.db.QueryRow("SELECT X FROM Location WHERE X = ? AND Y = ?", x, y).has_value();
    });
    // A storm centred on a hex without a Location row does nothing at all.
    if (!found) return;
    // The bounds are strict, so with x = 40 and halfWidth 5 only columns 36 to 44 are hit, and a
    // half-size of 0 hits nothing. The inner join also skips units on hexes that have no Location
    // row.
    ForEachRow(
        e, kProc,
        "SELECT Unit.UnitKey, Unit.X, Unit.Y, Unit.Number, Unit.TroopType, Location.Terrain FROM Unit INNER JOIN "
        "Location ON Unit.X = Location.X AND Unit.Y = Location.Y WHERE Unit.X > ? AND Unit.X < ? AND Unit.Y > ? "
        "AND Unit.Y < ? ORDER BY Unit.UnitKey",
        [&](const Row& unit) { WeatherTheStorm(e, unit); }, x - halfWidth, x + halfWidth, y - halfHeight,
        y + halfHeight);
}

void CreatePlague(Engine& e, int16_t x, int16_t y) {
    constexpr const char* kProc = "CreatePlague";
    std::optional<Row> zone;
    e.Trap(kProc, [&] {
        zone = e.db.QueryRow(
            "SELECT Zone.ZoneKey FROM Zone INNER JOIN Location ON Zone.ZoneKey = Location.ZoneKey WHERE "
            "Location.X = ? "
            "AND Location.Y = ?",
            x, y);
    });
    // No zone is found when the hex has no row or its ZoneKey matches no Zone, and then nothing
    // happens.
    if (!zone) return;
    int64_t zoneKey = zone->Int("ZoneKey");

    e.Trap(kProc, [&] {
        // Both peoples keep 60%, the ruler's support keeps 80%, and the challenge grows by a fifth
        // but stops at 100, so 90 becomes 100.
        e.db.Exec(
            "UPDATE Zone SET PopulationGood = bround(PopulationGood * 0.6), PopulationEvil = bround(PopulationEvil * "
            "0.6), InfluenceOwner = bround(InfluenceOwner * 0.8), InfluenceChallenger = MIN(bround(InfluenceChallenger "
            "* 1.2), 100) WHERE ZoneKey = ?",
            zoneKey);
    });
    // The units are struck even if the zone update above failed, since each step has its own trap.
    ForEachRow(
        e, kProc,
        "SELECT Unit.UnitKey, Unit.Number FROM Unit INNER JOIN Location ON Unit.X = Location.X AND Unit.Y = "
        "Location.Y WHERE Location.ZoneKey = ? ORDER BY Unit.UnitKey",
        [&](const Row& unit) {
            int32_t key = unit.Int32("UnitKey");
            // Each unit in the zone keeps 90%, so 50 becomes 45, and its orders are then deleted.
            e.db.Exec("UPDATE Unit SET Number = ? WHERE UnitKey = ?", RoundToInt32(unit.Dbl("Number") * 0.9),
                      key);
            WriteReport(
                e, troop::kUnit, key,
                "Some of our number have gone down with the plague, this land is accursed! We cannot carry out our orders until we have rested.");
            e.db.Exec("DELETE FROM UnitOrder WHERE UnitKey = ?", key);
        },
        zoneKey);
}

namespace {

constexpr const char* kFeedBeast = "FeedBeast";

// The living heroes of the hex meet the beast first, warriors before all others: a warrior slays it, a
// leader escapes wounded. True when the beast is slain.
bool HeroesMeetTheBeast(Engine& e, int16_t x, int16_t y) {
    bool slain = false;
    // Only characters with Health up to MaxWounds meet the beast. Returning true from the callback
    // stops ForEachRow, so characters after a slaying warrior are left untouched.
    ForEachRow(
        e, kFeedBeast,
        "SELECT CharacterKey, Type, Health FROM Character WHERE X = ? AND Y = ? AND Health <= ? ORDER BY Type, "
        "CharacterKey",
        [&](const Row& character) {
            int32_t key = character.Int32("CharacterKey");
            switch (character.Int("Type")) {
                case charactertype::kWarrior:
                    slain = true;
                    WriteReport(
                        e, troop::kCharacter, key,
                        "A hideous beast has descended on me, after many hours of struggle the beast was slayed.");
                    break;
                case charactertype::kLeader: {
                    // A leader takes one more wound: with MaxWounds 3, a leader at Health 3 goes
                    // to 4 and gets the mortal-wound report.
                    int64_t health = character.Int("Health") + 1;
                    e.db.Exec("UPDATE Character SET Health = ? WHERE CharacterKey = ?", health, key);
                    if (health > e.MaxWounds)
                        WriteReport(
                            e, troop::kCharacter, key,
                            "I was attacked by a hideous beast.  After several hours of struggle the beast has the better of me, I have escaped but I have suffered a mortal wound.");
                    else
                        WriteReport(
                            e, troop::kCharacter, key,
                            "I was attacked by a hideous beast. After several hours of struggle the beast got the better of me but I escaped wounded.");
                    break;
                }
                // Any other character type neither fights nor is hurt.
                default:
                    break;
            }
            return slain;
        },
        x, y, e.MaxWounds);
    return slain;
}

// Then the units of the hex, militia first: each loses men to the beast and slays it when what is left of
// it outfights the beast's defence. True when the beast is slain.
bool UnitsMeetTheBeast(Engine& e, int16_t x, int16_t y, int32_t attack, int32_t defence) {
    bool slain = false;
    ForEachRow(
        e, kFeedBeast,
        "SELECT UnitKey, Number, Attack, Defence FROM Unit WHERE X = ? AND Y = ? ORDER BY TroopType, UnitKey",
        [&](const Row& unit) {
            int32_t key = unit.Int32("UnitKey");
            // The losses are the beast's attack over the unit's Defence. With attack 900 and
            // Defence 10, a unit of 200 drops to 110.
            int32_t number = RoundToInt32(unit.Dbl("Number") - Divide(attack, unit.Dbl("Defence")));
            if (number <= 0) {
                e.db.Exec("UPDATE Unit SET Number = 0 WHERE UnitKey = ?", key);
                WriteReport(
                    e, troop::kUnit, key,
                    "A hideous beast descended on us where we camped, a fierce battle commenced and the beast devoured all but a handful of survivors.");
                // A wiped-out unit does not stop the loop, and the next unit in the hex fights on.
                return false;
            }
            e.db.Exec("UPDATE Unit SET Number = ? WHERE UnitKey = ?", number, key);
            // The survivors must outfight the beast's defence: 110 men with Attack 5 make 550,
            // which is below 9000, so the beast is only driven off.
            if (unit.Dbl("Attack") * number > defence) {
                slain = true;
                WriteReport(
                    e, troop::kUnit, key,
                    "A hideous beast descended on us where we camped, a fierce battle commenced and the beast devoured many of us but we won out and the monster is no more.");
            } else {
                WriteReport(
                    e, troop::kUnit, key,
                    "A hideous beast descended on us where we camped, a fierce battle commenced and the beast devoured many of us but we were able to beat the monster away.");
            }
            // True ends the loop, so units after the one that slays the beast lose nobody.
            return slain;
        },
        x, y);
    return slain;
}

// A beast that lives on preys on the people of its zone: they shrink, and so does their trust in their
// ruler.
void BeastPreysOnTheZone(Engine& e, int64_t zoneKey) {
    auto zone = e.db.QueryRow("SELECT ZoneKey, Name, KingdomKey FROM Zone WHERE ZoneKey = ?", zoneKey);
    if (!zone) return;
    // The ruler's support falls by 5% only while above 50, so 80 becomes 76, and the challenge
    // rises by 5% only while below 50. The peoples always keep 95%.
    e.db.Exec(
        "UPDATE Zone SET InfluenceOwner = CASE WHEN InfluenceOwner > 50 THEN bround(InfluenceOwner * 0.95) ELSE "
        "InfluenceOwner END, InfluenceChallenger = CASE WHEN InfluenceChallenger < 50 THEN bround(InfluenceChallenger "
        "* 1.05) ELSE InfluenceChallenger END, PopulationGood = bround(PopulationGood * 0.95), PopulationEvil = "
        "bround(PopulationEvil * 0.95) WHERE ZoneKey = ?",
        zone->Int("ZoneKey"));
    // Zones with no kingdom above 0 get no news.
    if (zone->Int("KingdomKey") > 0)
        WriteSystemReport(e, zone->Int32("KingdomKey"),
                          "A hideous beast is terrorising the population in area " + zone->Text("Name"));
}

}  // namespace

int32_t FeedBeast(Engine& e, int32_t beastKey, int16_t x, int16_t y, int32_t attack, int32_t defence) {
    (void)beastKey;  // the caller stores what the feeding leaves of the beast
    std::optional<Row> hex;
    bool failed = !e.Trap(kFeedBeast, [&] {
        hex = e.db.QueryRow("SELECT Terrain, Road, Building, ZoneKey FROM Location WHERE X = ? AND Y = ?", x,
                            y);
    });
    // If the hex cannot be read or has no row, the beast neither feeds nor fights, and its attack
    // comes back unchanged.
    if (failed || !hex) return attack;

    // Beasts shun the warded places of men, and starve there.
    if (IsProtected(*hex)) return RoundToInt32(attack * 0.95);

    // This point is reached only for an unwarded hex, while a warded one just costs the beast 5%
    // of its attack, so 900 becomes 855. Heroes fight first, and units meet the beast only if no
    // hero slew it.
    if (HeroesMeetTheBeast(e, x, y)) return 0;
    if (UnitsMeetTheBeast(e, x, y, attack, defence)) return 0;
    // The zone suffers only when the beast survived both fights, and its attack stays as it was.
    e.Trap(kFeedBeast, [&] { BeastPreysOnTheZone(e, hex->Int("ZoneKey")); });
    return attack;
}

void KillBeast(Engine& e, int32_t characterKey, int16_t x, int16_t y) {
    // Every beast on the hex with Attack above 0 is slain. Since WriteReport does not repeat a
    // line equal to the end of the report, two beasts slain together leave one line.
    ForEachRow(
        e, "KillBeast", "SELECT BeastKey FROM Beast WHERE X = ? AND Y = ? AND Attack > 0 ORDER BY BeastKey",
        [&](const Row& beast) {
            e.db.Exec("UPDATE Beast SET Attack = 0 WHERE BeastKey = ?", beast.Int("BeastKey"));
            WriteReport(
                e, troop::kCharacter, characterKey,
                "A hideous beast descended on me, after many hours of struggle the beast was slayed.");
        },
        x, y);
}

}  // namespace skar
