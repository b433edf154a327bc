// The orders of a troop as the order dialogs edit them: which order set (a route step's, the troop's
// current or its default orders), the orders that may be chosen, and the targets each order offers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/database/code_tables.h"

namespace skar {
class Db;
class Session;
}  // namespace skar

namespace skar::client {

// The order set an order dialog edits (its OrderType).
namespace ordertype {
inline constexpr int16_t kDefault = 0;  // StandingOrder1/StandingCondition1, ... of the troop
inline constexpr int16_t kStep = 1;     // Order1/Order1Condition, ... of one route step
inline constexpr int16_t kCurrent = 2;  // Order1/Condition1, ... of the troop
}  // namespace ordertype

struct OrderSet {
    int32_t order1 = 0;
    int32_t condition1 = 0;
    int32_t order2 = 0;
    int32_t condition2 = 0;
    bool operator==(const OrderSet&) const = default;
};

// The order set of a unit's (character's) step or troop; nothing when the row does not exist.
std::optional<OrderSet> ReadOrderSet(Db& db, bool character, int16_t orderType, int32_t key);
// Stores the orders; a condition without a value keeps the one stored. A row that no longer exists is left
// alone.
void WriteOrderSet(Db& db, bool character, int16_t orderType, int32_t key, int32_t order1,
                   std::optional<int32_t> condition1, int32_t order2, std::optional<int32_t> condition2);

// Whether the troop has current orders (Order1 or Order2), and default orders (StandingOrder1 or 2).
bool CurrentOrdersGiven(Db& db, bool character, int32_t key);
bool DefaultOrdersGiven(Db& db, bool character, int32_t key);

// The orders a unit may be given: codes 0 to 12 with their names.
std::vector<ListItem> UnitOrderItems();
// The orders of a character: codes 0 to 11, and for a mage (outside the default orders) the spells that
// its mana affords.
std::vector<ListItem> CharacterOrderItems(int16_t characterType, int16_t orderType, int32_t mana);

// The kinds of troops an order may name.
namespace targetkind {
inline constexpr int kKnown = 0;        // every troop the kingdom knows
inline constexpr int kNotHostile = 1;   // its own, friendly and neutral troops
inline constexpr int kNotFriendly = 2;  // hostile and neutral troops
inline constexpr int kOwn = 3;          // its own troops only
}  // namespace targetkind

// The units and characters an order may name, by kind (targetkind). Sighted troops count when sighted within
// Oldest Sightings turns, or with seenThisTurn in the last turn only. Entries read "Name - #key", each troop
// once.
std::vector<ListItem> AddUnitTargets(Session& session, int kind, bool seenThisTurn = false);
std::vector<ListItem> AddCharacterTargets(Session& session, int kind, bool seenThisTurn = false);

// The targets of a unit order, and of a character order or spell (empty: the order takes none).
std::vector<ListItem> UnitOrderTargets(Session& session, int32_t order);
std::vector<ListItem> CharacterOrderTargets(Session& session, int32_t order);

// How the order dialogs sort their lists: by text, letter case aside, with runs of digits compared as
// numbers ("2 Steps" before "10 Steps").
bool ListTextLess(const std::string& a, const std::string& b);

}  // namespace skar::client
