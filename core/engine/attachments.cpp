// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/attachments.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void MoveTroopsAttachedTo(Engine& e, int32_t carrierKey, int16_t x, int16_t y) {
    ThrowFault(fault::kInvalidCall);
}

void SynchroniseAttachedUnits(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void blockAttachedUnits(Engine& e, int32_t unitKey) {
    ThrowFault(fault::kInvalidCall);
}

bool cyclicCheck(Engine& e, int32_t unitKey, int32_t targetKey) {
    ThrowFault(fault::kInvalidCall);
}

bool AttachmentCreiteria(Engine& e, int32_t unitKey, int32_t targetKey) {
    ThrowFault(fault::kInvalidCall);
}

void SightAttachedTroops(Engine& e, int32_t unitKey, int32_t kingdomKey, int16_t x, int16_t y) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
