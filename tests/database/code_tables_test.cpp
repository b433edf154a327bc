/*
 * Checks the lookups that turn game codes into names, terrain classes, populations, spell costs,
 * spell list items and combat factors. Most tests run a table of cases through one function and
 * compare each result. Codes outside each table are among the cases, so the tests also fix what a
 * lookup returns past its ends: an empty name, a fallback name, zero, or a factor of 1.
 */
#include "core/database/code_tables.h"

#include <gtest/gtest.h>

namespace skar {
namespace {

// Each case checks both lookups for one code. Codes 20, 21, 23 and 29 map to class 0, and so do
// code 30 and the negative code, which also read as Badlands.
TEST(CodeTablesTest, TerrainNamesAndClasses) {
    struct Case {
        int16_t code;
        const char* name;
        int16_t terrainClass;
    } cases[] = {
        {0, "Plain", 1},
        {4, "Jungle", 2},
        {9, "Mountain (glacial)", 3},
        {13, "Island (mountain)", 5},
        {17, "Desert Oasis", 6},
        {18, "Tundra", 7},
        {19, "Swamp", 8},
        {20, "Badlands", 0},
        {21, "Badlands", 0},
        {22, "City", 9},
        {23, "Chasm", 0},
        {24, "Crags", 4},
        {27, "Scrub", 1},
        {28, "Volcano", 3},
        {29, "Town", 0},
        {30, "Badlands", 0},
        {-1, "Badlands", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerrainName(c.code), c.name) << c.code;
        EXPECT_EQ(TerrainClass(c.code), c.terrainClass) << c.code;
    }
}

// Class -1 has its own name. Classes 10 and -2 give the same "(None)" and zero population as class
// 0.
TEST(CodeTablesTest, TerrainClassNamesAndPopulations) {
    struct Case {
        int16_t terrainClass;
        const char* name;
        int32_t population;
    } cases[] = {{-1, "(Anywhere)", 0}, {0, "(None)", 0},  {1, "Plain", 1000},
                 {3, "Mountain", 300},  {4, "Hill", 900},  {8, "Swamp", 500},
                 {9, "City", 40000},    {10, "(None)", 0}, {-2, "(None)", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TerrainClassName(c.terrainClass), c.name) << c.terrainClass;
        EXPECT_EQ(TerrainPopulation(c.terrainClass), c.population) << c.terrainClass;
    }
}

// Out-of-range codes do not share one fallback: troop types fall back to Rabble, character types
// to Unknown, and the other lookups to an empty string. Character orders end at 11, yet 100 has a
// name, so the order codes are not one continuous range.
TEST(CodeTablesTest, NamesOfCodesAndTheirFallbacks) {
    EXPECT_EQ(TroopTypeName(4), "Airborn");
    EXPECT_EQ(TroopTypeName(5), "Rabble");
    EXPECT_EQ(TroopTypeName(-1), "Rabble");
    EXPECT_EQ(CharacterTypeName(3), "Leader");
    EXPECT_EQ(CharacterTypeName(4), "Unknown");
    EXPECT_EQ(PostureName(4), "Retreat");
    EXPECT_EQ(PostureName(5), "");
    EXPECT_EQ(UnitOrderName(0), "(None)");
    EXPECT_EQ(UnitOrderName(12), "Entrench");
    EXPECT_EQ(UnitOrderName(13), "");
    EXPECT_EQ(CharacterOrderName(11), "Infiltrate unit");
    EXPECT_EQ(CharacterOrderName(12), "");
    EXPECT_EQ(CharacterOrderName(100), "Cast spell");
    EXPECT_EQ(CharacterOrderName(101), "");
    EXPECT_EQ(ResponseName(5), "Most hated Enemy");
    EXPECT_EQ(ResponseName(6), "");
    EXPECT_EQ(AlignmentName(0), "Good");
    EXPECT_EQ(AlignmentName(2), "Evil");
    EXPECT_EQ(AlignmentName(3), "");
}

// The checked spell codes run from 100 to 115. Code 99 has no name and 116 costs nothing.
TEST(CodeTablesTest, SpellNamesAndCosts) {
    EXPECT_EQ(SpellName(100), "Dispel Magic");
    EXPECT_EQ(SpellCost(100), 300);
    EXPECT_EQ(SpellName(102), "Mass Teleport");
    EXPECT_EQ(SpellCost(102), 1000);
    EXPECT_EQ(SpellName(115), "Protection");
    EXPECT_EQ(SpellCost(115), 500);
    EXPECT_EQ(SpellName(99), "");
    EXPECT_EQ(SpellCost(116), 0);
}

// With 250 exactly four spells come back, each name prefixed by an asterisk and listed in code
// order. With 99 none come back, and with 1000 all sixteen codes from 100 to 115 do.
TEST(CodeTablesTest, AddSpellItemsOffersAffordableSpellsInCodeOrder) {
    std::vector<ListItem> expected = {
        {"* Heal", 103}, {"* Hide", 104}, {"* Flight", 105}, {"* Battle Magic", 108}};
    EXPECT_EQ(AddSpellItems(250), expected);
    EXPECT_TRUE(AddSpellItems(99).empty());
    EXPECT_EQ(AddSpellItems(1000).size(), 16u);
}

TEST(CodeTablesTest, TerrainCombatFactors) {
    struct Case {
        int16_t terrain, troopType, mode;
        double factor;
    } cases[] = {
        {2, 2, 1, 0.5},  {2, 2, 2, 1.5},  {6, 2, 2, 2.0},  {6, 4, 1, 0.7}, {5, 2, 1, 0.8},
        {5, 4, 2, 1.1},  {11, 0, 1, 0.7}, {11, 1, 1, 0.7}, {11, 1, 2, 1},  {11, 2, 2, 1.1},
        {19, 3, 1, 0.9}, {18, 3, 2, 1.6}, {16, 3, 0, 1.3},  // any mode but 1 is the losses factor
        {2, 1, 1, 1},    {0, 2, 1, 1},    {23, 3, 2, 1},   {2, -1, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TerrainCombatFactor(c.terrain, c.troopType, c.mode), c.factor)
            << c.terrain << "/" << c.troopType << "/" << c.mode;
    // Code 22 gives exactly 1.0 for every troop type from -1 to 5, in both modes.
    for (int16_t type = -1; type <= 5; ++type)
        for (int16_t mode = 1; mode <= 2; ++mode)
            EXPECT_EQ(TerrainCombatFactor(22, type, mode), 1.0);
}

}  // namespace
}  // namespace skar
