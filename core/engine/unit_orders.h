// The action phase and the orders of units.
#pragma once

#include <cstdint>

namespace skar {

class Engine;

// Characters' orders first, then units with men, then the seizure of hexes and zones.
void ActionPhase(Engine& e);
// One order of one unit; firstSlot is true for Order1/Condition1, false for Order2/Condition2.
void ActionUnitOrder(Engine& e, int32_t unitKey, int16_t order, int32_t condition, bool firstSlot);

}  // namespace skar
