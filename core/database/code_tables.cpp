/*
 * Maps the game's codes to names, terrain classes, populations, spell costs and combat factors
 * through constant arrays indexed by the code minus the first code of each list. A code outside
 * its array never indexes it; the lookup returns a fallback name, zero or a neutral factor
 * instead. TerrainClass turns a hex's terrain code into the class that TerrainCombatFactor works
 * from.
 */
#include "core/database/code_tables.h"

#include <array>

namespace skar {

namespace {

// One row of the terrain table, found by using the terrain code as its index.
struct TerrainEntry {
    const char* name;
    int16_t terrainClass;
};

// Codes 20, 21 and 29 are the river, road and town tools of the map editor, never the terrain of a hex.
constexpr std::array<TerrainEntry, 30> kTerrains = {{
    {"Plain", terrainclass::kPlain},
    {"Woods", terrainclass::kForest},
    {"Forest (old)", terrainclass::kForest},
    {"Forest (fir)", terrainclass::kForest},
    {"Jungle", terrainclass::kForest},
    {"Hills", terrainclass::kHill},
    {"Mountain", terrainclass::kMountain},
    {"Mountain (desert)", terrainclass::kMountain},
    {"Mountain (wooded)", terrainclass::kMountain},
    {"Mountain (glacial)", terrainclass::kMountain},
    {"Lake", terrainclass::kWater},
    {"Ocean", terrainclass::kWater},
    {"Ice Flow", terrainclass::kWater},
    {"Island (mountain)", terrainclass::kWater},
    {"Island", terrainclass::kWater},
    {"Island (desert)", terrainclass::kWater},
    {"Desert", terrainclass::kDesert},
    {"Desert Oasis", terrainclass::kDesert},
    {"Tundra", terrainclass::kFrozen},
    {"Swamp", terrainclass::kSwamp},
    {"Badlands", terrainclass::kNone},
    {"Badlands", terrainclass::kNone},
    {"City", terrainclass::kCity},
    {"Chasm", terrainclass::kNone},
    {"Crags", terrainclass::kHill},
    {"Forest (frozen)", terrainclass::kForest},
    {"Rock", terrainclass::kHill},
    {"Scrub", terrainclass::kPlain},
    {"Volcano", terrainclass::kMountain},
    {"Town", terrainclass::kNone},
}};

// Codes run from 0 to 29. kUnpainted (-1) and anything above 29 fail, so TerrainName gives
// "Badlands" and TerrainClass gives kNone for them.
bool IsTerrainCode(int16_t terrain) {
    return terrain >= 0 && terrain < static_cast<int16_t>(kTerrains.size());
}

// Looks a code up in a list of names starting at code `first`; the fallback for codes outside it.
template <size_t N>
std::string NameOf(const std::array<const char*, N>& names, int code, int first, const char* fallback) {
    // Subtracting first lets a list start at any code. Spells start at 100, so Heal (103) is index
    // 3.
    int index = code - first;
    if (index < 0 || index >= static_cast<int>(N)) return fallback;
    return names[static_cast<size_t>(index)];
}

// Names and costs are parallel arrays in spell-code order, from Dispel Magic (100) to Protection
// (115). An entry added to one needs its partner in the other.
constexpr std::array<const char*, 16> kSpellNames = {
    "Dispel Magic", "Teleport", "Mass Teleport", "Heal", "Hide",   "Flight", "Alter Earth", "Slow Time",
    "Battle Magic", "Seek",     "Diversion",     "Jinx", "Summon", "Storm",  "Plague",      "Protection"};
constexpr std::array<int32_t, 16> kSpellCosts = {300, 600, 1000, 100, 100, 200, 700, 500,
                                                 200, 600, 400,  300, 400, 800, 700, 500};

}  // namespace

std::string TerrainName(int16_t terrain) {
    return IsTerrainCode(terrain) ? kTerrains[static_cast<size_t>(terrain)].name : "Badlands";
}

int16_t TerrainClass(int16_t terrain) {
    return IsTerrainCode(terrain) ? kTerrains[static_cast<size_t>(terrain)].terrainClass
                                  : terrainclass::kNone;
}

std::string TerrainClassName(int16_t terrainClass) {
    static constexpr std::array<const char*, 11> kNames = {"(Anywhere)", "(None)", "Plain", "Forest",
                                                           "Mountain",   "Hill",   "Water", "Desert",
                                                           "Frozen",     "Swamp",  "City"};
    // First code -1 puts kAnywhere at index 0, so City (class 9) is index 10. Unknown classes read
    // "(None)".
    return NameOf(kNames, terrainClass, -1, "(None)");
}

int32_t TerrainPopulation(int16_t terrainClass) {
    static constexpr std::array<int32_t, 10> kPopulation = {0,   1000, 700, 300, 900,
                                                            500, 200,  200, 500, 40000};
    // Indexed directly by class 0 to 9: Plain gives 1000 and City 40000. kAnywhere (-1) and
    // unknown classes give 0.
    if (terrainClass < 0 || terrainClass >= static_cast<int16_t>(kPopulation.size())) return 0;
    return kPopulation[static_cast<size_t>(terrainClass)];
}

std::string TroopTypeName(int16_t troopType) {
    static constexpr std::array<const char*, 5> kNames = {"Militia", "Foot troop", "Mounted", "Sea going",
                                                          "Airborn"};
    // Codes 0 to 4 have names. Any other code, including kCharacter (-1), reads "Rabble".
    return NameOf(kNames, troopType, 0, "Rabble");
}

std::string CharacterTypeName(int16_t characterType) {
    static constexpr std::array<const char*, 4> kNames = {"Warrior", "Ranger", "Mage", "Leader"};
    return NameOf(kNames, characterType, 0, "Unknown");
}

std::string PostureName(int16_t posture) {
    static constexpr std::array<const char*, 5> kNames = {"Hold", "Invade", "Raid", "Attack", "Retreat"};
    // Postures, orders, reactions and alignments outside their lists give an empty string rather
    // than a placeholder.
    return NameOf(kNames, posture, 0, "");
}

std::string UnitOrderName(int16_t order) {
    static constexpr std::array<const char*, 13> kNames = {
        "(None)",  "Wait",   "Wait for unit", "Wait for character", "Search", "Merge with unit",
        "Attach",  "Detach", "Track unit",    "Track character",    "Hide",   "Disband",
        "Entrench"};
    return NameOf(kNames, order, 0, "");
}

std::string CharacterOrderName(int16_t order) {
    static constexpr std::array<const char*, 12> kNames = {
        "(None)",           "Wait",   "Wait for unit", "Wait for character",
        "Search",           "Attach", "Detach",        "Follow unit",
        "Follow character", "Hide",   "Recruit",       "Infiltrate unit"};
    // Code 100 is tested before the list lookup because it lies far beyond the 0 to 11 range of
    // kNames.
    if (order == characterorder::kCastSpell) return "Cast spell";
    return NameOf(kNames, order, 0, "");
}

std::string SpellName(int16_t spell) {
    return NameOf(kSpellNames, spell, spell::kDispelMagic, "");
}

int32_t SpellCost(int16_t spell) {
    // Uses the same offset as SpellName, so 100 maps to index 0. Codes outside 100 to 115,
    // including every order code below 100, cost 0.
    int index = spell - spell::kDispelMagic;
    if (index < 0 || index >= static_cast<int>(kSpellCosts.size())) return 0;
    return kSpellCosts[static_cast<size_t>(index)];
}

std::string ResponseName(int16_t response) {
    static constexpr std::array<const char*, 6> kNames = {"Allies",  "Friendly",      "Neutral",
                                                          "Enemies", "Great Enemies", "Most hated Enemy"};
    return NameOf(kNames, response, 0, "");
}

std::string AlignmentName(int16_t alignment) {
    static constexpr std::array<const char*, 3> kNames = {"Good", "Neutral", "Evil"};
    return NameOf(kNames, alignment, 0, "");
}

double TerrainCombatFactor(int16_t terrain, int16_t troopType, int16_t mode) {
    struct Factor {
        double strength;  // mode 1
        double losses;    // any other mode
    };
    // Terrain classes and troop types without a case keep 1 for both, so characters (-1) and every
    // troop on Plain, City or kNone terrain fight unchanged.
    Factor f{1, 1};
    // Example: Woods (code 1) is class Forest, so a mounted unit fights at 0.5 of its strength and
    // takes 1.5 times its losses.
    switch (TerrainClass(terrain)) {
        case terrainclass::kForest:
            if (troopType == trooptype::kMounted)
                f = {0.5, 1.5};
            else if (troopType == trooptype::kSeaGoing)
                f = {0.4, 1.5};
            else if (troopType == trooptype::kAirborn)
                f = {0.5, 1};
            break;
        case terrainclass::kMountain:
            if (troopType == trooptype::kMounted)
                f = {0.3, 2.0};
            else if (troopType == trooptype::kSeaGoing)
                f = {0.3, 1.5};
            else if (troopType == trooptype::kAirborn)
                f = {0.7, 1};
            break;
        case terrainclass::kHill:
            if (troopType == trooptype::kMounted)
                f = {0.8, 0.8};
            else if (troopType == trooptype::kSeaGoing)
                f = {0.5, 1.3};
            else if (troopType == trooptype::kAirborn)
                f = {0.9, 1.1};
            break;
        case terrainclass::kWater:
            // On water only militia, foot and mounted troops are changed; sea-going and airborne
            // units keep 1.
            if (troopType == trooptype::kMilitia || troopType == trooptype::kFoot)
                f = {0.7, 1};
            else if (troopType == trooptype::kMounted)
                f = {0.6, 1.1};
            break;
        case terrainclass::kDesert:
            if (troopType == trooptype::kMounted)
                f = {0.9, 1.1};
            else if (troopType == trooptype::kSeaGoing)
                f = {0.7, 1.3};
            break;
        case terrainclass::kFrozen:
            if (troopType == trooptype::kMounted)
                f = {0.9, 1.1};
            else if (troopType == trooptype::kSeaGoing)
                f = {0.6, 1.6};
            break;
        case terrainclass::kSwamp:
            if (troopType == trooptype::kMilitia || troopType == trooptype::kFoot)
                f = {0.8, 0.8};
            else if (troopType == trooptype::kMounted)
                f = {0.5, 1.5};
            else if (troopType == trooptype::kSeaGoing)
                f = {0.9, 0.9};
            break;
        default:
            break;
    }
    return mode == combatfactor::kStrength ? f.strength : f.losses;
}

std::vector<ListItem> AddSpellItems(int32_t mana) {
    std::vector<ListItem> items;
    // The loop runs over the sixteen codes in order, so the list stays ascending. With 350 mana it
    // offers Dispel Magic, Heal, Hide, Flight, Battle Magic and Jinx; with negative mana it offers
    // nothing.
    for (int16_t code = spell::kDispelMagic; code <= spell::kProtection; ++code) {
        if (SpellCost(code) <= mana) items.push_back({"* " + SpellName(code), code});
    }
    return items;
}

}  // namespace skar
