// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/sieges.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void seige(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void laySeige(Engine& e, int16_t x, int16_t y, int32_t kingdomKey) {
    ThrowFault(fault::kInvalidCall);
}

void CityFallen(Engine& e, int32_t kingdomKey, int32_t newKingdomKey, int16_t x, int16_t y) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
