// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/events.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void EventPhase(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void CreateBeast(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void CreateBeast(Engine& e, int16_t x, int16_t y) {
    ThrowFault(fault::kInvalidCall);
}

void CreateStorm(Engine& e, int16_t x, int16_t y) {
    ThrowFault(fault::kInvalidCall);
}

void CreatePlague(Engine& e, int16_t x, int16_t y) {
    ThrowFault(fault::kInvalidCall);
}

int32_t FeedBeast(Engine& e, int32_t beastKey, int16_t x, int16_t y, int32_t attack, int32_t defence) {
    ThrowFault(fault::kInvalidCall);
}

void KillBeast(Engine& e, int32_t characterKey, int16_t x, int16_t y) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
