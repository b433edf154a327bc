/*
 * Builds per-turn lookups from the Race, Kingdom and KingdomEncounter tables and decides who can
 * engage whom. CRace::Load keeps a list of (key, home) pairs sorted by key, which HomeTerrain
 * searches by binary search. CEncounter::Load gathers the kingdom keys that encounter rows name,
 * sorts them and removes duplicates, then fills a square matrix indexed by each key's place, which
 * EncounterReaction reads through Slot. Load must run before any lookup: before it, CRace's
 * maxKey_ of -1 makes every HomeTerrain call fault, and CEncounter's maxKey_ of 0 makes any pair
 * of distinct positive keys fault.
 */
#include "core/rules/race.h"

#include <algorithm>
#include <cstdint>

#include "core/common/errors.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"

namespace skar {

void CRace::Load(Db& db) {
    homes_.clear();
    int64_t maxKey = db.Scalar("SELECT MAX(RaceKey) FROM Race").AsInt();
    // A maximum of 0 or less leaves a table of key 0 alone, and a maximum past 32 bits is capped
    // at INT32_MAX, so larger keys fail the check below.
    maxKey_ = std::min<int64_t>(maxKey > 0 ? maxKey : 0, INT32_MAX);
    // The ORDER BY keeps homes_ ascending, which the lower_bound in HomeTerrain needs. Skipped
    // rows do not disturb that order.
    for (const Row& row : db.Query("SELECT RaceKey, Terrain FROM Race ORDER BY RaceKey")) {
        int64_t key = row.Int("RaceKey");
        int64_t terrain = row.Int("Terrain");
        // A race whose home does not fit a terrain code is home nowhere, as a gap in the keys is.
        if (key < 0 || key > maxKey_ || !FitsInt<int16_t>(terrain)) continue;
        homes_.emplace_back(NarrowInt<int32_t>(key), NarrowInt<int16_t>(terrain));
    }
}

bool CRace::HomeTerrain(int16_t terrain, int32_t raceKey) const {
    if (!Knows(raceKey)) ThrowFault(fault::kSubscript);
    // Searching with INT16_MIN as the second member finds the first pair with this key, whatever
    // its home. A key inside the range without a row gets home 0.
    auto it = std::lower_bound(homes_.begin(), homes_.end(), std::pair<int32_t, int16_t>{raceKey, INT16_MIN});
    const int16_t home = it != homes_.end() && it->first == raceKey ? it->second : 0;
    return home == TerrainClass(terrain);
}

namespace {

// More kingdoms than any game has: their table of reactions would take 128 MiB.
constexpr size_t kMostKingdomsInTable = 8192;

}  // namespace

void CEncounter::Load(Db& db) {
    maxKey_ = 0;
    keys_.clear();
    reactions_.clear();
    int64_t maxKey = db.Scalar("SELECT MAX(KingdomKey) FROM Kingdom").AsInt();
    bool beyond32Bits = maxKey > INT32_MAX;
    if (beyond32Bits) maxKey = INT32_MAX;

    struct Stance {
        int32_t from, to;
        int16_t response;
    };
    std::vector<Stance> stances;
    bool unfitResponse = false;
    // The query keeps only positive keys, and EncounterReaction answers keys below 1 before any
    // lookup.
    for (const Row& row : db.Query("SELECT KingdomKey, EncounteredKey, Response FROM KingdomEncounter WHERE "
                                   "KingdomKey > 0 AND EncounteredKey >0")) {
        int64_t from = row.Int("KingdomKey");
        int64_t to = row.Int("EncounteredKey");
        // A row naming a kingdom that no longer exists has no place in the table. Nor has a response that
        // does not fit one: the pair stays neutral and the load ends in an overflow once the table is whole.
        if (from > maxKey || to > maxKey) continue;
        int64_t response = row.Int("Response");
        if (!FitsInt<int16_t>(response)) {
            unfitResponse = true;
            continue;
        }
        stances.push_back({NarrowInt<int32_t>(from), NarrowInt<int32_t>(to), NarrowInt<int16_t>(response)});
        keys_.push_back(NarrowInt<int32_t>(from));
        keys_.push_back(NarrowInt<int32_t>(to));
    }
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    // The limit is checked after duplicates are removed and before the n*n allocation. At 8192
    // keys the matrix would hold 67,108,864 entries.
    if (keys_.size() > kMostKingdomsInTable) {
        keys_.clear();
        ThrowFault(fault::kOutOfMemory);
    }

    const size_t n = keys_.size();
    // Every pair starts Neutral. When several rows give the same ordered pair, the one read last
    // wins.
    reactions_.assign(n * n, reaction::kNeutral);
    for (const Stance& s : stances)
        reactions_[static_cast<size_t>(Slot(s.from)) * n + static_cast<size_t>(Slot(s.to))] = s.response;
    // maxKey_ is set only once the table is whole, so the out-of-memory fault leaves it at 0 with
    // keys_ empty.
    maxKey_ = maxKey > 0 ? maxKey : 0;
    // The fault comes after the table and maxKey_ are in place, so a caller that catches it can
    // still use the rows that fitted.
    if (beyond32Bits || unfitResponse) ThrowFault(fault::kOverflow);
}

int32_t CEncounter::Slot(int32_t key) const {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (it == keys_.end() || *it != key) return -1;
    return static_cast<int32_t>(it - keys_.begin());
}

int16_t CEncounter::EncounterReaction(int32_t encounterer, int32_t encountered) const {
    if (encounterer < 1 || encountered < 1) return reaction::kNeutral;
    if (encounterer == encountered) return reaction::kAllies;
    if (encounterer > maxKey_ || encountered > maxKey_) ThrowFault(fault::kSubscript);
    int32_t from = Slot(encounterer);
    int32_t to = Slot(encountered);
    // A positive key up to maxKey_ that no row names has no slot and reads as Neutral.
    if (from < 0 || to < 0) return reaction::kNeutral;
    // The row is the encounterer's slot, so reactions are one-way. With keys_ {3, 7}, kingdom 7's
    // reaction to 3 is at 1*2+0 = 2, while 3's reaction to 7 is at 1.
    return reactions_[static_cast<size_t>(from) * keys_.size() + static_cast<size_t>(to)];
}

// An airborne attacker engages any type. Any other attacker must lie in the Militia to SeaGoing
// range. Against a defender in that range it fails only when the defender flies and it does not;
// against an airborne defender it must fly itself.
bool CanEngage(int16_t typeA, int16_t typeB, bool flyingA, bool flyingB) {
    if (typeA == trooptype::kAirborn) return true;
    if (typeA < trooptype::kMilitia || typeA > trooptype::kSeaGoing) return false;
    if (typeB >= trooptype::kMilitia && typeB <= trooptype::kSeaGoing) return !(flyingB && !flyingA);
    if (typeB == trooptype::kAirborn) return flyingA;
    return false;
}

}  // namespace skar
