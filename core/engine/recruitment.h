// Raising and reinforcing troops in the zones.
#pragma once

#include <cstdint>

namespace skar {

class Engine;

void DoProductionUnitReinforce(Engine& e);
// Every kingdom and zone, troop type chosen by the zone.
void DoProductionUnitActivate(Engine& e);
// One kingdom's zones, troop type chosen by the zone (the administrator's production of units).
void DoProductionUnitActivate(Engine& e, int32_t kingdomKey);
// The Recruit order: one kingdom, one zone, the troop type asked for.
void DoProductionUnitActivate(Engine& e, int32_t kingdomKey, int32_t zoneKey, int16_t troopType);
void DoProductionMilitiaActivate(Engine& e);

}  // namespace skar
