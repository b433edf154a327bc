// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/movement.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void MovementPhase(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void CheckUnits(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void RandomMove(Engine& e, int16_t& x, int16_t& y) {
    ThrowFault(fault::kInvalidCall);
}

void FeedBeastsAt(Engine& e, int16_t x, int16_t y) {
    ThrowFault(fault::kInvalidCall);
}

void SychroniseMovement(Engine& e, int32_t followerKey, int32_t leaderKey, int16_t kind) {
    ThrowFault(fault::kInvalidCall);
}

bool TroopTypeAllowed(Engine& e, int32_t raceKey, int16_t troopType) {
    ThrowFault(fault::kInvalidCall);
}

int16_t SelectTroopType(Engine& e, int32_t raceKey, int32_t zoneKey) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
