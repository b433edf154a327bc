// Influence spent on zones, and the coups it brings.
#pragma once

namespace skar {

class Engine;

void ApplyEspionage(Engine& e);

}  // namespace skar
