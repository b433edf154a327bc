#include "core/rules/race.h"

#include "core/common/errors.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"

namespace skar {

void CRace::Load(Db& db) {
    int64_t maxKey = db.Scalar("SELECT MAX(RaceKey) FROM Race").AsInt();
    homeTerrain_.assign(static_cast<size_t>(maxKey > 0 ? maxKey : 0) + 1, 0);
    for (const Row& row : db.Query("SELECT RaceKey, Terrain FROM Race")) {
        int64_t key = row.Int("RaceKey");
        if (key < 0 || key > maxKey) continue;
        homeTerrain_[static_cast<size_t>(key)] = static_cast<int16_t>(row.Int("Terrain"));
    }
}

bool CRace::HomeTerrain(int16_t terrain, int32_t raceKey) const {
    if (!Knows(raceKey)) ThrowFault(fault::kSubscript);
    return homeTerrain_[static_cast<size_t>(raceKey)] == TerrainClass(terrain);
}

void CEncounter::Load(Db& db) {
    int64_t maxKey = db.Scalar("SELECT MAX(KingdomKey) FROM Kingdom").AsInt();
    size_ = static_cast<int32_t>(maxKey > 0 ? maxKey : 0) + 1;
    reactions_.assign(static_cast<size_t>(size_) * static_cast<size_t>(size_), reaction::kNeutral);
    for (const Row& row : db.Query("SELECT KingdomKey, EncounteredKey, Response FROM KingdomEncounter WHERE "
                                   "KingdomKey > 0 AND EncounteredKey >0")) {
        int64_t from = row.Int("KingdomKey");
        int64_t to = row.Int("EncounteredKey");
        // A row naming a kingdom that no longer exists has no place in the table.
        if (from >= size_ || to >= size_) continue;
        reactions_[static_cast<size_t>(from) * static_cast<size_t>(size_) + static_cast<size_t>(to)] =
            static_cast<int16_t>(row.Int("Response"));
    }
}

int16_t CEncounter::EncounterReaction(int32_t encounterer, int32_t encountered) const {
    if (encounterer < 1 || encountered < 1) return reaction::kNeutral;
    if (encounterer == encountered) return reaction::kAllies;
    if (encounterer >= size_ || encountered >= size_) ThrowFault(fault::kSubscript);
    return reactions_[static_cast<size_t>(encounterer) * static_cast<size_t>(size_) +
                      static_cast<size_t>(encountered)];
}

bool CanEngage(int16_t typeA, int16_t typeB, bool flyingA, bool flyingB) {
    if (typeA == trooptype::kAirborn) return true;
    if (typeA < trooptype::kMilitia || typeA > trooptype::kSeaGoing) return false;
    if (typeB >= trooptype::kMilitia && typeB <= trooptype::kSeaGoing) return !(flyingB && !flyingA);
    if (typeB == trooptype::kAirborn) return flyingA;
    return false;
}

}  // namespace skar
