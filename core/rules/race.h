// CRace and CEncounter: the per-turn snapshots of home terrains and kingdom reactions, and the rule of
// who can engage whom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace skar {

class Db;

class CRace {
  public:
    // Reads the home of every race. The table covers the keys from 0 to the largest RaceKey, but holds only
    // the races there are, so that its size follows the number of races and not the size of their keys (a
    // hand-edited database may hold any key); a key beyond 32 bits, which no troop can name, is left out.
    void Load(Db& db);
    // The race's home class equals the terrain's class (class 0 for a key without a race). A key beyond the
    // table is a RuntimeFault 9.
    bool HomeTerrain(int16_t terrain, int32_t raceKey) const;
    // Whether the key lies within the table (keys without a race row do, up to the largest RaceKey).
    bool Knows(int32_t raceKey) const { return raceKey >= 0 && raceKey <= maxKey_; }

  private:
    int64_t maxKey_ = -1;
    std::vector<std::pair<int32_t, int16_t>> homes_;  // (RaceKey, home class), ascending keys
};

class CEncounter {
  public:
    // Reads the reactions. The table covers the keys from 0 to the largest KingdomKey, but holds only the
    // keys that KingdomEncounter rows name, so that its size follows the number of kingdoms and not the
    // size of their keys (a hand-edited database may hold any key). A key that does not fit 32 bits, or a
    // response that does not fit 16, is left out and reported as a RuntimeFault 6 once the rest of the table
    // is in place; too many kingdoms
    // for a table in memory leave it empty and are a RuntimeFault 7.
    void Load(Db& db);
    // 2 (Neutral) when either key is below 1; 0 (Allies) for equal keys; otherwise the stored reaction, 2
    // when no row gives one. A key beyond the largest KingdomKey is a RuntimeFault 9.
    int16_t EncounterReaction(int32_t encounterer, int32_t encountered) const;

  private:
    // The key's place in keys_, or -1 when no row names it.
    int32_t Slot(int32_t key) const;

    int64_t maxKey_ = 0;
    std::vector<int32_t> keys_;       // the kingdom keys that rows name, ascending
    std::vector<int16_t> reactions_;  // keys_.size() squared: row by the encounterer's place
};

// Whether a troop of type a (flying or not) can start a fight with a troop of type b.
bool CanEngage(int16_t typeA, int16_t typeB, bool flyingA, bool flyingB);

}  // namespace skar
