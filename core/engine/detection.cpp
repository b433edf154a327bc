// Detection: at the end of every step each kingdom's characters and units look for the foreign
// characters and units around them; troops near a moving beast may see it. Every sighting, from any
// phase, is written by RecordSighting.
//
// A detection chance of p percent succeeds when r * 1000 > 1000 - 10 * p; a certain success draws
// nothing, and neither does a chance of none.
#include "core/engine/detection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/engine/attachments.h"
#include "core/engine/engine.h"

namespace skar {

namespace {

constexpr int kCertain = 100;

// Chances in percent by distance d = 0, 1, 2, ...; each table is as wide as the square its observers are
// drawn from, and a distance past its end has no chance.
using ChanceRow = std::span<const int>;

// Characters looking for characters, d = 0 to 6 (the 13 x 13 square).
constexpr int kCharRangerOnCharacter[] = {kCertain, 70, 40, 30, 15, 15, 15};
constexpr int kCharSearchOnCharacter[] = {50, 20, 10, 5, 0, 0, 0};
constexpr int kCharOtherOnCharacter[] = {30, 20, 10, 0, 0, 0, 0};
// Units looking for characters, d = 0 to 2.
constexpr int kUnitSearchOnCharacter[] = {30, 20, 13};
constexpr int kUnitOtherOnCharacter[] = {10, 5, 2};
// Characters looking for units, d = 0 to 6.
constexpr int kCharRangerOnUnit[] = {kCertain, kCertain, 80, 50, 30, 20, 20};
constexpr int kCharSearchOnUnit[] = {kCertain, 50, 30, 10, 5, 0, 0};
constexpr int kCharOtherOnUnit[] = {kCertain, 10, 5, 0, 0, 0, 0};
// Units looking for units, d = 0 to 3.
constexpr int kUnitSearchOnUnit[] = {kCertain, kCertain, 50, 30};
constexpr int kUnitOtherOnUnit[] = {kCertain, 50, 25, 10};
// A mage who casts Seek sees everything in the square.
constexpr int kSeekAnywhere[] = {kCertain, kCertain, kCertain, kCertain, kCertain, kCertain, kCertain};

int ChanceAt(ChanceRow row, int d) {
    return d >= 0 && d < static_cast<int>(row.size()) ? row[d] : 0;
}

int Distance(int x, int y, int targetX, int targetY) {
    return std::max(std::abs(x - targetX), std::abs(y - targetY));
}

// One detection attempt of p percent.
bool Detects(Engine& e, int p) {
    if (p >= kCertain) return true;
    if (p <= 0) return false;
    return e.Rnd() * 1000 > 1000 - 10 * p;
}

// The even chance of a jinx.
bool CoinFlip(Engine& e) {
    return e.Rnd() * 100 < 50;
}

// A character or unit as the detection passes see it. Characters have a Type and a Health, units a Jinx
// and a Number.
struct Troop {
    int32_t key = 0;
    int32_t kingdom = 0;
    int16_t x = 0;
    int16_t y = 0;
    int64_t type = 0;
    int64_t health = 0;
    bool jinx = false;
    int64_t number = 0;
    int64_t order1 = 0;
    int64_t order2 = 0;
    int64_t attachedTo = 0;
};

bool HasOrder(const Troop& troop, int64_t order) {
    return troop.order1 == order || troop.order2 == order;
}

bool SeeksAsMage(const Troop& character) {
    return character.type == charactertype::kMage && HasOrder(character, spell::kSeek);
}

ChanceRow CharacterChanceOnCharacter(const Troop& observer) {
    if (observer.type == charactertype::kRanger) return kCharRangerOnCharacter;
    if (SeeksAsMage(observer)) return kSeekAnywhere;
    if (HasOrder(observer, characterorder::kSearch)) return kCharSearchOnCharacter;
    return kCharOtherOnCharacter;
}

ChanceRow CharacterChanceOnUnit(const Troop& observer) {
    if (observer.type == charactertype::kRanger) return kCharRangerOnUnit;
    if (SeeksAsMage(observer)) return kSeekAnywhere;
    if (HasOrder(observer, characterorder::kSearch)) return kCharSearchOnUnit;
    return kCharOtherOnUnit;
}

int DistanceTo(const Troop& observer, int targetX, int targetY) {
    return Distance(observer.x, observer.y, targetX, targetY);
}

// Every character and every unit as they stand at the end of the step, each list in key order. Nothing
// moves, changes orders or dies while detection runs, so one look at the two tables gives every pass its
// targets, its observers and the carriers. A troop whose key, kingdom or place does not fit its field is
// logged and takes no part: it neither sees nor is seen.
struct Troops {
    std::vector<Troop> characters;
    std::vector<Troop> units;
};

Troops ReadTroops(Engine& e) {
    Troops troops;
    ForEachRow(
        e, "DetectionPhase",
        "SELECT CharacterKey, KingdomKey, X, Y, Type, Health, Order1, Order2, AttachedTo FROM Character "
        "ORDER BY CharacterKey",
        [&](const Row& c) {
            Troop t;
            t.key = c.Int32("CharacterKey");
            t.kingdom = c.Int32("KingdomKey");
            t.x = c.Int16("X");
            t.y = c.Int16("Y");
            t.type = c.Int("Type");
            t.health = c.Int("Health");
            t.order1 = c.Int("Order1");
            t.order2 = c.Int("Order2");
            t.attachedTo = c.Int("AttachedTo");
            troops.characters.push_back(t);
        });
    ForEachRow(
        e, "DetectionPhase",
        "SELECT UnitKey, KingdomKey, X, Y, Jinx, Number, Order1, Order2, AttachedTo FROM Unit ORDER BY "
        "UnitKey",
        [&](const Row& u) {
            Troop t;
            t.key = u.Int32("UnitKey");
            t.kingdom = u.Int32("KingdomKey");
            t.x = u.Int16("X");
            t.y = u.Int16("Y");
            t.jinx = u.Bool("Jinx");
            t.number = u.Int("Number");
            t.order1 = u.Int("Order1");
            t.order2 = u.Int("Order2");
            t.attachedTo = u.Int("AttachedTo");
            troops.units.push_back(t);
        });
    return troops;
}

// Observers sorted by place, so that the troops in a square around a target are found without asking the
// database for every target: one run of troops per hex of the map, and a list of any that stand off it.
class TroopsByPlace {
  public:
    TroopsByPlace(std::vector<const Troop*> troops, int maxX, int maxY)
        : width_(std::max(maxX + 1, 0)), height_(std::max(maxY + 1, 0)) {
        std::sort(troops.begin(), troops.end(), [](const Troop* a, const Troop* b) {
            return std::tie(a->x, a->y, a->key) < std::tie(b->x, b->y, b->key);
        });
        start_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) + 1, 0);
        for (const Troop* t : troops) {
            if (OnMap(t->x, t->y)) {
                ++start_[Cell(t->x, t->y) + 1];
                onMap_.push_back(t);
            } else {
                offMap_.push_back(t);
            }
        }
        for (size_t i = 1; i < start_.size(); ++i)
            start_[i] += start_[i - 1];
    }

