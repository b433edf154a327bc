// World events and beasts: storms, plague and wandering monsters.
#pragma once

#include <cstdint>

namespace skar {

class Engine;

void EventPhase(Engine& e);
// Adds a beast at a random place, or at (x, y).
void CreateBeast(Engine& e);
void CreateBeast(Engine& e, int16_t x, int16_t y);
void CreateStorm(Engine& e, int16_t x, int16_t y);
void CreatePlague(Engine& e, int16_t x, int16_t y);
// The beast feeds on the troops at (x, y); returns its new Attack (0 = slain). The caller stores it.
int32_t FeedBeast(Engine& e, int32_t beastKey, int16_t x, int16_t y, int32_t attack, int32_t defence);
// A warrior arriving on a hex slays its beasts.
void KillBeast(Engine& e, int32_t characterKey, int16_t x, int16_t y);

}  // namespace skar
