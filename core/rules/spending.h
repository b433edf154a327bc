// What a kingdom may spend in one turn: influence is paid in gold, development in power. The turn's
// opening upkeep cancels whatever goes beyond (CheckForCheating); the order checker and the court warn of
// the same before the orders leave.
#pragma once

#include <cstdint>

namespace skar {

class Db;

// The power one development area costs.
inline constexpr int64_t kDevelopmentCost = 10000;

// The gold the kingdom spends on influence this turn (the sum of its Influence rows; 0 without any).
int64_t InfluenceSpent(Db& db, int32_t kingdomKey);

// True when the influence costs more than the treasury holds: all of the kingdom's influence for the turn
// is then cancelled.
inline bool InfluenceBeyondGold(int64_t gold, int64_t spent) {
    return static_cast<double>(gold) < static_cast<double>(spent);
}

// The development areas chosen in a Development mask (Government, Military, Economy, Religion).
int DevelopmentAreaCount(int64_t development);

// True when the chosen areas cost more power than the kingdom has: all of its development for the turn is
// then cancelled.
inline bool DevelopmentBeyondPower(int64_t development, int64_t power) {
    return static_cast<double>(DevelopmentAreaCount(development)) * static_cast<double>(kDevelopmentCost) >
           static_cast<double>(power);
}

}  // namespace skar