    // Into found: the troops of kingdoms other than `kingdom` at most `reach` hexes from (x, y) on both
    // axes that pass `keep`, in ascending kingdom key and, within a kingdom, ascending troop key.
    template <class Keep>
    void Around(int32_t kingdom, int x, int y, int reach, Keep keep, std::vector<const Troop*>& found) const {
        found.clear();
        auto take = [&](const Troop* t) {
            if (t->kingdom != kingdom && keep(*t)) found.push_back(t);
        };
        int firstRow = std::max(y - reach, 0);
        int lastRow = std::min(y + reach, height_ - 1);
        for (int column = std::max(x - reach, 0); column <= std::min(x + reach, width_ - 1); ++column) {
            if (firstRow > lastRow) break;
            for (size_t i = start_[Cell(column, firstRow)]; i < start_[Cell(column, lastRow) + 1]; ++i)
                take(onMap_[i]);
        }
        for (const Troop* t : offMap_)
            if (t->x >= x - reach && t->x <= x + reach && t->y >= y - reach && t->y <= y + reach) take(t);
        std::sort(found.begin(), found.end(), [](const Troop* a, const Troop* b) {
            return std::tie(a->kingdom, a->key) < std::tie(b->kingdom, b->key);
        });
    }

  private:
    bool OnMap(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    size_t Cell(int64_t x, int64_t y) const {
        return static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y);
    }

