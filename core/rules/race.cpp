// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/rules/race.h"

#include "core/common/errors.h"

namespace skar {

void CRace::Load(Db& db) { ThrowFault(fault::kInvalidCall); }
bool CRace::HomeTerrain(int16_t terrain, int32_t raceKey) const { ThrowFault(fault::kInvalidCall); }
void CEncounter::Load(Db& db) { ThrowFault(fault::kInvalidCall); }
int16_t CEncounter::EncounterReaction(int32_t encounterer, int32_t encountered) const { ThrowFault(fault::kInvalidCall); }
bool CanEngage(int16_t typeA, int16_t typeB, bool flyingA, bool flyingB) { ThrowFault(fault::kInvalidCall); }

}  // namespace skar
