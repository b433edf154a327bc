// Attachment chains: troops that travel with the unit they are attached to.
#pragma once

#include <cstdint>

namespace skar {

class Engine;

// Moves everything attached to the carrier, at any depth, to the hex.
void MoveTroopsAttachedTo(Engine& e, int32_t carrierKey, int16_t x, int16_t y);
// Once per turn before the step loop: pending Detach orders of attached troops, and every other attached
// troop gets its carrier's route.
void SynchroniseAttachedUnits(Engine& e);
// Sets Blocked on every unit attached to this unit, at any depth.
void blockAttachedUnits(Engine& e, int32_t unitKey);
// True when unitKey may attach to targetKey without closing a cycle.
bool cyclicCheck(Engine& e, int32_t unitKey, int32_t targetKey);
// True when the target unit can carry the unit, by troop types and numbers.
bool AttachmentCreiteria(Engine& e, int32_t unitKey, int32_t targetKey);
// An observer kingdom that sees a unit also sees what it carries. No trap of its own.
void SightAttachedTroops(Engine& e, int32_t unitKey, int32_t kingdomKey, int16_t x, int16_t y);

}  // namespace skar
