// Encounters: troops of different kingdoms on one hex meet. Hostile units that can reach each other
// block one another, so that they stay put and fight in the combat phase of the same step; every free
// character faces the hostile troops on its hex and may be wounded or drawn into duels.
#include "core/engine/encounters.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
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
    return Side{unit.Int32("KingdomKey"), unit.Int("Order"), unit.Int16("TroopType"), unit.Bool("Fly"),
                unit.Int("Movement")};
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

// What a character meeting the troops on its hex looks at, read once: every character, and how many units
// of each kingdom stand on each hex. Facing hostiles changes nothing but characters' wounds, which are
// written through SetHealth so that the view follows the table; units do not move meanwhile.
class Hexmates {
  public:
    struct Character {
        int64_t key, x, y, type, health, kingdom;
        bool free;
        std::string name;
    };

    // units: every unit's X, Y and KingdomKey.
    Hexmates(Engine& e, const Rows& units) {
        for (const auto& c :
             e.db.Query("SELECT CharacterKey, X, Y, Type, Health, KingdomKey, AttachedTo, Name FROM "
                        "Character ORDER BY CharacterKey")) {
            characters_.push_back({c.Int("CharacterKey"), c.Int("X"), c.Int("Y"), c.Int("Type"),
                                   c.Int("Health"), c.Int("KingdomKey"), c.Int("AttachedTo") == 0,
                                   c.Text("Name")});
        }
        for (size_t i = 0; i < characters_.size(); ++i)
            byHex_[{characters_[i].x, characters_[i].y}].push_back(i);
        for (const auto& u : units) {
            auto& counts = units_[{u.Int("X"), u.Int("Y")}];
            int64_t kingdom = u.Int("KingdomKey");
            auto same =
                std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == kingdom; });
            if (same == counts.end())
                counts.push_back({kingdom, 1});
            else
                ++same->second;
        }
    }

    Character* Find(int64_t key) {
        auto it = std::lower_bound(characters_.begin(), characters_.end(), key,
                                   [](const Character& c, int64_t k) { return c.key < k; });
        return it != characters_.end() && it->key == key ? &*it : nullptr;
    }

    // Every unit on (x, y), counted by kingdom.
    const std::vector<std::pair<int64_t, int64_t>>& UnitsOn(int64_t x, int64_t y) const {
        static const std::vector<std::pair<int64_t, int64_t>> kNone;
        auto it = units_.find({x, y});
        return it == units_.end() ? kNone : it->second;
    }

    // The free characters on (x, y) of kingdoms other than `kingdom` with at most maxWounds wounds, as
    // they stand now, in key order.
    std::vector<Character> Others(int64_t x, int64_t y, int64_t kingdom, int64_t maxWounds) const {
        std::vector<Character> others;
        auto here = byHex_.find({x, y});
        if (here == byHex_.end()) return others;
        for (size_t i : here->second) {
            const Character& c = characters_[i];
            if (c.free && c.health <= maxWounds && c.kingdom != kingdom) others.push_back(c);
        }
        return others;
    }

    void SetHealth(Engine& e, int64_t key, int64_t health) {
        e.db.Exec("UPDATE Character SET Health = ? WHERE CharacterKey = ?", health, key);
        if (Character* c = Find(key)) c->health = health;
    }

  private:
    std::vector<Character> characters_;                                 // in key order
    std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> byHex_;  // indexes into characters_
    std::map<std::pair<int64_t, int64_t>, std::vector<std::pair<int64_t, int64_t>>> units_;
};

constexpr const char* kCheckForHostiles = "CheckForHostiles";

// The units on a character's hex, of any kingdom (the character's own, empty and carried ones included),
// counted by how their kingdoms regard the character's.
struct Company {
    int64_t hostiles = 0;
    int64_t friends = 0;
};

Company CompanyOnTheHex(const Engine& e, const Hexmates& hexmates, int64_t x, int64_t y, int32_t kingdom) {
    Company company;
    for (const auto& [unitKingdom, units] : hexmates.UnitsOn(x, y)) {
        int16_t s = e.m_oEncounter.EncounterReaction(NarrowInt<int32_t>(unitKingdom), kingdom);
        if (s > reaction::kNeutral) company.hostiles += units;
        if (s < reaction::kNeutral) company.friends += units;
    }
    return company;
}

