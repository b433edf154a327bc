// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/recruitment.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void DoProductionUnitReinforce(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void DoProductionUnitActivate(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void DoProductionUnitActivate(Engine& e, int32_t kingdomKey, int32_t zoneKey, int16_t troopType) {
    ThrowFault(fault::kInvalidCall);
}

void DoProductionMilitiaActivate(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
