#include "core/rules/movement_rules.h"

#include <string>

#include "core/common/rounding.h"
#include "core/database/code_tables.h"
#include "core/database/db.h"
#include "core/database/session.h"
#include "core/rules/map.h"
#include "core/rules/race.h"

namespace skar {

// The race column that adjusts the base movement of a troop type; nullptr for any other type.
const char* RaceMoveColumn(int16_t troopType) {
    switch (troopType) {
        case trooptype::kMilitia:
            return "MoveMilitia";
        case trooptype::kFoot:
            return "MoveInfantry";
        case trooptype::kMounted:
            return "MoveCavalry";
        case trooptype::kSeaGoing:
            return "MoveNavy";
        case trooptype::kAirborn:
            return "MoveAir";
        default:
            return nullptr;
    }
}

namespace {

// One row of the terrain cost table: foot, mounted, sea going, airborn, character.
struct MoveCosts {
    int16_t foot, mounted, seaGoing, airborn, character;
};

MoveCosts TerrainRow(int16_t terrain) {
    switch (terrain) {
        case 0:
        case 26:
        case 27:
            return {1, 1, 16, 2, 1};
        case 1:
        case 16:
        case 17:
            return {1, 2, 32, 2, 1};
        case 2:
        case 3:
            return {1, 3, 48, 2, 1};
        case 4:
        case 25:
            return {2, 4, 48, 2, 2};
        case 5:
        case 24:
            return {1, 2, 64, 2, 1};
        case 6:
        case 7:
        case 8:
        case 9:
        case 28:
            return {2, 4, 64, 2, 2};
        case 10:
        case 11:
        case 13:
        case 14:
        case 15:
            return {-1, -1, 1, 2, 1};
        case 12:
            return {1, 4, 2, 2, 1};
        case 18:
            return {1, 2, 16, 2, 1};
        case 19:
            return {2, 4, 32, 2, 2};
        case 20:
            return {1, 2, 0, 0, 0};  // one recorded river bank crossed
        case 21:
        case 29:
            return {1, 1, 8, 2, 1};  // road to road, town to town
        case 22:
            return {1, 1, 1, 1, 1};
        case 23:
            return {-1, -1, -1, 2, 8};
        default:
            return {0, 0, 0, 0, 0};
    }
}

}  // namespace

int16_t BaseMovement(int16_t troopType) {
    switch (troopType) {
        case trooptype::kMilitia:
            return 3;
        case trooptype::kFoot:
            return 4;
        case trooptype::kMounted:
            return 8;
        case trooptype::kSeaGoing:
            return 16;
        case trooptype::kAirborn:
            return 20;
        default:
            return 0;
    }
}

int16_t MovementAllowance(Session& session, int16_t troopType, int32_t raceKey) {
    const char* column = RaceMoveColumn(troopType);
    if (column == nullptr) return 0;
    auto row =
        session.db().QueryRow(std::string("SELECT ") + column + " FROM Race WHERE RaceKey = ?", raceKey);
    if (!row) {
        session.ui().Message("No race forund for key " + std::to_string(raceKey), Icon::Critical);
        return 0;
    }
    int64_t rate = BaseMovement(troopType) + (*row)[0].AsInt();
    return rate >= 0 ? RoundToInt16(static_cast<double>(rate)) : 0;
}

int16_t TerrainMoveCost(int16_t terrain, int16_t troopType) {
    switch (troopType) {
        case trooptype::kCharacter:
            return TerrainRow(terrain).character;
        case trooptype::kMilitia:
            return -1;  // militia never moves by route
        case trooptype::kFoot:
            return TerrainRow(terrain).foot;
        case trooptype::kMounted:
            return TerrainRow(terrain).mounted;
        case trooptype::kSeaGoing:
            return TerrainRow(terrain).seaGoing;
        case trooptype::kAirborn:
            return TerrainRow(terrain).airborn;
        default:
            switch (terrain) {
                case terrain::kCity:
                case terrain::kRoad:
                case terrain::kTown:
                    return 1;
                case terrain::kChasm:
                    return -1;
                default:
                    return 0;
            }
    }
}

int16_t CharacterBaseMovement(int16_t characterType, CharacterBases bases) {
    switch (characterType) {
        case charactertype::kWarrior:
            return 10;
        case charactertype::kRanger:
            return bases == CharacterBases::Production ? 18 : 12;
        case charactertype::kMage:
            return 8;
        case charactertype::kLeader:
            return 9;
        default:
            return 0;
    }
}

int16_t CharacterMovementRate(Db& db, int16_t characterType, int32_t raceKey, CharacterBases bases) {
    int64_t base = CharacterBaseMovement(characterType, bases);
    auto row = db.QueryRow("SELECT MoveInfantry, MoveCavalry, MoveAir, MoveNavy FROM Race WHERE RaceKey = ?",
                           raceKey);
    if (row) {
        for (size_t i = 0; i < 4; ++i) {
            int64_t rate = base + (*row)[i].AsInt();
            if (rate > 0) return RoundToInt16(static_cast<double>(rate));
        }
    }
    return static_cast<int16_t>(base);
}

int16_t HexEntryCost(const CMap& map, const CRace& races, const MovingTroop& troop, int fromX, int fromY,
                     int toX, int toY, int16_t toTerrain) {
    // A troop moves from hex to neighbouring hex. A waypoint that is not next to it (the next hex of a
    // trail whose troop was teleported away) cannot be entered in one move, flying or by road: the river
    // count of two hexes that are not neighbours would otherwise let it cross the map for a few ticks.
    if (!IsAdjacent(fromX, fromY, toX, toY)) return -1;
    if (troop.fly) return 1;

    int16_t type = troop.isCharacter ? trooptype::kCharacter : troop.troopType;
    // Militia holds its zone: it never enters a hex by route, not even on its people's home terrain. It
    // travels only when carried by a unit it is attached to.
    if (type == trooptype::kMilitia) return -1;
    int k;
    if (troop.isCharacter || type == trooptype::kSeaGoing || type == trooptype::kAirborn) {
        k = TerrainMoveCost(toTerrain, type);
    } else if ((type == trooptype::kMilitia || type == trooptype::kFoot || type == trooptype::kMounted) &&
               !troop.homeless && races.HomeTerrain(toTerrain, troop.raceKey)) {
        k = 1;
    } else {
        k = TerrainMoveCost(toTerrain, type);
    }

    k += TerrainMoveCost(terrain::kRiverCrossing, type) * map.AcrossRiver(fromX, fromY, toX, toY);

    // A hex off the map has neither road nor town.
    auto roadOrTown = [&map](int x, int y) {
        return map.OnMap(x, y) && (map.Road(x, y) != 0 || map.Town(x, y) != 0);
    };
    if (roadOrTown(fromX, fromY) && roadOrTown(toX, toY)) {
        k = troop.isCharacter ? 1 : TerrainMoveCost(terrain::kRoad, type);
    }

    if (!troop.isCharacter && type == trooptype::kSeaGoing && map.AlongRiver(fromX, fromY, toX, toY)) k = 1;

    return static_cast<int16_t>(k);
}

}  // namespace skar
