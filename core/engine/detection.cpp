// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/detection.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void DetectionPhase(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void RecordSighting(Engine& e, int16_t targetType, int32_t targetKey, int32_t kingdomKey, int16_t x, int16_t y) {
    ThrowFault(fault::kInvalidCall);
}

void SpotBeast(Engine& e, int32_t beastKey, int16_t x, int16_t y) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
