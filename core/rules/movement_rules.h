// How fast troops move and what entering a hex costs them.
#pragma once

#include <cstdint>

namespace skar {

class CMap;
class CRace;
class Db;
class Session;

int16_t BaseMovement(int16_t troopType);
// The Race column that adjusts the base movement of a troop type (-99 there: the race cannot field the
// type); nullptr for any other type.
const char* RaceMoveColumn(int16_t troopType);
// The movement rate of a new unit: base of its troop type plus its race's adjustment, never below 0.
// A missing race shows "No race forund for key <r>" and gives 0.
int16_t MovementAllowance(Session& session, int16_t troopType, int32_t raceKey);
// Move ticks to enter a hex of a terrain; -1 and 0 mean it cannot be entered. Troop type -1 = character.
int16_t TerrainMoveCost(int16_t terrain, int16_t troopType);

// Which set of base rates a new character gets: production raises rangers at 18, the administrator's
// kingdom editor at 12.
enum class CharacterBases { Production, Administrator };
int16_t CharacterBaseMovement(int16_t characterType, CharacterBases bases);
// The movement rate of a new character: base plus the race's first positive adjustment, trying
// MoveInfantry, MoveCavalry, MoveAir and MoveNavy in that order; the base itself when none is positive.
int16_t CharacterMovementRate(Db& db, int16_t characterType, int32_t raceKey, CharacterBases bases);

// The troop whose entry cost is asked for.
struct MovingTroop {
    bool isCharacter = false;
    int16_t troopType = 0;  // for a unit
    int32_t raceKey = 0;
    bool fly = false;
    bool homeless = false;  // its race is home to no terrain (a race key the race table does not know)
};

// Move ticks for the troop to enter hex B (terrain toTerrain, as recorded in the waypoint) from the
// neighbouring hex A; a value below 1 means B cannot be entered.
int16_t HexEntryCost(const CMap& map, const CRace& races, const MovingTroop& troop, int fromX, int fromY,
                     int toX, int toY, int16_t toTerrain);

}  // namespace skar
