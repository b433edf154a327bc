// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/unit_orders.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void ActionPhase(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void ActionUnitOrder(Engine& e, int32_t unitKey, int16_t order, int32_t condition, bool firstSlot) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
