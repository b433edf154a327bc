// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/encounters.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void EncounterPhase(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void CheckForHostiles(Engine& e, int32_t characterKey) {
    ThrowFault(fault::kInvalidCall);
}

bool hexHostile(Engine& e, int16_t x, int16_t y, int32_t kingdomKey) {
    ThrowFault(fault::kInvalidCall);
}

int16_t StoredReaction(Session& session, int32_t kingdomKey, int32_t encounteredKey) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
