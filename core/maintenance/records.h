// The game master's record editors as core functions: players, kingdoms, races, units and characters read
// and stored field by field, added with the keys the game's rules give them, and deleted together with
// what refers to them. The windows of the client call these and hold no SQL of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/database/code_tables.h"
#include "core/database/db.h"

namespace skar {

class Session;

// One field of a record and the value to store in it. The column is always one of the program's own
// names, never text a user typed.
struct FieldValue {
    FieldValue(const char* name, Value v) : column(name), value(std::move(v)) {}
    const char* column;
    Value value;
};

// Writes each field with a statement of its own, so that a field that cannot be written is skipped and the
// others are still stored. Returns how many were written.
int StoreFields(Db& db, std::string_view table, std::string_view keyColumn, int32_t key,
                const std::vector<FieldValue>& fields);

// The records of a table as list entries: the name and the key, in key order.
std::vector<ListItem> RecordList(Db& db, std::string_view table);

// Leading and trailing blanks (spaces, tabs, line breaks) removed.
std::string TrimmedText(std::string_view text);

// --- Players ---

struct PlayerDetails {
    std::string name;
    std::string address;
    std::string email;
    std::string telephone;
    // A new password; nothing (or a blank text) keeps the stored one.
    std::optional<std::string> password;
    // Nothing keeps the stored value.
    std::optional<int32_t> kingdomKey;
    std::optional<bool> onLine;
};

std::optional<PlayerDetails> ReadPlayer(Db& db, int32_t playerKey);  // without the password

// The key a new player gets: walking the keys from 1 upwards, the first number missing after an unbroken
// run 1, 2, ..., n; 0 when the keys have no such gap (or there is no player 1).
int32_t FirstMissingPlayerKey(Db& db);
// Adds "(New Player)" with the first missing key, else the next key of players; returns the key.
int32_t AddPlayer(Db& db);
void DeletePlayer(Db& db, int32_t playerKey);
// Stores the texts trimmed and a new password as its hash.
void StorePlayer(Db& db, int32_t playerKey, const PlayerDetails& details);

// --- Kingdoms ---

struct Hex {
    int16_t x = 0;
    int16_t y = 0;
    bool operator==(const Hex&) const = default;
};

// Every city of the map, in the order of the map's rows.
std::vector<Hex> CityHexes(Db& db);

struct KingdomDetails {
    std::string name;
    std::string throne;
    // The throne city to give the kingdom; nothing leaves the throne as it is.
    std::optional<Hex> throneCity;
    int16_t alignment = alignment::kNeutral;
    int32_t gold = 0;
    int32_t power = 0;
};

// With the throne city when the kingdom has one.
std::optional<KingdomDetails> ReadKingdom(Db& db, int32_t kingdomKey);
// Stores a kingdom. The throne city is moved only while the game has not started (turn 0).
void StoreKingdom(Session& session, int32_t kingdomKey, const KingdomDetails& details);
// Makes the city the kingdom's throne: any kingdom that held it loses its throne, and the hex and its zone
// become the kingdom's.
void GiveThrone(Db& db, int32_t kingdomKey, Hex city);
// The name of the first kingdom without a throne, if any.
std::optional<std::string> KingdomWithoutThrone(Db& db);

struct KingdomHoldings {
    int64_t zones = 0;
    int64_t territory = 0;
    int64_t units = 0;
    int64_t characters = 0;
};
KingdomHoldings CountHoldings(Db& db, int32_t kingdomKey);

// Adds "(New Kingdom)", neutral and without a throne; returns the key.
int32_t AddKingdom(Db& db);
// Deletes the kingdom with everything that refers to it: its sightings, its hold on hexes and zones, its
// players' allegiance, its reactions both ways, its influence and its messages both ways, and for each of
// its units and characters the routes, reports and sightings of them; what its units carried is set free.
// The units and characters themselves stay.
void DeleteKingdom(Db& db, int32_t kingdomKey);
// One turn's raising of units in the kingdom's zones, as the production of a turn does it; the news goes
// to the turn being prepared. Returns the error log of the production (empty when nothing failed).
std::string ProduceKingdomUnits(Session& session, int32_t kingdomKey);

// --- Races ---

struct RaceDetails {
    std::string name;
    int16_t alignment = alignment::kNeutral;
    int16_t attack = 0;
    int16_t defence = 0;
    // Indexed by troop type 0 to 4: the change to the base movement, kNotFielded when not allowed.
    int16_t move[5] = {};
    int16_t terrain = terrainclass::kAnywhere;
    int16_t habitat1 = terrainclass::kAnywhere;
    int16_t habitat2 = terrainclass::kAnywhere;
};

std::optional<RaceDetails> ReadRace(Db& db, int32_t raceKey);
void StoreRace(Db& db, int32_t raceKey, const RaceDetails& details);
int32_t AddRace(Db& db);
// Deletes the race and every unit and character of that race (each with what refers to it).
void DeleteRace(Db& db, int32_t raceKey);
// How many units and characters of the race there are.
struct RaceMembers {
    int64_t units = 0;
    int64_t characters = 0;
};
RaceMembers CountRaceMembers(Db& db, int32_t raceKey);
// A movement change as the race editor shows it: "+05", "+00", " -03".
std::string MoveModifierText(int change);
// The choices of a race's movement change for a troop type: "(NA)" (kNotFielded), then every change from
// the one that leaves 1 movement point up to +10, as "+05" or " -03".
std::vector<ListItem> MoveModifierChoices(int16_t troopType);
// The races a kingdom of this alignment may field: all but evil races for a good kingdom, all but good
// races for an evil one, every race otherwise.
std::vector<ListItem> RacesForAlignment(Db& db, int16_t kingdomAlignment);

// --- Units and characters ---

struct UnitDetails {
    std::string name;
    int32_t kingdomKey = 0;
    int16_t x = 0;
    int16_t y = 0;
    int32_t number = 0;
    int32_t raceKey = 0;
    int16_t troopType = trooptype::kMilitia;
};

struct CharacterDetails {
    std::string name;
    int32_t kingdomKey = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t movement = 0;
    int32_t raceKey = 0;
    int16_t type = charactertype::kWarrior;
    int16_t health = 0;
};

// A unit's fighting values per man from its troop type and its race.
struct FightingValues {
    int32_t attack = 0;
    int32_t defence = 0;
};
FightingValues UnitFightingValues(Db& db, int16_t troopType, int32_t raceKey);

std::optional<UnitDetails> ReadUnit(Db& db, int32_t unitKey);
std::optional<CharacterDetails> ReadCharacter(Db& db, int32_t characterKey);

// Stores a unit. When its race or troop type changed, its movement rate and fighting values are worked out
// again for the new race and type.
void StoreUnit(Session& session, int32_t unitKey, const UnitDetails& details);
void StoreCharacter(Db& db, int32_t characterKey, const CharacterDetails& details);
int32_t AddUnit(Db& db);
int32_t AddCharacter(Db& db);
// Deletes a unit with its route, its reports and the sightings of it; what it carried is set free and a zone
// it garrisoned must wait before it raises another, as when a unit is destroyed.
void DeleteUnit(Db& db, int32_t unitKey);
// Deletes a character with its route, its reports and the sightings of it.
void DeleteCharacter(Db& db, int32_t characterKey);
// Clears the troop's orders and detaches it.
void UnlockUnit(Db& db, int32_t unitKey);
void UnlockCharacter(Db& db, int32_t characterKey);

}  // namespace skar
