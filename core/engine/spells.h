// Spells cast by mages.
#pragma once

#include <cstdint>

namespace skar {

class Engine;

// The caster at (x, y) casts the spell (100 to 115) with its condition; the mana has been taken already.
void CastSpell(Engine& e, int32_t casterKey, int16_t spell, int32_t condition, int16_t x, int16_t y);

}  // namespace skar
