// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/rules/movement_rules.h"

#include "core/common/errors.h"

namespace skar {

int16_t BaseMovement(int16_t troopType) {
    ThrowFault(fault::kInvalidCall);
}

int16_t MovementAllowance(Session& session, int16_t troopType, int32_t raceKey) {
    ThrowFault(fault::kInvalidCall);
}

int16_t TerrainMoveCost(int16_t terrain, int16_t troopType) {
    ThrowFault(fault::kInvalidCall);
}

int16_t CharacterBaseMovement(int16_t characterType, CharacterBases bases) {
    ThrowFault(fault::kInvalidCall);
}

int16_t CharacterMovementRate(Db& db, int16_t characterType, int32_t raceKey, CharacterBases bases) {
    ThrowFault(fault::kInvalidCall);
}

int16_t HexEntryCost(const CMap& map, const CRace& races, const MovingTroop& troop, int fromX, int fromY, int toX, int toY, int16_t toTerrain) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
