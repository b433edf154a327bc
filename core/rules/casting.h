// Paying for a spell: only a mage casts, and only with the mana the spell costs. A mage who tries a spell
// beyond its mana loses the order and half of its mana.
#pragma once

#include <cstdint>

namespace skar {

enum class SpellCharge {
    NotAMage,   // nothing happens and the order stays: only a mage casts
    TooLittle,  // the spell fails; the mage keeps half of its mana
    Charged,    // the cost is paid and the spell is cast
};

// True for a character order that casts a spell (the order code is the spell's code).
bool IsSpellOrder(int16_t order);

// Charges a character for casting a spell: the outcome, with mana set to what the character has left.
SpellCharge ChargeSpell(int16_t characterType, int16_t spell, int32_t& mana);

}  // namespace skar