    int width_;
    int height_;
    std::vector<size_t> start_;  // where each hex's run begins in onMap_, by column then row
    std::vector<const Troop*> onMap_;
    std::vector<const Troop*> offMap_;
};

// The observers of the step: living characters and every unit.
struct Lookouts {
    TroopsByPlace characters;
    TroopsByPlace units;
};

Lookouts PlaceLookouts(const Engine& e, const Troops& troops) {
    std::vector<const Troop*> living;
    for (const Troop& c : troops.characters)
        if (c.health <= e.MaxWounds) living.push_back(&c);
    std::vector<const Troop*> units;
    for (const Troop& u : troops.units)
        units.push_back(&u);
    return Lookouts{TroopsByPlace(std::move(living), e.m_oMap.MaxX(), e.m_oMap.MaxY()),
                    TroopsByPlace(std::move(units), e.m_oMap.MaxX(), e.m_oMap.MaxY())};
}

bool Anyone(const Troop&) {
    return true;
}
bool WithTroops(const Troop& unit) {
    return unit.number > 0;
}

// The observers of one kingdom around one target: characters and units, each in key order.
struct Observers {
    std::span<const Troop* const> characters;
    std::span<const Troop* const> units;
};

// Calls look(kingdom, observers) for every kingdom with observers around a target, in ascending kingdom key;
// only kingdoms of the Kingdom table look. Both lists are as Around gives them.
template <class Look>
void ForEachObservingKingdom(const std::vector<int32_t>& kingdoms,
                             const std::vector<const Troop*>& characters,
                             const std::vector<const Troop*>& units, Look look) {
    auto kingdomOf = [](const Troop* t) { return t->kingdom; };
    size_t c = 0;
    size_t u = 0;
    while (c < characters.size() || u < units.size()) {
        int32_t kingdom = c < characters.size() ? kingdomOf(characters[c]) : kingdomOf(units[u]);
        if (u < units.size()) kingdom = std::min(kingdom, kingdomOf(units[u]));
        size_t cEnd = c;
        while (cEnd < characters.size() && kingdomOf(characters[cEnd]) == kingdom)
            ++cEnd;
        size_t uEnd = u;
        while (uEnd < units.size() && kingdomOf(units[uEnd]) == kingdom)
            ++uEnd;
        if (std::binary_search(kingdoms.begin(), kingdoms.end(), kingdom)) {
            look(kingdom, Observers{std::span(characters).subspan(c, cEnd - c),
                                    std::span(units).subspan(u, uEnd - u)});
        }
        c = cEnd;
        u = uEnd;
    }
}

// Into found: living characters of other kingdoms within 6 hexes of (x, y) on both axes.
void ObserverCharacters(const Lookouts& lookouts, int32_t targetKingdom, int x, int y,
                        std::vector<const Troop*>& found) {
    lookouts.characters.Around(targetKingdom, x, y, 6, Anyone, found);
}

// Foreign characters that are neither Rangers nor hiding nor carried.
void SightCharacters(Engine& e, const std::vector<int32_t>& kingdoms, const Troops& troops,
                     const Lookouts& lookouts) {
    std::vector<const Troop*> characters;  // observers around a target, reused from target to target
    std::vector<const Troop*> units;
    for (const Troop& target : troops.characters) {
        if (target.type == charactertype::kRanger || target.order1 == characterorder::kHide ||
            target.order2 == characterorder::kHide || target.attachedTo != 0 || target.health > e.MaxWounds)
            continue;
        e.Trap("DetectionPhase", [&] {
            int32_t key = target.key;
            int32_t owner = target.kingdom;
            int tx = target.x;
            int ty = target.y;
            ObserverCharacters(lookouts, owner, tx, ty, characters);
            // Units within 2 hexes.
            lookouts.units.Around(owner, tx, ty, 2, Anyone, units);
            ForEachObservingKingdom(
                kingdoms, characters, units, [&](int32_t kingdom, const Observers& observers) {
                    e.Trap("DetectionPhase", [&] {
                        bool seen = false;
                        for (const Troop* c : observers.characters) {
                            if (Detects(e,
                                        ChanceAt(CharacterChanceOnCharacter(*c), DistanceTo(*c, tx, ty)))) {
                                seen = true;
                                break;
                            }
                        }
                        if (!seen) {
                            for (const Troop* u : observers.units) {
                                bool jinxed = u->jinx;
                                bool looks =
                                    CoinFlip(e);  // drawn for every unit, heeded only by a jinxed one
                                if (jinxed && !looks) continue;
                                ChanceRow chances = HasOrder(*u, unitorder::kSearch)
                                                        ? ChanceRow(kUnitSearchOnCharacter)
                                                        : ChanceRow(kUnitOtherOnCharacter);
                                if (!Detects(e, ChanceAt(chances, DistanceTo(*u, tx, ty)))) continue;
                                if (jinxed && !CoinFlip(e)) continue;
                                seen = true;
                                break;
                            }
                        }
                        if (seen) RecordSighting(e, target::kCharacter, key, kingdom, target.x, target.y);
                    });
                });
        });
    }
}

