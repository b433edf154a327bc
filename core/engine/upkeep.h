// The upkeep that opens a turn: the dead are removed and overspending is cancelled.
#pragma once

namespace skar {

class Engine;

void BurryTheDead(Engine& e);
void CheckForCheating(Engine& e);

}  // namespace skar
