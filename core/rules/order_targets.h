// What the argument of an order names. Most orders carry a count, a troop type or nothing; the others name
// the troop they wait for, join, track, follow or enchant, by its key.
#pragma once

#include <cstdint>

namespace skar {

enum class OrderTargetKind { None, Unit, Character };

struct OrderTarget {
    OrderTargetKind kind = OrderTargetKind::None;
    int32_t key = 0;
};

// The troop that a unit order (character false) or a character order (character true, spells included)
// names through its condition. Orders that name no troop, Infiltrate's "first hostile unit present" (-1)
// and Flight on "every own troop here" (0) give OrderTargetKind::None.
OrderTarget TargetOfOrder(bool character, int16_t order, int32_t condition);

// True for an order code the game knows: unit orders 0 to 12; character orders 0 to 11 and the spells
// 100 to 115.
bool IsKnownOrder(bool character, int16_t order);

}  // namespace skar
