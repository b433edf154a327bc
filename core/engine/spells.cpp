// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/spells.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void CastSpell(Engine& e, int32_t casterKey, int16_t spell, int32_t condition, int16_t x, int16_t y) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