// Foreign units with troops that are neither hiding nor carried.
void SightUnits(Engine& e, const std::vector<int32_t>& kingdoms, const Troops& troops,
                const Lookouts& lookouts) {
    std::vector<const Troop*> characters;  // observers around a target, reused from target to target
    std::vector<const Troop*> units;
    for (const Troop& target : troops.units) {
        if (target.order1 == unitorder::kHide || target.order2 == unitorder::kHide || target.number <= 0 ||
            target.attachedTo != 0)
            continue;
        e.Trap("DetectionPhase", [&] {
            int32_t key = target.key;
            int32_t owner = target.kingdom;
            bool targetJinxed = target.jinx;
            int tx = target.x;
            int ty = target.y;
            ObserverCharacters(lookouts, owner, tx, ty, characters);
            // Units with troops within 3 hexes.
            lookouts.units.Around(owner, tx, ty, 3, WithTroops, units);
            ForEachObservingKingdom(
                kingdoms, characters, units, [&](int32_t kingdom, const Observers& observers) {
                    e.Trap("DetectionPhase", [&] {
                        bool seen = false;
                        for (const Troop* c : observers.characters) {
                            seen = Detects(e, ChanceAt(CharacterChanceOnUnit(*c), DistanceTo(*c, tx, ty)));
                            // A jinxed unit gives itself away to every observer that missed it.
                            if (!seen && targetJinxed) seen = CoinFlip(e);
                            if (seen) break;
                        }
                        if (!seen) {
                            for (const Troop* u : observers.units) {
                                bool looks = !u->jinx || CoinFlip(e);
                                if (looks) {
                                    ChanceRow chances = HasOrder(*u, unitorder::kSearch)
                                                            ? ChanceRow(kUnitSearchOnUnit)
                                                            : ChanceRow(kUnitOtherOnUnit);
                                    seen = Detects(e, ChanceAt(chances, DistanceTo(*u, tx, ty)));
                                }
                                if (!seen && targetJinxed) seen = CoinFlip(e);
                                if (seen) break;
                            }
                        }
                        if (!seen) return;
                        RecordSighting(e, target::kUnit, key, kingdom, target.x, target.y);
                        // Half the time the observer also makes out what the unit carries.
                        if (CoinFlip(e)) {
                            e.Trap("DetectionPhase",
                                   [&] { SightAttachedTroops(e, key, kingdom, target.x, target.y); });
                        }
                    });
                });
        });
    }
}

// A troop riding with a foreign unit always knows where that unit is: characters first, then units, each
// in key order.
void SightCarriers(Engine& e, const Troops& troops) {
    auto carrier = [&](int64_t key) -> const Troop* {
        auto it = std::lower_bound(troops.units.begin(), troops.units.end(), key,
                                   [](const Troop& u, int64_t k) { return u.key < k; });
        return it != troops.units.end() && it->key == key ? &*it : nullptr;
    };
    for (const auto* passengers : {&troops.characters, &troops.units}) {
        for (const Troop& p : *passengers) {
            if (p.attachedTo == 0) continue;
            const Troop* u = carrier(p.attachedTo);
            if (u == nullptr || u->kingdom == p.kingdom) continue;
            RecordSighting(e, target::kUnit, u->key, p.kingdom, u->x, u->y);
        }
    }
}

}  // namespace

