// Crowds a generated world for load tests: each kingdom gets more units and characters on its own land
// (types and races as its zones would raise them), and beasts roam the wilderness. Repeatable by seed.
#pragma once

#include <cstdint>

namespace skar {

class Session;

struct CrowdOptions {
    int unitsPerKingdom = 0;
    int charactersPerKingdom = 0;
    int beasts = 0;
    uint64_t seed = 1;
};
void CrowdWorld(Session& session, const CrowdOptions& options);

}  // namespace skar
