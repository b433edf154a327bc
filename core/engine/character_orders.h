// The orders of characters.
#pragma once

#include <cstdint>

namespace skar {

class Engine;

// One order of one character; firstSlot is true for Order1/Condition1, false for Order2/Condition2.
void ActionCharacterOrder(Engine& e, int32_t characterKey, int16_t order, int32_t condition, bool firstSlot);

}  // namespace skar
