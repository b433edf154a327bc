/*
 * Maps an order code and its condition to the troop that the condition names, and tells whether an
 * order code is one the game knows. TargetOfOrder picks the unit table or the character table by
 * its flag. Each table is a switch that tags the condition as a Unit or a Character key, or
 * returns the default target (None, key 0). Spell codes share the character switch with character
 * orders.
 */
#include "core/rules/order_targets.h"

#include "core/database/code_tables.h"
#include "core/rules/casting.h"

namespace skar {

namespace {

// Waiting for, merging with, attaching to or tracking a unit names a unit key. Waiting for or
// tracking a character names a character key. The condition of any other unit order gives None.
OrderTarget UnitOrderTarget(int16_t order, int32_t condition) {
    switch (order) {
        case unitorder::kWaitForUnit:
        case unitorder::kMerge:
        case unitorder::kAttach:
        case unitorder::kTrackUnit:
            return {OrderTargetKind::Unit, condition};
        case unitorder::kWaitForCharacter:
        case unitorder::kTrackCharacter:
            return {OrderTargetKind::Character, condition};
        default:
            return {};
    }
}

// Of the spells, Mass Teleport, Diversion, Jinx and Protection take a unit key, and Teleport and
// Heal take a character key. Flight takes a unit key only when its condition is not 0.
OrderTarget CharacterOrderTarget(int16_t order, int32_t condition) {
    switch (order) {
        case characterorder::kWaitForUnit:
        case characterorder::kAttach:
        case characterorder::kFollowUnit:
        case spell::kMassTeleport:
        case spell::kDiversion:
        case spell::kJinx:
        case spell::kProtection:
            return {OrderTargetKind::Unit, condition};
        case characterorder::kInfiltrate:  // -1: the first hostile unit present
            return condition == -1 ? OrderTarget{} : OrderTarget{OrderTargetKind::Unit, condition};
        case spell::kFlight:  // 0: every troop of the kingdom in the caster's hex
            return condition == 0 ? OrderTarget{} : OrderTarget{OrderTargetKind::Unit, condition};
        case characterorder::kWaitForCharacter:
        case characterorder::kFollowCharacter:
        case spell::kTeleport:
        case spell::kHeal:
            return {OrderTargetKind::Character, condition};
        default:
            return {};
    }
}

}  // namespace

OrderTarget TargetOfOrder(bool character, int16_t order, int32_t condition) {
    return character ? CharacterOrderTarget(order, condition) : UnitOrderTarget(order, condition);
}

bool IsKnownOrder(bool character, int16_t order) {
    // Unit orders are one contiguous range. For characters, spells are tested by IsSpellOrder on
    // their own, apart from the character-order range.
    if (!character) return order >= unitorder::kNone && order <= unitorder::kEntrench;
    return (order >= characterorder::kNone && order <= characterorder::kInfiltrate) || IsSpellOrder(order);
}

}  // namespace skar
