// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/character_orders.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void ActionCharacterOrder(Engine& e, int32_t characterKey, int16_t order, int32_t condition, bool firstSlot) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
