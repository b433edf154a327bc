// Battles between blocked hostile troops.
#pragma once

namespace skar {

class Engine;

// Finds the battles of this step by hex and resolves each one.
void CombatPhase(Engine& e);

}  // namespace skar
