/*
 * Reads and writes the order sets of units and characters, and builds the choice lists that the
 * order dialogs offer. ColumnsOf maps the character flag and the order type to a table, a key
 * column and two order/condition column pairs. ReadOrderSet, WriteOrderSet and the "orders given"
 * checks all go through that mapping. The target lists combine the kingdom's own troops with
 * troops it has sighted lately, grouped by the stance it holds toward their kingdom, and each
 * troop appears only once. ListTextLess orders list texts with embedded numbers taken by value.
 */
#include "client/app/order_sets.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "core/common/errors.h"
#include "core/database/db.h"
#include "core/database/preferences.h"
#include "core/database/session.h"
#include "core/rules/lookups.h"

namespace skar::client {

namespace {

// The table, key column and the four order columns of an order set.
struct OrderColumns {
    const char* table;
    const char* key;
    const char* order1;
    const char* condition1;
    const char* order2;
    const char* condition2;
};

// Step orders live in separate UnitOrder and CharacterOrder tables keyed by their own order key,
// while current and standing orders are columns of the Unit or Character row itself.
OrderColumns ColumnsOf(bool character, int16_t orderType) {
    switch (orderType) {
        case ordertype::kStep:
            return character
                       ? OrderColumns{"CharacterOrder", "CharacterOrderKey", "Order1", "Order1Condition",
                                      "Order2",         "Order2Condition"}
                       : OrderColumns{"UnitOrder",       "UnitOrderKey", "Order1",
                                      "Order1Condition", "Order2",       "Order2Condition"};
        case ordertype::kCurrent:
            return {character ? "Character" : "Unit",
                    character ? "CharacterKey" : "UnitKey",
                    "Order1",
                    "Condition1",
                    "Order2",
                    "Condition2"};
        // Any order type other than kStep and kCurrent, including kDefault, reads the standing
        // columns.
        default:
            return {character ? "Character" : "Unit",
                    character ? "CharacterKey" : "UnitKey",
                    "StandingOrder1",
                    "StandingCondition1",
                    "StandingOrder2",
                    "StandingCondition2"};
    }
}

bool AnyOrder(Db& db, bool character, int32_t key, int16_t orderType) {
    auto orders = ReadOrderSet(db, character, orderType, key);
    // A missing row counts as no orders; the conditions alone never make this true.
    return orders && (orders->order1 != 0 || orders->order2 != 0);
}

// The troops of one kind the kingdom knows: its own, then those it sighted of kingdoms it meets with the
// given stances.
std::vector<ListItem> Targets(Session& session, bool character, int kind, bool seenThisTurn) {
    Db& db = session.db();
    const std::string k = std::to_string(session.CurrentKingdomKey());
    const int16_t turn = GameTurn(session);
    // With turn 12 and Oldest Sightings 4 this is "8", so sightings from turns 9 to 12 are
    // offered.
    const std::string after = std::to_string(turn - GetPreference(session, pref::kOldestSightings).AsInt());
    // With seenThisTurn, the extra "> turn - 1" cut keeps only sightings of the current turn, 12
    // in the example.
    const std::string seen = seenThisTurn ? " AND s.TurnNumber > " + std::to_string(turn - 1) : "";
    const std::string own = character ? "SELECT CharacterKey, Name FROM Character WHERE KingdomKey = "
                                      : "SELECT UnitKey, Name FROM Unit WHERE KingdomKey = ";
    // The sighted troops must belong to a kingdom the current kingdom has encountered, other than
    // itself, whose encounter Response meets the stance condition.
    auto sighted = [&](const std::string& stance) {
        return character
                   ? "SELECT c.Name, c.CharacterKey FROM Sighting s, Character c, KingdomEncounter e WHERE "
                     "s.KingdomKey = " +
                         k +
                         " AND s.KingdomKey = e.KingdomKey  AND e.EncounteredKey <> s.KingdomKey  AND "
                         "e.Response " +
                         stance +
                         " AND s.TargetKey = c.CharacterKey  AND c.KingdomKey = e.EncounteredKey "
                         " AND s.TargetType = " +
                         std::to_string(target::kCharacter) + " AND s.TurnNumber > " + after + seen +
                         " ORDER BY s.SightingKey"
                   : "SELECT u.Name, u.UnitKey FROM Sighting s, Unit u, KingdomEncounter e WHERE "
                     "s.KingdomKey = " +
                         k +
                         " AND s.KingdomKey = e.KingdomKey  AND e.EncounteredKey <> s.KingdomKey  AND "
                         "e.Response " +
                         stance +
                         " AND s.TargetKey = u.UnitKey  AND u.KingdomKey = e.EncounteredKey "
                         " AND s.TargetType = " +
                         std::to_string(target::kUnit) + " AND s.TurnNumber > " + after + seen +
                         " ORDER BY s.SightingKey";
    };

    std::vector<ListItem> items;
    // Keys already listed are skipped across all the queries; because own troops are added first,
    // an own troop keeps its own-list entry.
    std::set<int64_t> listed;
    auto add = [&](const std::string& sql) {
        // Each query fails on its own: a Fault drops only that query's troops, including any of
        // its rows after the failure, and the lists already added stay.
        try {
            for (const Row& row : db.Query(sql)) {
                int64_t key = row.Int(character ? "CharacterKey" : "UnitKey");
                // A troop sighted more than once (or met under two stances) is offered once.
                if (!listed.insert(key).second) continue;
                items.push_back({row.Text("Name") + " - #" + std::to_string(key), static_cast<int32_t>(key)});
            }
        } catch (const Fault&) {
        }
    };
    using namespace targetkind;
    // The kinds choose the stances as follows. kKnown takes own troops and all three stance
    // groups. kNotHostile takes own troops and the "< 2" and "= 2" groups, while kNotFriendly
    // takes "> 2" and "= 2". kOwn takes only own troops, so Response 2 is the one stance offered
    // to both the not-hostile and the not-friendly lists.
    if (kind == kKnown || kind == kNotHostile || kind == kOwn)
        add(own + k + (character ? " ORDER BY CharacterKey" : " ORDER BY UnitKey"));
    if (kind == kKnown || kind == kNotHostile) add(sighted("< 2"));
    if (kind == kKnown || kind == kNotFriendly) add(sighted("> 2"));
    if (kind == kKnown || kind == kNotHostile || kind == kNotFriendly) add(sighted("= 2"));
    return items;
}

// Offers waits of 1 to 21 steps; each item's value is its step count.
std::vector<ListItem> WaitSteps() {
    std::vector<ListItem> items{{"1 Step", 1}};
    for (int n = 2; n <= 21; ++n)
        items.push_back({std::to_string(n) + " Steps", n});
    return items;
}

std::vector<ListItem> Prepend(ListItem first, std::vector<ListItem> rest) {
    rest.insert(rest.begin(), std::move(first));
    return rest;
}

}  // namespace

// The key column holds no data that ColumnsOf did not choose, so an unknown order type reads the
// standing columns; no row gives nullopt.
std::optional<OrderSet> ReadOrderSet(Db& db, bool character, int16_t orderType, int32_t key) {
    const OrderColumns c = ColumnsOf(character, orderType);
    auto row = db.QueryRow(std::string("SELECT * FROM ") + c.table + " WHERE " + c.key + " = ?", key);
    if (!row) return std::nullopt;
    return OrderSet{row->Int32(c.order1), row->Int32(c.condition1), row->Int32(c.order2),
                    row->Int32(c.condition2)};
}

void WriteOrderSet(Db& db, bool character, int16_t orderType, int32_t key, int32_t order1,
                   std::optional<int32_t> condition1, int32_t order2, std::optional<int32_t> condition2) {
    const OrderColumns c = ColumnsOf(character, orderType);
    auto current = ReadOrderSet(db, character, orderType, key);
    // If the row is missing, nothing is written.
    if (!current) return;
    // Both orders are always overwritten, while a condition given as nullopt keeps the value the
    // row already holds.
    db.Exec(std::string("UPDATE ") + c.table + " SET " + c.order1 + " = ?, " + c.condition1 + " = ?, " +
                c.order2 + " = ?, " + c.condition2 + " = ? WHERE " + c.key + " = ?",
            order1, condition1.value_or(current->condition1), order2,
            condition2.value_or(current->condition2), key);
}

bool CurrentOrdersGiven(Db& db, bool character, int32_t key) {
    return AnyOrder(db, character, key, ordertype::kCurrent);
}

bool DefaultOrdersGiven(Db& db, bool character, int32_t key) {
    return AnyOrder(db, character, key, ordertype::kDefault);
}

std::vector<ListItem> UnitOrderItems() {
    std::vector<ListItem> items;
    // Every unit order code from kNone through kEntrench inclusive is offered, with its code as
    // the value.
    for (int16_t code = unitorder::kNone; code <= unitorder::kEntrench; ++code)
        items.push_back({UnitOrderName(code), code});
    return items;
}

std::vector<ListItem> CharacterOrderItems(int16_t characterType, int16_t orderType, int32_t mana) {
    std::vector<ListItem> items;
    for (int16_t code = characterorder::kNone; code <= characterorder::kInfiltrate; ++code)
        items.push_back({CharacterOrderName(code), code});
    // Default orders never offer spells.
    if (characterType == charactertype::kMage && orderType != ordertype::kDefault)
        for (ListItem& spell : AddSpellItems(mana))
            items.push_back(std::move(spell));
    return items;
}

std::vector<ListItem> AddUnitTargets(Session& session, int kind, bool seenThisTurn) {
    return Targets(session, false, kind, seenThisTurn);
}

std::vector<ListItem> AddCharacterTargets(Session& session, int kind, bool seenThisTurn) {
    return Targets(session, true, kind, seenThisTurn);
}

// Order codes without a target list, and any unknown code, give an empty list.
std::vector<ListItem> UnitOrderTargets(Session& session, int32_t order) {
    switch (order) {
        case unitorder::kWait:
            return WaitSteps();
        case unitorder::kWaitForUnit:
        case unitorder::kTrackUnit:
            return AddUnitTargets(session, targetkind::kKnown);
        case unitorder::kWaitForCharacter:
        case unitorder::kTrackCharacter:
            return AddCharacterTargets(session, targetkind::kKnown);
        case unitorder::kMerge:
            return AddUnitTargets(session, targetkind::kOwn);
        case unitorder::kAttach:
            return AddUnitTargets(session, targetkind::kNotHostile);
        default:
            return {};
    }
}

std::vector<ListItem> CharacterOrderTargets(Session& session, int32_t order) {
    switch (order) {
        case characterorder::kWait:
            return WaitSteps();
        case characterorder::kWaitForUnit:
        case characterorder::kFollowUnit:
            return AddUnitTargets(session, targetkind::kKnown);
        case characterorder::kWaitForCharacter:
        case characterorder::kFollowCharacter:
            return AddCharacterTargets(session, targetkind::kKnown);
        case characterorder::kAttach:
            return AddUnitTargets(session, targetkind::kNotHostile);
        // Recruit offers "(Any)" with value 0, then each troop type from kFoot through kAirborn.
        case characterorder::kRecruit: {
            std::vector<ListItem> items{{"(Any)", 0}};
            for (int16_t type = trooptype::kFoot; type <= trooptype::kAirborn; ++type)
                items.push_back({TroopTypeName(type), type});
            return items;
        }
        case characterorder::kInfiltrate:
            // Infiltrate puts "(Any Enemy)" with value -1 ahead of the not-friendly units sighted
            // this turn.
            return Prepend({"(Any Enemy)", -1}, AddUnitTargets(session, targetkind::kNotFriendly, true));
        case spell::kTeleport:
        case spell::kHeal:
            return AddCharacterTargets(session, targetkind::kKnown, true);
        case spell::kMassTeleport:
            return AddUnitTargets(session, targetkind::kKnown, true);
        case spell::kFlight:
            // Flight puts "(All present)" with value 0 ahead of the known units sighted this turn.
            return Prepend({"(All present)", 0}, AddUnitTargets(session, targetkind::kKnown, true));
        case spell::kAlterEarth: {
            std::vector<ListItem> items;
            // The terrains from kPlain through kVolcano are offered, except river crossing, road
            // and city.
            for (int16_t code = terrain::kPlain; code <= terrain::kVolcano; ++code)
                if (code != terrain::kRiverCrossing && code != terrain::kRoad && code != terrain::kCity)
                    items.push_back({TerrainName(code), code});
            return items;
        }
        case spell::kDiversion:
        case spell::kJinx:
            return AddUnitTargets(session, targetkind::kNotFriendly, true);
        case spell::kProtection:
            return AddUnitTargets(session, targetkind::kNotHostile);
        default:
            return {};
    }
}

// Compares list texts ignoring letter case, taking runs of digits by numeric value, so "Unit 9"
// sorts before "Unit 10". Characters are compared one by one until the texts differ or one of them
// ends.
bool ListTextLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            // Leading zeros are stripped so that "007" and "7" compare equal and the scan goes on
            // past them; an all-zero run becomes empty.
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            // Once the zeros are gone, the shorter digit run is the smaller number: "9" (1 digit)
            // is less than "10" (2 digits); runs of equal length compare digit by digit.
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        int la = std::tolower(ca), lb = std::tolower(cb);
        if (la != lb) return la < lb;
        ++i;
        ++j;
    }
    // If one text ends first, the one with fewer characters left is less: "ab" against "abc"
    // leaves 0 and 1, so it returns true. Equal texts return false.
    return a.size() - i < b.size() - j;
}

}  // namespace skar::client
