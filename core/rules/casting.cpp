/*
 * Decides whether a character order casts a spell and charges the mage's mana: a non-mage is
 * refused with mana untouched, a short mage loses half, otherwise the cost is deducted.
 */
#include "core/rules/casting.h"

#include "core/common/rounding.h"
#include "core/database/code_tables.h"

namespace skar {

bool IsSpellOrder(int16_t order) {
    // Relies on the spell codes running contiguously from kDispelMagic to kProtection.
    return order >= spell::kDispelMagic && order <= spell::kProtection;
}

SpellCharge ChargeSpell(int16_t characterType, int16_t spell, int32_t& mana) {
    if (characterType != charactertype::kMage) return SpellCharge::NotAMage;
    const int32_t cost = SpellCost(spell);
    if (mana < cost) {
        // A failed casting drains half of the mage's power.
        mana = RoundToInt32(mana / 2.0);
        return SpellCharge::TooLittle;
    }
    mana -= cost;
    return SpellCharge::Charged;
}

}  // namespace skar
