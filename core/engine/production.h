// Production at the end of a turn: population, troops, characters, revenue and mana; kingdom development.
#pragma once

namespace skar {

class Engine;

void DoProduction(Engine& e);
void DoProductionPopulation(Engine& e);
void DoProductionGeneral(Engine& e);
void DoProductionCharacter(Engine& e);
void DoProductionCharacterReinforce(Engine& e);
void DoDevelopment(Engine& e);

}  // namespace skar
