// Spells cast by mages. The mana is taken by the character orders before a spell is cast and is never
// refunded, whatever happens here.
//
// A mage cannot work magic where the land itself is warded: in a city, on a road or in a town. Some
// spells also respect the wards around their target, and a unit's own protective enchantments may turn
// a spell aside.
#include "core/engine/spells.h"

#include <optional>
#include <string>

#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/engine/engine.h"
#include "core/engine/events.h"
#include "core/engine/movement.h"
#include "core/rules/lookups.h"

namespace skar {

namespace {

// Name under which ForEachRow and Trap in this file attribute their failures, so a failure in any
// spell is logged as CastSpell.
constexpr const char* kProc = "CastSpell";

// Spells reach this far around the caster, on both axes (strictly less than).
constexpr int kSquare = 10;
// Random steps between the caster and where a teleported troop lands.
constexpr int kTeleportSteps = 11;
// Chance (percent) that a unit's protective enchantments are tested at all.
constexpr double kProtectionTested = 90;
// Chance (percent) that a blocked spell wears one protective enchantment away.
constexpr double kMassTeleportWear = 50;
// Jinx wears protection less often than Mass Teleport: a blocked jinx on a unit with Protection 2
// leaves it at 1 three times in ten, and at 2 otherwise.
constexpr double kJinxWear = 30;

// Teleport and MassTeleport share this refusal; it is sent when the target's own hex is warded,
// after the caster's hex has already passed.
constexpr const char* kTargetAreaRefusal =
    "I could not cast the spell as I lack the mana required to overcome the protective enchantments near the target.";
constexpr const char* kJinxTargetAreaRefusal =
    "I could not cast the spell as I lack the mana required to overcome the protective enchantments near the target..";

// A hex is warded when it is a city, has a road or has a town. A position without a hex is not.
bool IsProtected(Engine& e, int x, int y) {
    // Location is read directly rather than through m_oMap. CastSpell applies this test to the
    // caster's hex, and Teleport, MassTeleport and Jinx apply it again to the target's hex.
    auto hex = e.db.QueryRow("SELECT Terrain, Road, Building FROM Location WHERE X = ? AND Y = ?", x, y);
    if (!hex) return false;
    // Building is treated as a bit set, so a hex is warded whenever the town bit is set, whatever
    // other building bits it also carries.
    return hex->Int("Terrain") == terrain::kCity || hex->Bool("Road") ||
           (hex->Int("Building") & building::kTown) != 0;
}

// WriteReport appends to the caster's single report row for this turn, and it drops a text that
// the row already ends with, so the same refusal sent twice in a row is kept once.
void ToCaster(Engine& e, int32_t casterKey, const std::string& text) {
    WriteReport(e, troop::kCharacter, casterKey, text);
}

// The caster's kingdom; a caster that no longer exists is a missing record.
int32_t CasterKingdom(Engine& e, int32_t casterKey) {
    auto caster = e.db.QueryRow("SELECT KingdomKey FROM Character WHERE CharacterKey = ?", casterKey);
    // The fault escapes to the Trap in CastSpell. Both callers fetch the kingdom before changing
    // anything, so a vanished caster ends the spell with no effect and no report.
    if (!caster) ThrowFault(fault::kNoCurrentRecord);
    return caster->Int32("KingdomKey");
}

// Where a teleported troop lands: a random walk from the caster's own position.
void TeleportDestination(Engine& e, int16_t& x, int16_t& y) {
    // The walk starts from the (x, y) given to CastSpell, not from the target's hex. Each of the
    // 11 calls moves x and y in place by one RandomMove step.
    for (int i = 0; i < kTeleportSteps; ++i)
        RandomMove(e, x, y);
}

// The wards around a target unit and its own enchantments. True when the spell may go ahead; otherwise
// the caster (and, when its enchantments held, the target) has been told why not.
bool PassesTargetProtection(Engine& e, int32_t casterKey, const Row& target, double wear,
                            const char* areaRefusal) {
    // This tests the target's hex, which may differ from the caster's hex; a warded target is
    // refused without any random draw.
    if (IsProtected(e, target.Int32("X"), target.Int32("Y"))) {
        ToCaster(e, casterKey, areaRefusal);
        return false;
    }
    // Rnd is drawn even when Protection is 0, and only then is Protection checked. With Protection
    // 1, a Mass Teleport is blocked nine times in ten; half of those blocks drop Protection to 0,
    // and the next cast then always passes this test.
    if (e.Rnd() * 100 < kProtectionTested && target.Int("Protection") > 0) {
        int32_t unitKey = target.Int32("UnitKey");
        // The wear draw happens only for a spell that has already been blocked, so a passing spell
        // never costs the target an enchantment.
        if (e.Rnd() * 100 < wear)
            e.db.Exec("UPDATE Unit SET Protection = Protection - 1 WHERE UnitKey = ?", unitKey);
        ToCaster(e, casterKey,
                 "I could not cast the spell, the target is under the influence of protective magics.");
        WriteReport(e, troop::kUnit, unitKey,
                    "Suddenly there was a big flash of light but everything seems allright.");
        return false;
    }
    return true;
}

// The bounds are strict on both axes, so a caster at (50, 50) affects X and Y from 41 to 59, a 19
// by 19 square. All four sweeps share these bounds.
void DispelMagic(Engine& e, int32_t casterKey, int16_t x, int16_t y) {
    int32_t kingdom = CasterKingdom(e, casterKey);
    const int lowX = x - kSquare, highX = x + kSquare, lowY = y - kSquare, highY = y + kSquare;

    // Hostile and neutral fliers are brought down; the caster's own side and its friends keep flying.
    ForEachRow(
        e, kProc,
        "SELECT UnitKey, KingdomKey, Protection FROM Unit WHERE Fly = TRUE "
        "AND X > ? AND X < ? AND Y > ? AND Y < ? ORDER BY UnitKey",
        [&](const Row& unit) {
            // Only reactions below kNeutral are spared. Neutral and higher reactions are grounded,
            // whatever the unit's Protection.
            if (e.m_oEncounter.EncounterReaction(kingdom, unit.Int32("KingdomKey")) < reaction::kNeutral)
                return;
            int32_t key = unit.Int32("UnitKey");
            e.db.Exec("UPDATE Unit SET Fly = FALSE WHERE UnitKey = ?", key);
            // A grounded unit also loses one enchantment outright if it has any, without the
            // random test that PassesTargetProtection uses.
            if (unit.Int("Protection") > 0)
                e.db.Exec("UPDATE Unit SET Protection = Protection - 1 WHERE UnitKey = ?", key);
            WriteReport(e, troop::kUnit, key,
                        "Suddenly the ground has leaped up to meet us, we are no longer flying.");
        },
        lowX, highX, lowY, highY);

    // Characters have no Protection column here, so flying characters are only grounded and told
    // of it.
    ForEachRow(
        e, kProc,
        "SELECT CharacterKey, KingdomKey FROM Character WHERE Fly = TRUE "
        "AND X > ? AND X < ? AND Y > ? AND Y < ? ORDER BY CharacterKey",
        [&](const Row& character) {
            if (e.m_oEncounter.EncounterReaction(kingdom, character.Int32("KingdomKey")) < reaction::kNeutral)
                return;
            int32_t key = character.Int32("CharacterKey");
            e.db.Exec("UPDATE Character SET Fly = FALSE WHERE CharacterKey = ?", key);
            WriteReport(e, troop::kCharacter, key,
                        "Suddenly the ground has leaped up to meet me, I are no longer flying.");
        },
        lowX, highX, lowY, highY);

    // Jinxes are lifted from the caster's own units and from everyone not counted an enemy.
    ForEachRow(
        e, kProc,
        "SELECT UnitKey, KingdomKey FROM Unit WHERE Jinx = TRUE AND X > ? AND X < ? AND Y > ? AND Y < ? "
        "ORDER BY UnitKey",
        [&](const Row& unit) {
            int32_t owner = unit.Int32("KingdomKey");
            // The owner is compared with the caster's kingdom first, so the caster's own units are
            // cleared whatever EncounterReaction returns for a kingdom paired with itself.
            if (owner != kingdom && e.m_oEncounter.EncounterReaction(kingdom, owner) >= reaction::kEnemies)
                return;
            e.db.Exec("UPDATE Unit SET Jinx = FALSE WHERE UnitKey = ?", unit.Int32("UnitKey"));
        },
        lowX, highX, lowY, highY);

    // Slow Time is ended for the whole realm, not just within the square. RunStepLoop reads
    // SlowTime at every step, so clearing it changes the steps still to come.
    e.SlowTime = false;
    ToCaster(e, casterKey, "Dispell magic has been cast, all enchantments in this area are cancelled.");
}

// Any character can be targeted by key, whoever owns it. Only the ward on its hex can stop the
// spell; characters have no Protection test here.
void Teleport(Engine& e, int32_t casterKey, int32_t targetKey, int16_t x, int16_t y) {
    auto target = e.db.QueryRow(
        "SELECT CharacterKey, Name, X, Y, MoveMode FROM Character WHERE CharacterKey = ?", targetKey);
    // A missing target ends the spell with no report to anyone.
    if (!target) return;
    if (IsProtected(e, target->Int32("X"), target->Int32("Y"))) {
        ToCaster(e, casterKey, kTargetAreaRefusal);
        return;
    }
    int16_t newX = x, newY = y;
    // The destination is computed from copies, so the x and y of the cast stay untouched.
    TeleportDestination(e, newX, newY);
    // A character carried by a unit is torn away from it and must be free to move again.
    int64_t moveMode =
        target->Int("MoveMode") == movemode::kAttached ? movemode::kFull : target->Int("MoveMode");
    // AttachedTo is cleared in every case. MoveMode changes only when the character was attached;
    // any other mode is carried over as it was.
    e.db.Exec("UPDATE Character SET X = ?, Y = ?, AttachedTo = 0, MoveMode = ? WHERE CharacterKey = ?", newX,
              newY, moveMode, targetKey);
    // Pending route rows (TurnNumber 0) are dropped so that the character does not resume its old
    // route from the new place. Trail rows with TurnNumber above 0 are kept.
    e.db.Exec("DELETE FROM CharacterOrder WHERE CharacterKey = ? AND TurnNumber = 0", targetKey);
    WriteReport(
        e, troop::kCharacter, targetKey,
        "Suddenly there was a big flash of light and the area is now not as it should be, I am lost.");
    ToCaster(e, casterKey, "Cast the teleport spell on " + target->Text("Name") + ".");
}

// Unlike Teleport, this spell also faces the unit's own enchantments, and it leaves the unit
// flying. RunTurn clears Fly at the start of each turn, so the flight lasts only the rest of this
// turn.
void MassTeleport(Engine& e, int32_t casterKey, int32_t targetKey, int16_t x, int16_t y) {
    auto target = e.db.QueryRow(
        "SELECT UnitKey, Name, X, Y, Protection, MoveMode FROM Unit WHERE UnitKey = ?", targetKey);
    if (!target) return;
    if (!PassesTargetProtection(e, casterKey, *target, kMassTeleportWear, kTargetAreaRefusal)) return;
    int16_t newX = x, newY = y;
    TeleportDestination(e, newX, newY);
    int64_t moveMode =
        target->Int("MoveMode") == movemode::kAttached ? movemode::kFull : target->Int("MoveMode");
    e.db.Exec("UPDATE Unit SET X = ?, Y = ?, AttachedTo = 0, MoveMode = ?, Fly = TRUE WHERE UnitKey = ?",
              newX, newY, moveMode, targetKey);
    // As in Teleport, only the pending route is dropped; the trail the unit has already walked
    // remains.
    e.db.Exec("DELETE FROM UnitOrder WHERE UnitKey = ? AND TurnNumber = 0", targetKey);
    // Its escort is left behind, units and characters alike, free to go their own way.
    e.db.Exec("UPDATE Unit SET MoveMode = ?, AttachedTo = 0 WHERE AttachedTo = ?", movemode::kFull,
              targetKey);
    // Characters riding with the target are released too, and they stay at the old hex.
    e.db.Exec("UPDATE Character SET MoveMode = ?, AttachedTo = 0 WHERE AttachedTo = ?", movemode::kFull,
              targetKey);
    WriteReport(
        e, troop::kUnit, targetKey,
        "Suddenly there was a big flash of light and the area is now not as it should be, we are lost.");
    ToCaster(e, casterKey, "Cast the mass teleport spell on " + target->Text("Name") + ".");
}

// A missing target is reported to the caster here, unlike the teleports, which stay silent.
void Heal(Engine& e, int32_t casterKey, int32_t targetKey) {
    auto target = e.db.QueryRow("SELECT Name, Health FROM Character WHERE CharacterKey = ?", targetKey);
    if (!target) {
        ToCaster(e, casterKey, "Could not cast Heal as I could not find the character.");
        return;
    }
    // Health is lowered by one and floored at zero: 3 becomes 2, and 0 stays 0.
    int64_t health = target->Int("Health") - 1;
    e.db.Exec("UPDATE Character SET Health = ? WHERE CharacterKey = ?", health < 0 ? 0 : health, targetKey);
    ToCaster(e, casterKey, "Cast Heal on " + target->Text("Name") + ".");
    WriteReport(e, troop::kCharacter, targetKey, "I'm feeling a little better now.");
}

void Hide(Engine& e, int32_t casterKey) {
    // Sightings of the caster held by every kingdom are removed, not just those of enemies.
    e.db.Exec("DELETE FROM Sighting WHERE TargetType = ? AND TargetKey = ?", target::kCharacter, casterKey);
    auto caster = e.db.QueryRow("SELECT AttachedTo FROM Character WHERE CharacterKey = ?", casterKey);
    // When the caster rides with a unit, that unit's sightings go as well. When the caster record
    // is missing, only the character's own sightings are removed.
    if (caster && caster->Int("AttachedTo") != 0)
        e.db.Exec("DELETE FROM Sighting WHERE TargetType = ? AND TargetKey = ?", target::kUnit,
                  caster->Int("AttachedTo"));
    ToCaster(e, casterKey, "Cast the hide spell.");
}

void Flight(Engine& e, int32_t casterKey, int32_t targetKey, int16_t x, int16_t y) {
    constexpr const char* kUnitFlies = "The ground has fallen away from us, we are flying!";
    // A nonzero condition names a single unit anywhere on the map. A zero condition lifts every
    // unit and character of the caster's kingdom at (x, y), the caster included.
    if (targetKey != 0) {
        // Any unit, wherever it is and whoever owns it. Only a unit that exists hears of it.
        if (e.db.Exec("UPDATE Unit SET Fly = TRUE WHERE UnitKey = ?", targetKey) > 0)
            WriteReport(e, troop::kUnit, targetKey, kUnitFlies);
        // The caster is told the unit's name as UnitName returns it, even when the update touched
        // no row.
        ToCaster(e, casterKey, "Cast the flight spell on " + UnitName(e.db, targetKey));
        return;
    }
    // Only the area form needs the caster's kingdom; a vanished caster ends it before any troop is
    // lifted.
    int32_t kingdom = CasterKingdom(e, casterKey);
    ForEachRow(
        e, kProc, "SELECT UnitKey FROM Unit WHERE KingdomKey = ? AND X = ? AND Y = ? ORDER BY UnitKey",
        [&](const Row& unit) {
            e.db.Exec("UPDATE Unit SET Fly = TRUE WHERE UnitKey = ?", unit.Int32("UnitKey"));
            WriteReport(e, troop::kUnit, unit.Int32("UnitKey"), kUnitFlies);
        },
        kingdom, x, y);
    ForEachRow(
        e, kProc,
        "SELECT CharacterKey FROM Character WHERE KingdomKey = ? AND X = ? AND Y = ? ORDER BY CharacterKey",
        [&](const Row& character) {
            e.db.Exec("UPDATE Character SET Fly = TRUE WHERE CharacterKey = ?",
                      character.Int32("CharacterKey"));
            WriteReport(e, troop::kCharacter, character.Int32("CharacterKey"),
                        "The ground has fallen away from me, I am flying!");
        },
        kingdom, x, y);
    ToCaster(e, casterKey, "Cast the flight spell on all troops with me.");
}

// Terrains a hex may be turned into: any land or water of the map, never a city, and never the river,
// road or town codes, which are not terrains of a hex.
bool IsAlterableTerrain(int32_t code) {
    // Codes are allowed from 0 through kVolcano, except the three listed. Negative codes and codes
    // above kVolcano are refused.
    return code >= 0 && code <= terrain::kVolcano && code != terrain::kRiverCrossing &&
           code != terrain::kRoad && code != terrain::kCity;
}

void AlterEarth(Engine& e, int32_t casterKey, int32_t newTerrain, int16_t x, int16_t y) {
    // An invalid code is refused before the hex is read, so the caster always learns of it.
    if (!IsAlterableTerrain(newTerrain)) {
        ToCaster(e, casterKey,
                 "I could not cast the Alter Earth spell, there is no such land to turn this area into.");
        return;
    }
    // A position missing from Location ends the spell silently.
    if (!e.db.QueryRow("SELECT X FROM Location WHERE X = ? AND Y = ?", x, y)) return;
    // The range test above keeps the code within 0..kVolcano before it is narrowed to int16_t.
    auto code = static_cast<int16_t>(newTerrain);
    e.db.Exec("UPDATE Location SET Terrain = ?, Changed = TRUE WHERE X = ? AND Y = ?", code, x, y);
    // RunTurn checks TerrainAltered at the end of the turn and then sets Refresh for every player.
    e.TerrainAltered = true;
    // The in-memory map is updated as well, so that reads through m_oMap, including LocationAt
    // when the map mirrors Location, see the new terrain at once.
    if (e.m_oMap.OnMap(x, y)) e.m_oMap.SetTerrain(x, y, code);
    // Each pending route row stores the terrain of its hex. Rows for this hex, for units and
    // characters alike, are rewritten so that they agree with the hex's new terrain.
    e.db.Exec("UPDATE UnitOrder SET Terrain = ? WHERE TurnNumber = 0 AND X = ? AND Y = ?", code, x, y);
    e.db.Exec("UPDATE CharacterOrder SET Terrain = ? WHERE TurnNumber = 0 AND X = ? AND Y = ?", code, x, y);
    ToCaster(e, casterKey,
             "I have cast the Alter Earth spell and turned this area into " + TerrainName(code));
}

// Where a sighted unit, character or beast is now; nothing when it no longer exists.
std::optional<Row> SightedTarget(Engine& e, int64_t targetType, int64_t targetKey) {
    // Any other target type yields nothing, and Seek then treats the sighting as gone and deletes
    // it.
    switch (targetType) {
        case target::kUnit:
            return e.db.QueryRow("SELECT X, Y FROM Unit WHERE UnitKey = ?", targetKey);
        case target::kCharacter:
            return e.db.QueryRow("SELECT X, Y FROM Character WHERE CharacterKey = ?", targetKey);
        case target::kBeast:
            return e.db.QueryRow("SELECT X, Y FROM Beast WHERE BeastKey = ?", targetKey);
        default:
            return std::nullopt;
    }
}

void Seek(Engine& e, int32_t casterKey) {
    // When the caster is missing, no sighting is touched, but the caster is still told that the
    // spell was cast.
    auto caster = e.db.QueryRow("SELECT KingdomKey FROM Character WHERE CharacterKey = ?", casterKey);
    if (caster) {
        int32_t kingdom = caster->Int32("KingdomKey");
        Rows sightings = e.db.Query(
            "SELECT SightingKey, TargetType, TargetKey, X, Y FROM Sighting WHERE KingdomKey = ? ORDER BY "
            "SightingKey",
            kingdom);
        // The step is stored as CurrentStep divided by 2.5 and truncated: step 7 gives 2, and step
        // 21 gives 8.
        auto step = static_cast<int16_t>(e.CurrentStep() / 2.5);
        for (const auto& sighting : sightings) {
            // Each sighting runs in its own Trap, so one that fails is logged and the others still
            // refresh.
            e.Trap(kProc, [&] {
                int64_t key = sighting.Int("SightingKey");
                auto now = SightedTarget(e, sighting.Int("TargetType"), sighting.Int("TargetKey"));
                if (!now) {
                    // A vanished target's sighting is only marked here, and the single DELETE
                    // after the loop removes every marked sighting.
                    e.db.Exec("UPDATE Sighting SET TurnNumber = -1 WHERE SightingKey = ?", key);
                    return;
                }
                int64_t x = now->Int("X"), y = now->Int("Y");
                // LastX and LastY receive the old position only when the target has moved, so a
                // target that stayed put keeps its earlier last position.
                if (x != sighting.Int("X") || y != sighting.Int("Y"))
                    e.db.Exec("UPDATE Sighting SET LastX = X, LastY = Y WHERE SightingKey = ?", key);
                e.db.Exec("UPDATE Sighting SET X = ?, Y = ?, TurnNumber = ?, Step = ? WHERE SightingKey = ?",
                          x, y, e.CurrentTurn, step, key);
            });
        }
        // The delete is not limited to this kingdom, so it removes every sighting marked with -1.
        e.db.Exec("DELETE FROM Sighting WHERE TurnNumber = -1");
    }
    ToCaster(e, casterKey, "I have cast the seek spell.");
}

// No ward on the target's hex or Protection is consulted here; CastSpell's test of the caster's
// hex is the only guard.
void Diversion(Engine& e, int32_t casterKey, int32_t targetKey) {
    auto target = e.db.QueryRow("SELECT Name, X, Y FROM Unit WHERE UnitKey = ?", targetKey);
    if (!target) return;
    // The unit keeps as many steps as it had, but they now wander from where it stands.
    auto x = target->Int16("X");
    auto y = target->Int16("Y");
    // Both reports are written before the route changes, and they are written even when the unit
    // has no pending steps.
    WriteReport(e, troop::kUnit, targetKey, "The area is not as it should be, we appear to be lost.");
    ToCaster(e, casterKey, "Cast the divert spell on " + target->Text("Name") + ".");
    // Pending steps are rewritten in key order. Each one is a RandomMove away from the previous
    // step, starting at the unit's hex. A unit at (5, 5) with three steps gets three chained
    // random moves.
    ForEachRow(
        e, kProc,
        "SELECT UnitOrderKey FROM UnitOrder WHERE UnitKey = ? AND TurnNumber = 0 ORDER BY UnitOrderKey",
        [&](const Row& step) {
            RandomMove(e, x, y);
            // The terrain comes from m_oMap, so a step that wanders off the map gets whatever
            // m_oMap.Terrain returns there.
            e.db.Exec("UPDATE UnitOrder SET X = ?, Y = ?, Terrain = ? WHERE UnitOrderKey = ?", x, y,
                      e.m_oMap.Terrain(x, y), step.Int("UnitOrderKey"));
        },
        targetKey);
}

// A missing unit ends the spell silently. A warded hex or a protection block sends the jinx's own
// refusal instead.
void Jinx(Engine& e, int32_t casterKey, int32_t targetKey) {
    auto target =
        e.db.QueryRow("SELECT UnitKey, Name, X, Y, Protection FROM Unit WHERE UnitKey = ?", targetKey);
    if (!target) return;
    if (!PassesTargetProtection(e, casterKey, *target, kJinxWear, kJinxTargetAreaRefusal)) return;
    // DispelMagic later lifts this flag for units whose owner is not counted an enemy of its
    // caster.
    e.db.Exec("UPDATE Unit SET Jinx = TRUE WHERE UnitKey = ?", targetKey);
    ToCaster(e, casterKey, "I have cast a jinx spell on " + target->Text("Name") + ".");
}

// There is no cap. Each cast adds one enchantment, and each may be worn away by
// PassesTargetProtection or DispelMagic.
void Protection(Engine& e, int32_t casterKey, int32_t targetKey) {
    auto target = e.db.QueryRow("SELECT Name FROM Unit WHERE UnitKey = ?", targetKey);
    if (!target) return;
    e.db.Exec("UPDATE Unit SET Protection = Protection + 1 WHERE UnitKey = ?", targetKey);
    ToCaster(e, casterKey, "I have cast the protection spell on " + target->Text("Name"));
}

}  // namespace

// The whole cast runs in one Trap, so a fault in any spell ends it there and is logged under
// kProc.
void CastSpell(Engine& e, int32_t casterKey, int16_t spell, int32_t condition, int16_t x, int16_t y) {
    e.Trap(kProc, [&] {
        // The caster's own hex is tested for every spell, including spells whose target stands
        // elsewhere and spells such as Slow Time that reach the whole realm.
        if (IsProtected(e, x, y)) {
            ToCaster(
                e, casterKey,
                "I could not cast the " + SpellName(spell) +
                    " spell as I lack the mana required to overcome the protective enchantments in this area.");
            return;
        }
        // The meaning of condition depends on the spell: a target key for Teleport, Mass Teleport,
        // Heal, Flight, Diversion, Jinx and Protection, a terrain code for Alter Earth, and unused
        // for the rest.
        switch (spell) {
            case spell::kDispelMagic:
                DispelMagic(e, casterKey, x, y);
                break;
            case spell::kTeleport:
                Teleport(e, casterKey, condition, x, y);
                break;
            case spell::kMassTeleport:
                MassTeleport(e, casterKey, condition, x, y);
                break;
            case spell::kHeal:
                Heal(e, casterKey, condition);
                break;
            case spell::kHide:
                Hide(e, casterKey);
                break;
            case spell::kFlight:
                Flight(e, casterKey, condition, x, y);
                break;
            case spell::kAlterEarth:
                AlterEarth(e, casterKey, condition, x, y);
                break;
            case spell::kSlowTime:
                // RunStepLoop reads SlowTime at each step; once it is set, each remaining step
                // except the last runs only about half the time.
                e.SlowTime = true;
                ToCaster(
                    e, casterKey,
                    "I have cast the Slow Time spell. All troops in the realm are affected and will move at half speed");
                break;
            case spell::kBattleMagic:
                // Only bit 1 of Spell is set here. RunTurn resets Spell to 0 at the start of each
                // turn, so the preparation lasts until then.
                e.db.Exec("UPDATE Character SET Spell = Spell | 1 WHERE CharacterKey = ?", casterKey);
                ToCaster(e, casterKey, "I have cast the battle spell. I am now prepared for battle.");
                break;
            case spell::kSeek:
                Seek(e, casterKey);
                break;
            case spell::kDiversion:
                Diversion(e, casterKey, condition);
                break;
            case spell::kJinx:
                Jinx(e, casterKey, condition);
                break;
            case spell::kSummon:
                // Summon, Storm and Plague act at the cast's (x, y) and always report success once
                // called.
                CreateBeast(e, x, y);
                ToCaster(
                    e, casterKey,
                    "I have cast the summon beast spell. A hideous beast has been summond forth and now roams the wilderness.");
                break;
            case spell::kStorm:
                CreateStorm(e, x, y);
                ToCaster(e, casterKey, "I have summoned a storm to this area.");
                break;
            case spell::kPlague:
                CreatePlague(e, x, y);
                ToCaster(e, casterKey,
                         "A festering plague has been released into the general population of this area.");
                break;
            case spell::kProtection:
                Protection(e, casterKey, condition);
                break;
            // An unknown spell code does nothing and sends no report.
            default:
                break;
        }
    });
}

}  // namespace skar
