// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/upkeep.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void BurryTheDead(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void CheckForCheating(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
