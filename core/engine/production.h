// Production at the end of a turn: population, troops, characters, revenue and mana; kingdom development.
#pragma once

#include <cstdint>

namespace skar {

class Engine;

// The power one level of one development area costs.
inline constexpr int32_t kDevelopmentCost = 10000;

void DoProduction(Engine& e);
void DoProductionPopulation(Engine& e);
void DoProductionGeneral(Engine& e);
void DoProductionCharacter(Engine& e);
void DoProductionCharacterReinforce(Engine& e);
void DoDevelopment(Engine& e);

}  // namespace skar
