// Sieges of cities and the fall of capitals.
#pragma once

#include <cstdint>

namespace skar {

class Engine;

void seige(Engine& e);
void laySeige(Engine& e, int16_t x, int16_t y, int32_t kingdomKey);
// The loser's city at (x, y) has fallen to the conqueror.
void CityFallen(Engine& e, int32_t kingdomKey, int32_t newKingdomKey, int16_t x, int16_t y);

}  // namespace skar