// Hostile units may corner the character (one draw): friendly troops around make it far less likely, and a
// Ranger slips away four times as often. A cornered character takes a wound.
void RunTheGauntlet(Engine& e, Hexmates& hexmates, const Hexmates::Character& character,
                    const Company& company) {
    double danger = static_cast<double>(company.friends > 0 ? company.hostiles : 4 * company.hostiles);
    if (character.type == charactertype::kRanger) danger = RoundHalfEven(danger / 4);
    double r = e.Rnd();
    if (!(danger > r * 100)) return;
    auto key = NarrowInt<int32_t>(character.key);
    int64_t health = character.health + 1;
    hexmates.SetHealth(e, key, health);
    if (health > e.MaxWounds)
        WriteReport(
            e, troop::kCharacter, key,
            "I encountered hostile units here. The enemy spotted me and I tried to escape, however I was cornered and I have sustained a mortal blow.");
    else
        WriteReport(
            e, troop::kCharacter, key,
            "I encountered hostile units here. The enemy spotted me and I barely escaped with my life. I now have " +
                std::to_string(health) + " wounds.");
}

// The character who faces the hex, as it stands while it meets the others there.
struct Duellist {
    int32_t key;
    int32_t kingdom;
    int16_t x, y;
    int64_t type;
    std::string name;
    int64_t health;
};

// A duel between the character c and another character o: c strikes first (the upper hand goes by their
// types), and o strikes back, even when slain. Both are told of every blow.
void Duel(Engine& e, Hexmates& hexmates, Duellist& c, const Hexmates::Character& o) {
    auto oKey = NarrowInt<int32_t>(o.key);
    bool upperHand = e.Rnd() * 100 < UpperHandChance(c.type, o.type);

    int k = Strike(e, upperHand);
    if (k > 0) {
        int64_t oHealth = o.health + k;
        hexmates.SetHealth(e, oKey, oHealth);
        if (oHealth > e.MaxWounds) {
            WriteReport(e, troop::kCharacter, oKey,
                        "I encountered " + c.name + " and we fought. The enemy has dealt me a mortal blow.");
            WriteReport(e, troop::kCharacter, c.key,
                        "I encountered " + o.name + " and we fought. I have slain the enemy.");
        } else {
            WriteReport(e, troop::kCharacter, oKey,
                        "I encountered " + c.name + " and we fought. The enemy has wounded me. I now have " +
                            std::to_string(oHealth) + " wounds.");
            WriteReport(e, troop::kCharacter, c.key,
                        "I encountered " + o.name + " and we fought. I have wounded the enemy.");
        }
    }

    k = Strike(e, !upperHand);
    if (k > 0) {
        c.health += k;
        hexmates.SetHealth(e, c.key, c.health);
        if (c.health > e.MaxWounds) {
            WriteReport(e, troop::kCharacter, c.key, "The enemy has dealt me a mortal blow.");
            WriteReport(e, troop::kCharacter, oKey, "I have slain the enemy.");
        } else {
            WriteReport(e, troop::kCharacter, c.key,
                        "The enemy has wounded me. I now have " + std::to_string(c.health) + " wounds.");
            WriteReport(e, troop::kCharacter, oKey, "I have wounded the enemy.");
        }
    }
}

// CheckForHostiles, with what it reads taken from the view: the character runs the gauntlet of the hostile
// units on its hex and, when no friendly unit stands by it and it is still alive, meets every other
// character there, duelling those it is at odds with.
void FaceHostiles(Engine& e, Hexmates& hexmates, int32_t characterKey) {
    e.Trap(kCheckForHostiles, [&] {
        const Hexmates::Character* character = hexmates.Find(characterKey);
        if (!character) return;
        // A character whose kingdom or place does not fit its fields does nothing here.
        auto kingdom = NarrowInt<int32_t>(character->kingdom);
        auto x = NarrowInt<int16_t>(character->x);
        auto y = NarrowInt<int16_t>(character->y);
        const Company company = CompanyOnTheHex(e, hexmates, x, y, kingdom);
        RunTheGauntlet(e, hexmates, *character, company);

        // A character among friendly units fights no duels.
        if (company.friends > 0) return;

        // Still alive?
        const Hexmates::Character* c = hexmates.Find(characterKey);
        if (!c || c->health > e.MaxWounds) return;
        Duellist me{characterKey, kingdom, x, y, c->type, c->name, c->health};

        for (const auto& o : hexmates.Others(me.x, me.y, kingdom, e.MaxWounds)) {
            e.Trap(kCheckForHostiles, [&] {
                auto oKingdom = NarrowInt<int32_t>(o.kingdom);
                bool duel =
                    Hostile(e.m_oEncounter.EncounterReaction(oKingdom, kingdom)) ||
                    (company.hostiles == 0 && Hostile(e.m_oEncounter.EncounterReaction(kingdom, oKingdom)));
                if (duel) Duel(e, hexmates, me, o);
                // Fight or not, the two kingdoms see each other's characters.
                RecordSighting(e, target::kCharacter, NarrowInt<int32_t>(o.key), kingdom, me.x, me.y);
                RecordSighting(e, target::kCharacter, characterKey, oKingdom, me.x, me.y);
            });
        }
    });
}

}  // namespace

