// The game's fixed vocabulary: terrain, troop and character types, postures, orders, spells, reactions,
// and the small numeric tables keyed by them. Pure functions; nothing here is stored in the database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skar {

// Terrain codes (Location.Terrain, and the Terrain of a route step). Codes 20, 21 and 29 are never the
// terrain of a hex: they are the river, road and town tools of the map editor, and rows of the movement-cost
// table. A hex added by the map editor and not yet painted has kUnpainted.
namespace terrain {
inline constexpr int16_t kUnpainted = -1;
inline constexpr int16_t kPlain = 0;
inline constexpr int16_t kWoods = 1;
inline constexpr int16_t kForestOld = 2;
inline constexpr int16_t kForestFir = 3;
inline constexpr int16_t kJungle = 4;
inline constexpr int16_t kHills = 5;
inline constexpr int16_t kMountain = 6;
inline constexpr int16_t kMountainDesert = 7;
inline constexpr int16_t kMountainWooded = 8;
inline constexpr int16_t kMountainGlacial = 9;
inline constexpr int16_t kLake = 10;
inline constexpr int16_t kOcean = 11;
inline constexpr int16_t kIceFlow = 12;
inline constexpr int16_t kIslandMountain = 13;
inline constexpr int16_t kIsland = 14;
inline constexpr int16_t kIslandDesert = 15;
inline constexpr int16_t kDesert = 16;
inline constexpr int16_t kDesertOasis = 17;
inline constexpr int16_t kTundra = 18;
inline constexpr int16_t kSwamp = 19;
inline constexpr int16_t kRiverCrossing = 20;  // movement-cost row for crossing one recorded river bank
inline constexpr int16_t kRoad = 21;           // movement-cost row for travelling by road
inline constexpr int16_t kCity = 22;
inline constexpr int16_t kChasm = 23;
inline constexpr int16_t kCrags = 24;
inline constexpr int16_t kForestFrozen = 25;
inline constexpr int16_t kRock = 26;
inline constexpr int16_t kScrub = 27;
inline constexpr int16_t kVolcano = 28;
inline constexpr int16_t kTown = 29;  // the map editor's town tool
inline constexpr int16_t kLastCode = kTown;
}  // namespace terrain

// Terrain classes.
namespace terrainclass {
inline constexpr int16_t kAnywhere = -1;
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kPlain = 1;
inline constexpr int16_t kForest = 2;
inline constexpr int16_t kMountain = 3;
inline constexpr int16_t kHill = 4;
inline constexpr int16_t kWater = 5;
inline constexpr int16_t kDesert = 6;
inline constexpr int16_t kFrozen = 7;
inline constexpr int16_t kSwamp = 8;
inline constexpr int16_t kCity = 9;
}  // namespace terrainclass

namespace trooptype {
inline constexpr int16_t kCharacter = -1;  // a character, in the movement and combat tables
inline constexpr int16_t kMilitia = 0;
inline constexpr int16_t kFoot = 1;
inline constexpr int16_t kMounted = 2;
inline constexpr int16_t kSeaGoing = 3;
inline constexpr int16_t kAirborn = 4;
}  // namespace trooptype

namespace charactertype {
inline constexpr int16_t kWarrior = 0;
inline constexpr int16_t kRanger = 1;
inline constexpr int16_t kMage = 2;
inline constexpr int16_t kLeader = 3;
}  // namespace charactertype

namespace posture {
inline constexpr int16_t kHold = 0;
inline constexpr int16_t kInvade = 1;
inline constexpr int16_t kRaid = 2;
inline constexpr int16_t kAttack = 3;
inline constexpr int16_t kRetreat = 4;
}  // namespace posture

// How a troop moves (Unit.MoveMode, Character.MoveMode): set by the orders, read by the movement phase.
namespace movemode {
inline constexpr int16_t kFull = 0;
inline constexpr int16_t kStill = 1;     // waiting or entrenched
inline constexpr int16_t kHalf = 2;      // one Search, Hide or Recruit among the two orders
inline constexpr int16_t kHalted = 3;    // no movement; no order sets it
inline constexpr int16_t kQuarter = 4;   // two of them
inline constexpr int16_t kAttached = 5;  // carried by the unit it is attached to
}  // namespace movemode

namespace unitorder {
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kWait = 1;
inline constexpr int16_t kWaitForUnit = 2;
inline constexpr int16_t kWaitForCharacter = 3;
inline constexpr int16_t kSearch = 4;
inline constexpr int16_t kMerge = 5;
inline constexpr int16_t kAttach = 6;
inline constexpr int16_t kDetach = 7;
inline constexpr int16_t kTrackUnit = 8;
inline constexpr int16_t kTrackCharacter = 9;
inline constexpr int16_t kHide = 10;
inline constexpr int16_t kDisband = 11;
inline constexpr int16_t kEntrench = 12;
}  // namespace unitorder

namespace characterorder {
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kWait = 1;
inline constexpr int16_t kWaitForUnit = 2;
inline constexpr int16_t kWaitForCharacter = 3;
inline constexpr int16_t kSearch = 4;
inline constexpr int16_t kAttach = 5;
inline constexpr int16_t kDetach = 6;
inline constexpr int16_t kFollowUnit = 7;
inline constexpr int16_t kFollowCharacter = 8;
inline constexpr int16_t kHide = 9;
inline constexpr int16_t kRecruit = 10;
inline constexpr int16_t kInfiltrate = 11;
inline constexpr int16_t kCastSpell = 100;  // 100 to 115: cast that spell
}  // namespace characterorder

