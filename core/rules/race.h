// CRace and CEncounter: the per-turn snapshots of home terrains and kingdom reactions, and the rule of
// who can engage whom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace skar {

class Db;

class CRace {
  public:
    void Load(Db& db);
    // The race's home class equals the terrain's class. A key beyond the table is a RuntimeFault 9.
    bool HomeTerrain(int16_t terrain, int32_t raceKey) const;
    // Whether the key lies within the table (keys without a race row do, up to the largest RaceKey).
    bool Knows(int32_t raceKey) const {
        return raceKey >= 0 && static_cast<size_t>(raceKey) < homeTerrain_.size();
    }

  private:
    std::vector<int16_t> homeTerrain_;
};

class CEncounter {
  public:
    void Load(Db& db);
    // 2 (Neutral) when either key is below 1; 0 (Allies) for equal keys; otherwise the stored reaction.
    // A key beyond the table is a RuntimeFault 9.
    int16_t EncounterReaction(int32_t encounterer, int32_t encountered) const;

  private:
    int32_t size_ = 0;
    std::vector<int16_t> reactions_;
};

// Whether a troop of type a (flying or not) can start a fight with a troop of type b.
bool CanEngage(int16_t typeA, int16_t typeB, bool flyingA, bool flyingB);

}  // namespace skar