void EncounterPhase(Engine& e) {
    // Every unit starts the step free; only the units still blocked need writing.
    bool unblocked = e.Trap("EncounterPhase",
                            [&] { e.db.Exec("UPDATE Unit SET Blocked = FALSE WHERE Blocked <> FALSE"); });

    // The units, read once: nothing in this phase moves a unit or changes its men.
    Rows units;
    e.Trap("EncounterPhase", [&] {
        units = e.db.Query(
            "SELECT UnitKey, X, Y, KingdomKey, [Order], TroopType, Fly, Movement, Number, AttachedTo FROM Unit "
            "ORDER BY UnitKey");
    });

    if (EndOfDay(e)) {
        // Every free, living character faces its hex with the same view of the characters and units around.
        std::optional<Hexmates> hexmates;
        e.Trap("EncounterPhase", [&] { hexmates.emplace(e, units); });
        if (hexmates) {
            ForEachRow(
                e, "EncounterPhase",
                "SELECT CharacterKey FROM Character WHERE +AttachedTo = 0 AND Health <= ? ORDER BY CharacterKey",
                [&](const Row& c) {
                    // One slain in a duel earlier in this phase is dead: it is not cornered a second time.
                    const auto* now = hexmates->Find(c.Int("CharacterKey"));
                    if (now && now->health > e.MaxWounds) return;
                    FaceHostiles(e, *hexmates, c.Int32("CharacterKey"));
                },
                e.MaxWounds);
        }
    }

    // Every pair of free units with troops from different kingdoms on one hex, once from each side. The
    // test has no draws and writes nothing, so the pairs are taken hex by hex.
    struct Meeter {
        int64_t key, x, y, kingdom;
        Side side;
    };
    std::vector<Meeter> meeters;
    for (const auto& u : units) {
        if (u.Int("Number") > 0 && u.Int("AttachedTo") == 0)
            e.Trap("EncounterPhase", [&] {
                meeters.push_back(
                    {u.Int("UnitKey"), u.Int("X"), u.Int("Y"), u.Int("KingdomKey"), ReadSide(u)});
            });
    }
    std::stable_sort(meeters.begin(), meeters.end(), [](const Meeter& a, const Meeter& b) {
        return std::tie(a.x, a.y) < std::tie(b.x, b.y);
    });
    std::set<int64_t> blocked;
    auto meet = [&](const Meeter& a, const Meeter& b) {
        e.Trap("EncounterPhase", [&] {
            if (Engages(e, a.side, b.side) || Engages(e, b.side, a.side)) {
                blocked.insert(a.key);
                blocked.insert(b.key);
            }
        });
    };
    for (size_t hex = 0; hex < meeters.size();) {
        size_t end = hex + 1;
        while (end < meeters.size() && meeters[end].x == meeters[hex].x && meeters[end].y == meeters[hex].y)
            ++end;
        for (size_t i = hex; i < end; ++i) {
            for (size_t j = i + 1; j < end; ++j) {
                if (meeters[i].kingdom == meeters[j].kingdom) continue;
                meet(meeters[i], meeters[j]);
                meet(meeters[j], meeters[i]);
            }
        }
        hex = end;
    }
    // The units now blocked, in key order: those just marked, once every unit was freed.
    std::vector<int64_t> marked;
    for (int64_t key : blocked) {
        e.Trap("EncounterPhase", [&] {
            if (e.db.Exec("UPDATE Unit SET Blocked = TRUE WHERE UnitKey = ?", key) > 0) marked.push_back(key);
        });
    }

    // What a blocked unit carries is held with it.
    if (!unblocked) {
        marked.clear();
        e.Trap("EncounterPhase", [&] {
            for (const auto& u : e.db.Query("SELECT UnitKey FROM Unit WHERE Blocked = TRUE ORDER BY UnitKey"))
                marked.push_back(u.Int("UnitKey"));
        });
    }
    for (int64_t key : marked)
        e.Trap("EncounterPhase", [&] { blockAttachedUnits(e, NarrowInt<int32_t>(key)); });
}

void CheckForHostiles(Engine& e, int32_t characterKey) {
    std::optional<Hexmates> hexmates;
    e.Trap(kCheckForHostiles, [&] { hexmates.emplace(e, e.db.Query("SELECT X, Y, KingdomKey FROM Unit")); });
    if (hexmates) FaceHostiles(e, *hexmates, characterKey);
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
        response = row->Int16("Response");
    });
    return response;
}

}  // namespace skar
