// Detection: which kingdoms see which troops and beasts, and the one writer of Sighting rows.
#pragma once

#include <cstdint>

namespace skar {

class Engine;

void DetectionPhase(Engine& e);
// The observer kingdom sees the target (0 unit, 1 character, 2 beast) at (x, y) now.
void RecordSighting(Engine& e, int16_t targetType, int32_t targetKey, int32_t kingdomKey, int16_t x,
                    int16_t y);
// Troops near the beast's new hex may see it.
void SpotBeast(Engine& e, int32_t beastKey, int16_t x, int16_t y);

}  // namespace skar
