// Encounters: troops of different kingdoms on one hex meet. Hostile units that can reach each other
// block one another, so that they stay put and fight in the combat phase of the same step; every free
// character faces the hostile troops on its hex and may be wounded or drawn into duels.
#include "core/engine/encounters.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/engine/attachments.h"
#include "core/engine/detection.h"
#include "core/engine/engine.h"
#include "core/rules/race.h"

namespace skar {

namespace {

bool Hostile(int16_t reaction) {
    return reaction >= reaction::kEnemies;
}

// One free unit with men, as a meeting reads it.
struct Side {
    int32_t kingdom;
    int64_t posture;
    int16_t troopType;
    bool fly;
    int64_t movement;
};

Side ReadSide(const Row& unit) {
    return Side{unit.Int32("KingdomKey"), unit.Int("Order"), static_cast<int16_t>(unit.Int("TroopType")),
                unit.Bool("Fly"), unit.Int("Movement")};
}

// Whether unit a starts a fight with unit b on their hex.
bool Engages(const Engine& e, const Side& a, const Side& b) {
    if (a.posture != posture::kInvade && a.posture != posture::kAttack) return false;
    if (!CanEngage(a.troopType, b.troopType, a.fly, b.fly)) return false;
    if (!Hostile(e.m_oEncounter.EncounterReaction(a.kingdom, b.kingdom))) return false;
    // A retreating unit escapes a pursuer that is neither faster nor flying.
    return a.fly || a.movement > b.movement || b.posture != posture::kRetreat;
}

// The chance in percent that a character of the first type gets the upper hand over one of the second.
int UpperHandChance(int64_t typeC, int64_t typeO) {
    // Rows and columns: Warrior, Ranger, Leader, Mage.
    static constexpr int kTable[4][4] = {
        {50, 70, 80, 95}, {30, 50, 70, 80}, {20, 30, 50, 70}, {5, 20, 30, 50}};
    auto index = [](int64_t type) {
        switch (type) {
            case charactertype::kWarrior:
                return 0;
            case charactertype::kRanger:
                return 1;
            case charactertype::kLeader:
                return 2;
            case charactertype::kMage:
                return 3;
            default:
                ThrowFault(fault::kSubscript);
        }
    };
    return kTable[index(typeC)][index(typeO)];
}

// One blow of a duel: 1 or 2 wounds with the upper hand, 0 or 1 without.
int Strike(Engine& e, bool upperHand) {
    return static_cast<int>(std::trunc(e.Rnd() * 2 + (upperHand ? 1 : 0)));
}

}  // namespace

void EncounterPhase(Engine& e) {
    // Every unit starts the step free; only the units still blocked need writing.
    e.Trap("EncounterPhase", [&] { e.db.Exec("UPDATE Unit SET Blocked = FALSE WHERE Blocked <> FALSE"); });

    if (EndOfDay(e)) {
        Rows characters;
        e.Trap("EncounterPhase", [&] {
            characters = e.db.Query(
                "SELECT CharacterKey FROM Character WHERE +AttachedTo = 0 AND Health <= ? ORDER BY CharacterKey",
                e.MaxWounds);
        });
        for (const auto& c : characters)
            CheckForHostiles(e, c.Int32("CharacterKey"));
    }

    // Every pair of free units with troops from different kingdoms on one hex, once from each side. The
    // test has no draws and writes nothing, so the pairs are taken hex by hex. ("+AttachedTo" keeps SQLite
    // from reaching nearly every unit through the AttachedTo index.)
    struct Meeter {
        int64_t key, x, y, kingdom;
        Side side;
    };
    std::vector<Meeter> units;
    e.Trap("EncounterPhase", [&] {
        for (const auto& u : e.db.Query("SELECT UnitKey, X, Y, KingdomKey, [Order], TroopType, Fly, Movement FROM "
                                        "Unit WHERE Number > 0 AND +AttachedTo = 0 ORDER BY UnitKey"))
            units.push_back({u.Int("UnitKey"), u.Int("X"), u.Int("Y"), u.Int("KingdomKey"), ReadSide(u)});
    });
    std::stable_sort(units.begin(), units.end(),
                     [](const Meeter& a, const Meeter& b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    std::set<int64_t> blocked;
    auto meet = [&](const Meeter& a, const Meeter& b) {
        e.Trap("EncounterPhase", [&] {
            if (Engages(e, a.side, b.side) || Engages(e, b.side, a.side)) {
                blocked.insert(a.key);
                blocked.insert(b.key);
            }
        });
    };
    for (size_t hex = 0; hex < units.size();) {
        size_t end = hex + 1;
        while (end < units.size() && units[end].x == units[hex].x && units[end].y == units[hex].y) ++end;
        for (size_t i = hex; i < end; ++i) {
            for (size_t j = i + 1; j < end; ++j) {
                if (units[i].kingdom == units[j].kingdom) continue;
                meet(units[i], units[j]);
                meet(units[j], units[i]);
            }
        }
        hex = end;
    }
    for (int64_t key : blocked)
        e.Trap("EncounterPhase", [&] { e.db.Exec("UPDATE Unit SET Blocked = TRUE WHERE UnitKey = ?", key); });

    // What a blocked unit carries is held with it.
    Rows blockedUnits;
    e.Trap("EncounterPhase", [&] {
        blockedUnits = e.db.Query("SELECT UnitKey FROM Unit WHERE Blocked = TRUE ORDER BY UnitKey");
    });
    for (const auto& u : blockedUnits)
        e.Trap("EncounterPhase", [&] { blockAttachedUnits(e, u.Int32("UnitKey")); });
}

void CheckForHostiles(Engine& e, int32_t characterKey) {
    e.Trap("CheckForHostiles", [&] {
        auto character = e.db.QueryRow(
            "SELECT CharacterKey, X, Y, Type, Health, KingdomKey FROM Character WHERE CharacterKey = ?",
            characterKey);
        if (!character) return;
        int64_t x = character->Int("X");
        int64_t y = character->Int("Y");
        int32_t kingdom = character->Int32("KingdomKey");

        // Every unit on the hex counts, the character's own, empty and carried ones included.
        int64_t hostiles = 0;
        int64_t friends = 0;
        for (const auto& u : e.db.Query(
                 "SELECT KingdomKey, COUNT(*) AS Units FROM Unit WHERE X = ? AND Y = ? GROUP BY KingdomKey "
                 "ORDER BY KingdomKey",
                 x, y)) {
            int16_t s = e.m_oEncounter.EncounterReaction(u.Int32("KingdomKey"), kingdom);
            if (s > reaction::kNeutral) hostiles += u.Int("Units");
            if (s < reaction::kNeutral) friends += u.Int("Units");
        }

        // Friendly troops around make the enemy far less likely to corner the character; a Ranger slips
        // away four times as often.
        double danger = static_cast<double>(friends > 0 ? hostiles : 4 * hostiles);
        if (character->Int("Type") == charactertype::kRanger) danger = RoundHalfEven(danger / 4);
        double r = e.Rnd();
        if (danger > r * 100) {
            int64_t health = character->Int("Health") + 1;
            e.db.Exec("UPDATE Character SET Health = ? WHERE CharacterKey = ?", health, characterKey);
            if (health > e.MaxWounds)
                WriteReport(
                    e, troop::kCharacter, characterKey,
                    "I encountered hostile units here. The enemy spotted me and I tried to escape, however I "
                    "was cornered and I have sustained a mortal blow.");
            else
                WriteReport(
                    e, troop::kCharacter, characterKey,
                    "I encountered hostile units here. The enemy spotted me and I barely escaped with my "
                    "life. I now have " +
                        std::to_string(health) + " wounds.");
        }

        // A character among friendly units fights no duels.
        if (friends > 0) return;

        auto c = e.db.QueryRow(
            "SELECT CharacterKey, X, Y, Type, Health, KingdomKey, Name FROM Character WHERE CharacterKey = ? "
            "AND Health <= ?",
            characterKey, e.MaxWounds);
        if (!c) return;
        int16_t cx = static_cast<int16_t>(c->Int("X"));
        int16_t cy = static_cast<int16_t>(c->Int("Y"));
        std::string cName = c->Text("Name");
        int64_t cHealth = c->Int("Health");

        Rows others = e.db.Query(
            "SELECT CharacterKey, KingdomKey, Type, Health, Name FROM Character WHERE X = ? AND Y = ? AND "
            "AttachedTo = 0 AND Health <= ? AND KingdomKey <> ? ORDER BY CharacterKey",
            cx, cy, e.MaxWounds, kingdom);
        for (const auto& o : others) {
            e.Trap("CheckForHostiles", [&] {
                int32_t oKey = o.Int32("CharacterKey");
                int32_t oKingdom = o.Int32("KingdomKey");
                std::string oName = o.Text("Name");
                bool duel = Hostile(e.m_oEncounter.EncounterReaction(oKingdom, kingdom)) ||
                            (hostiles == 0 && Hostile(e.m_oEncounter.EncounterReaction(kingdom, oKingdom)));
                if (duel) {
                    bool upperHand = e.Rnd() * 100 < UpperHandChance(c->Int("Type"), o.Int("Type"));

                    int k = Strike(e, upperHand);
                    if (k > 0) {
                        int64_t oHealth = o.Int("Health") + k;
                        e.db.Exec("UPDATE Character SET Health = ? WHERE CharacterKey = ?", oHealth, oKey);
                        if (oHealth > e.MaxWounds) {
                            WriteReport(e, troop::kCharacter, oKey,
                                        "I encountered " + cName +
                                            " and we fought. The enemy has dealt me a mortal blow.");
                            WriteReport(e, troop::kCharacter, characterKey,
                                        "I encountered " + oName + " and we fought. I have slain the enemy.");
                        } else {
                            WriteReport(e, troop::kCharacter, oKey,
                                        "I encountered " + cName +
                                            " and we fought. The enemy has wounded me. I now have " +
                                            std::to_string(oHealth) + " wounds.");
                            WriteReport(
                                e, troop::kCharacter, characterKey,
                                "I encountered " + oName + " and we fought. I have wounded the enemy.");
                        }
                    }

                    // The other strikes back, even when slain.
                    k = Strike(e, !upperHand);
                    if (k > 0) {
                        cHealth += k;
                        e.db.Exec("UPDATE Character SET Health = ? WHERE CharacterKey = ?", cHealth,
                                  characterKey);
                        if (cHealth > e.MaxWounds) {
                            WriteReport(e, troop::kCharacter, characterKey,
                                        "The enemy has dealt me a mortal blow.");
                            WriteReport(e, troop::kCharacter, oKey, "I have slain the enemy.");
                        } else {
                            WriteReport(e, troop::kCharacter, characterKey,
                                        "The enemy has wounded me. I now have " + std::to_string(cHealth) +
                                            " wounds.");
                            WriteReport(e, troop::kCharacter, oKey, "I have wounded the enemy.");
                        }
                    }
                }
                // Fight or not, the two kingdoms see each other's characters.
                RecordSighting(e, target::kCharacter, oKey, kingdom, cx, cy);
                RecordSighting(e, target::kCharacter, characterKey, oKingdom, cx, cy);
            });
        }
    });
}

bool hexHostile(Engine& e, int16_t x, int16_t y, int32_t kingdomKey) {
    bool held = false;
    e.Trap("hexHostile", [&] {
        auto hex = e.db.QueryRow("SELECT KingdomKey FROM Location WHERE X = ? AND Y = ?", x, y);
        if (!hex) {
            held = true;  // off the map
            return;
        }
        if (!Hostile(e.m_oEncounter.EncounterReaction(hex->Int32("KingdomKey"), kingdomKey))) return;
        for (const auto& u : e.db.Query("SELECT DISTINCT KingdomKey FROM Unit WHERE X = ? AND Y = ? AND "
                                        "Number > 0 ORDER BY KingdomKey",
                                        x, y)) {
            if (Hostile(e.m_oEncounter.EncounterReaction(u.Int32("KingdomKey"), kingdomKey))) {
                held = true;
                return;
            }
        }
    });
    return held;
}

int16_t StoredReaction(Session& session, int32_t kingdomKey, int32_t encounteredKey) {
    int16_t response = reaction::kAllies;
    Trap(session.errors(), "m_oEncounter.EncounterReaction", [&] {
        if (kingdomKey == encounteredKey) return;
        Db& db = session.db();
        auto row = db.QueryRow(
            "SELECT Response, KingdomKey, EncounteredKey FROM KingdomEncounter WHERE KingdomKey = ? AND "
            "EncounteredKey = ? ORDER BY rowid",
            kingdomKey, encounteredKey);
        if (!row) {
            db.Exec("INSERT INTO KingdomEncounter (KingdomKey, EncounteredKey, Response) VALUES (?, ?, ?)",
                    kingdomKey, encounteredKey, reaction::kNeutral);
            response = reaction::kNeutral;
            return;
        }
        response = static_cast<int16_t>(row->Int("Response"));
    });
    return response;
}

}  // namespace skar
