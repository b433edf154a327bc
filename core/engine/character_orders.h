// The orders of characters.
#pragma once

#include <cstdint>

namespace skar {

class Engine;

// One order of one character; firstSlot is true for Order1/Condition1, false for Order2/Condition2.
void ActionCharacterOrder(Engine& e, int32_t characterKey, int16_t order, int32_t condition, bool firstSlot);
// Both orders of one character, as the action phase gives them: ActionCharacterOrder for slot 1, then for
// slot 2. The character's row is read once when the first order leaves it as it was read.
void ActionCharacterOrders(Engine& e, int32_t characterKey, int16_t order1, int32_t condition1,
                           int16_t order2, int32_t condition2);

}  // namespace skar
