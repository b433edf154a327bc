// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/rules/zones.h"

#include "core/common/errors.h"

namespace skar {

int32_t CreateZone(Db& db, Random& random, const std::string& name) {
    ThrowFault(fault::kInvalidCall);
}

int16_t DominantTerrainClass(Db& db, int32_t zoneKey) {
    ThrowFault(fault::kInvalidCall);
}

int32_t ChooseRace(Db& db, Random& random, int16_t alignment, int16_t terrainClass) {
    ThrowFault(fault::kInvalidCall);
}

void RepopulateZone(Db& db, Random& random, int32_t zoneKey) {
    ThrowFault(fault::kInvalidCall);
}

void RepopulateAllZones(Db& db, Random& random) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