namespace spell {
inline constexpr int16_t kDispelMagic = 100;
inline constexpr int16_t kTeleport = 101;
inline constexpr int16_t kMassTeleport = 102;
inline constexpr int16_t kHeal = 103;
inline constexpr int16_t kHide = 104;
inline constexpr int16_t kFlight = 105;
inline constexpr int16_t kAlterEarth = 106;
inline constexpr int16_t kSlowTime = 107;
inline constexpr int16_t kBattleMagic = 108;
inline constexpr int16_t kSeek = 109;
inline constexpr int16_t kDiversion = 110;
inline constexpr int16_t kJinx = 111;
inline constexpr int16_t kSummon = 112;
inline constexpr int16_t kStorm = 113;
inline constexpr int16_t kPlague = 114;
inline constexpr int16_t kProtection = 115;
}  // namespace spell

namespace reaction {
inline constexpr int16_t kAllies = 0;
inline constexpr int16_t kFriendly = 1;
inline constexpr int16_t kNeutral = 2;
inline constexpr int16_t kEnemies = 3;  // 3 and above are hostile
inline constexpr int16_t kGreatEnemies = 4;
inline constexpr int16_t kMostHatedEnemy = 5;
}  // namespace reaction

namespace alignment {
inline constexpr int16_t kGood = 0;
inline constexpr int16_t kNeutral = 1;
inline constexpr int16_t kEvil = 2;
}  // namespace alignment

namespace development {
inline constexpr int16_t kGovernment = 1;
inline constexpr int16_t kMilitary = 2;
inline constexpr int16_t kEconomy = 4;
inline constexpr int16_t kReligion = 8;
}  // namespace development

// Sighting.TargetType: what was sighted.
namespace target {
inline constexpr int16_t kUnit = 0;
inline constexpr int16_t kCharacter = 1;
inline constexpr int16_t kBeast = 2;
}  // namespace target

// Report.TroopType: whose report a line belongs to.
namespace troop {
inline constexpr int16_t kUnit = 0;
inline constexpr int16_t kCharacter = 1;
}  // namespace troop

// Who follows whom when a follower takes a leader's route (the kind given to SychroniseMovement).
namespace follow {
inline constexpr int16_t kUnitFollowsUnit = 0;
inline constexpr int16_t kUnitFollowsCharacter = 1;
inline constexpr int16_t kCharacterFollowsUnit = 2;
inline constexpr int16_t kCharacterFollowsCharacter = 3;
}  // namespace follow

// The kingdom key of land (Location.KingdomKey, Zone.KingdomKey) that no kingdom rules.
namespace landowner {
inline constexpr int32_t kNoRuler = -1;  // land without a ruler, open to anyone who invades it
inline constexpr int32_t kNone = 0;      // no owner recorded: never seized
}  // namespace landowner

// Kingdom.ThroneX and ThroneY of a kingdom without a capital.
inline constexpr int16_t kNoThrone = -1;

// Zone.UnitKey and Zone.MilitiaKey below 0 count the productions until the zone may raise another unit;
// a destroyed garrison or militia starts the count here.
inline constexpr int32_t kGarrisonDestroyed = -5;

// Location.Building: bit 1 is a town.
namespace building {
inline constexpr int64_t kTown = 1;
}  // namespace building

// Character.Spell: the spells a character has prepared for battle this turn, one bit each.
namespace spellbit {
inline constexpr int64_t kBattleMagic = 1;
}  // namespace spellbit

// A race's movement adjustment for a troop type (Race.MoveInfantry, MoveCavalry, MoveNavy, MoveAir) that
// says the race cannot field that type at all.
inline constexpr int64_t kNotFielded = -99;

// The highest level of a development area.
inline constexpr int16_t kMaxDevelopmentLevel = 10;

std::string TerrainName(int16_t terrain);
int16_t TerrainClass(int16_t terrain);
std::string TerrainClassName(int16_t terrainClass);
int32_t TerrainPopulation(int16_t terrainClass);
std::string TroopTypeName(int16_t troopType);
std::string CharacterTypeName(int16_t characterType);
std::string PostureName(int16_t posture);
std::string UnitOrderName(int16_t order);
std::string CharacterOrderName(int16_t order);
std::string SpellName(int16_t spell);
int32_t SpellCost(int16_t spell);
std::string ResponseName(int16_t response);
std::string AlignmentName(int16_t alignment);
// What a terrain combat factor multiplies: a unit's fighting strength, or its losses (any mode but
// kStrength counts as kLosses).
namespace combatfactor {
inline constexpr int16_t kStrength = 1;
inline constexpr int16_t kLosses = 2;
}  // namespace combatfactor

double TerrainCombatFactor(int16_t terrain, int16_t troopType, int16_t mode);

// One entry of a list offered to the user: its text and its item data.
struct ListItem {
    std::string text;
    int32_t data;
    bool operator==(const ListItem&) const = default;
};
// The spells a mage with this much mana can afford, in ascending code: "* " + name, with the spell code.
std::vector<ListItem> AddSpellItems(int32_t mana);

}  // namespace skar
