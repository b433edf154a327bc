// Encounters: hostile troops meeting on a hex block each other; characters face hostiles.
#pragma once

#include <cstdint>

namespace skar {

class Engine;
class Session;

void EncounterPhase(Engine& e);
// One character faces the hostile troops on its hex.
void CheckForHostiles(Engine& e, int32_t characterKey);
// Whether the hex is held against the kingdom.
bool hexHostile(Engine& e, int16_t x, int16_t y, int32_t kingdomKey);
// The stance of one kingdom towards another read straight from the database, creating the missing row.
// Used by the client; failures are logged as "m_oEncounter.EncounterReaction".
int16_t StoredReaction(Session& session, int32_t kingdomKey, int32_t encounteredKey);

}  // namespace skar
