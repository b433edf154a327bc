// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/database/code_tables.h"

#include "core/common/errors.h"

namespace skar {

std::string TerrainName(int16_t terrain) { ThrowFault(fault::kInvalidCall); }
int16_t TerrainClass(int16_t terrain) { ThrowFault(fault::kInvalidCall); }
std::string TerrainClassName(int16_t terrainClass) { ThrowFault(fault::kInvalidCall); }
int32_t TerrainPopulation(int16_t terrainClass) { ThrowFault(fault::kInvalidCall); }
std::string TroopTypeName(int16_t troopType) { ThrowFault(fault::kInvalidCall); }
std::string CharacterTypeName(int16_t characterType) { ThrowFault(fault::kInvalidCall); }
std::string PostureName(int16_t posture) { ThrowFault(fault::kInvalidCall); }
std::string UnitOrderName(int16_t order) { ThrowFault(fault::kInvalidCall); }
std::string CharacterOrderName(int16_t order) { ThrowFault(fault::kInvalidCall); }
std::string SpellName(int16_t spell) { ThrowFault(fault::kInvalidCall); }
int32_t SpellCost(int16_t spell) { ThrowFault(fault::kInvalidCall); }
std::string ResponseName(int16_t response) { ThrowFault(fault::kInvalidCall); }
std::string AlignmentName(int16_t alignment) { ThrowFault(fault::kInvalidCall); }
double TerrainCombatFactor(int16_t terrain, int16_t troopType, int16_t mode) { ThrowFault(fault::kInvalidCall); }
std::vector<ListItem> AddSpellItems(int32_t mana) { ThrowFault(fault::kInvalidCall); }

}  // namespace skar