void RecordSighting(Engine& e, int16_t targetType, int32_t targetKey, int32_t kingdomKey, int16_t x,
                    int16_t y) {
    e.Trap("RecordSighting", [&] {
        // The time of the week in nine parts, 0 (Monday morning) to 8 (the weekend's end).
        auto step = static_cast<int16_t>(std::trunc(e.CurrentStep() / 2.5));
        auto row = e.db.QueryRow(
            "SELECT SightingKey, X, Y, LastX, LastY, TurnNumber, Step FROM Sighting WHERE KingdomKey = ? AND "
            "TargetKey = ? AND TargetType = ? ORDER BY SightingKey",
            kingdomKey, targetKey, targetType);
        if (!row) {
            int32_t sightingKey = NextKey(e.db, keytype::kSighting);
            e.db.Exec(
                "INSERT INTO Sighting (SightingKey, KingdomKey, TargetType, TargetKey, X, Y, LastX, LastY, "
                "TurnNumber, Step) VALUES (?, ?, ?, ?, ?, ?, -1, -1, ?, ?)",
                sightingKey, kingdomKey, targetType, targetKey, x, y, e.CurrentTurn, step);
            return;
        }
        // Seen again on the same hex at the same time of the week: the row already says so.
        if (row->Int("X") == x && row->Int("Y") == y && row->Int("TurnNumber") == e.CurrentTurn &&
            row->Int("Step") == step)
            return;
        int64_t lastX = row->Int("LastX");
        int64_t lastY = row->Int("LastY");
        // The previous place is kept only when the target has moved; seen again on the same hex, only the
        // time changes.
        if (row->Int("X") != x || row->Int("Y") != y) {
            lastX = row->Int("X");
            lastY = row->Int("Y");
        }
        e.db.Exec(
            "UPDATE Sighting SET X = ?, Y = ?, LastX = ?, LastY = ?, TurnNumber = ?, Step = ? WHERE "
            "SightingKey = ?",
            x, y, lastX, lastY, e.CurrentTurn, step, row->Int("SightingKey"));
    });
}

void DetectionPhase(Engine& e) {
    if (!EndOfDay(e)) return;
    std::vector<int32_t> kingdoms;
    ForEachRow(e, "DetectionPhase", "SELECT KingdomKey FROM Kingdom ORDER BY KingdomKey",
               [&](const Row& k) { kingdoms.push_back(k.Int32("KingdomKey")); });
    e.Trap("DetectionPhase", [&] {
        Troops troops = ReadTroops(e);
        Lookouts lookouts = PlaceLookouts(e, troops);
        e.Trap("DetectionPhase", [&] { SightCharacters(e, kingdoms, troops, lookouts); });
        e.Trap("DetectionPhase", [&] { SightUnits(e, kingdoms, troops, lookouts); });
        e.Trap("DetectionPhase", [&] { SightCarriers(e, troops); });
    });
}

void SpotBeast(Engine& e, int32_t beastKey, int16_t x, int16_t y) {
    // Chances on the 1000 scale by distance: characters 7, 2, 1, none; units 8, 5, 3, 1 percent.
    static constexpr int kCharacterChance[] = {7, 2, 1, 0};
    static constexpr int kUnitChance[] = {8, 5, 3, 1};
    struct Spotters {
        const char* sql;
        ChanceRow chances;
    };
    // Within 3 hexes on both axes: X > x - 4 AND X < x + 4 and the same for Y. The seven columns are
    // named one by one, so that SQLite seeks each column's stretch of the square in its (X, Y) index
    // instead of reading whole columns of the map.
    for (const Spotters& s :
         {Spotters{"SELECT CharacterKey, X, Y, KingdomKey FROM Character WHERE X IN (?, ?, ?, "
                   "?, ?, ?, ?) AND Y > ? AND Y < ? ORDER BY CharacterKey",
                   kCharacterChance},
          Spotters{"SELECT UnitKey, X, Y, KingdomKey FROM Unit WHERE X IN (?, ?, ?, ?, ?, ?, ?) "
                   "AND Y > ? AND Y < ? ORDER BY UnitKey",
                   kUnitChance}}) {
        ForEachRow(
            e, "SpotBeast", s.sql,
            [&](const Row& troop) {
                int d = Distance(troop.Int32("X"), troop.Int32("Y"), x, y);
                if (Detects(e, ChanceAt(s.chances, d)))
                    RecordSighting(e, target::kBeast, beastKey, troop.Int32("KingdomKey"), x, y);
            },
            x - 3, x - 2, x - 1, x, x + 1, x + 2, x + 3, y - 4, y + 4);
    }
}

}  // namespace skar
