/*
 * Checks an orders file by running the real import on the session's game inside a savepoint and
 * turning whatever it refuses or cancels into OrderProblem entries. CheckOrders reads the header
 * and clears the kingdom's Influence rows. It then imports with a CheckObserver that gathers
 * refusals, and lets a Checker add problems for the reading, the refusals, every own troop's
 * orders and spells, and the kingdom's spending, before rolling the savepoint back. The problems
 * are stable-sorted by subject and key, and DescribeOrderProblems groups them under one heading
 * per subject and key.
 */
#include "core/turnfiles/order_check.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "core/common/number_text.h"
#include "core/database/code_tables.h"
#include "core/database/session.h"
#include "core/rules/casting.h"
#include "core/rules/lookups.h"
#include "core/rules/order_targets.h"
#include "core/rules/spending.h"
#include "core/turnfiles/orders_file.h"

namespace skar {

namespace {

std::string Hex(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

// Steps(1) gives "1 step" and Steps(3) gives "3 steps".
std::string Steps(int count) {
    return std::to_string(count) + (count == 1 ? " step" : " steps");
}

// The import's refusals, kept per troop for the route steps (one line per broken route) and as problems
// for the rest.
class CheckObserver : public ImportObserver {
  public:
    // One entry stands for a troop's whole broken route.
    struct BrokenRoute {
        RefusedRecord first;  // the step that broke the plotting rules
        int later = 0;        // steps after it, refused with it
    };

    // Route steps are folded into one entry per troop: the first refused step is kept and the rest
    // are only counted, so three refused steps of unit 12 make one entry with later = 2. Every
    // other refusal is kept in arrival order.
    void Refused(const RefusedRecord& r) override {
        if (r.why == Refusal::RouteStep) {
            const bool character = r.recordType == orders_record::kCharacterRouteStep;
            // The flag keeps unit 5 and character 5 apart; try_emplace inserts only for a troop's
            // first refused step.
            auto [it, added] = routes.try_emplace({character, r.key}, BrokenRoute{r, 0});
            if (!added) ++it->second.later;
            return;
        }
        refused.push_back(r);
    }
    void UnitBroughtBack(int32_t unitKey) override { broughtBack.push_back(unitKey); }

    // The map puts units before characters, each by key.
    std::map<std::pair<bool, int32_t>, BrokenRoute> routes;  // by (is a character, troop key)
    std::vector<RefusedRecord> refused;
    std::vector<int32_t> broughtBack;
};

// Holds references to the session's database and to the result, so both must outlive it; each
// check only appends to check_.problems, in call order.
class Checker {
  public:
    Checker(Session& session, OrdersCheck& check) : db_(session.db()), check_(check) {}

    void Add(CheckSubject subject, int32_t key, OrderProblemKind kind, std::string text) {
        OrderProblem p;
        p.subject = subject;
        p.key = key;
        p.kind = kind;
        p.text = std::move(text);
        // Only troops get a name, looked up in the copy as it stands at that moment; the name
        // stays empty when no row has that key.
        if (subject == CheckSubject::Unit || subject == CheckSubject::Character)
            p.name = TroopName(subject, key);
        check_.problems.push_back(std::move(p));
    }

    void Header(std::span<const uint8_t> file) {
        size_t next = 0;
        std::optional<DecodedRecord> header;
        // A first byte that is not the header type means no decoding at all; next is not used
        // afterwards.
        if (!file.empty() && file[0] == orders_record::kHeader)
            header = DecodeRecord(*OrdersRecordLayout(orders_record::kHeader), file, 0, next);
        // Without a header, fileTurn and filePlayer keep their -1 and no turn or player check is
        // made.
        if (!header) {
            Add(CheckSubject::File, 0, OrderProblemKind::NoHeader, kNoHeaderProblem);
            return;
        }
        check_.fileTurn = (*header)["Turn"].AsInt16();
        check_.filePlayer = header->Int("PlayerKey");
        // A stale turn and a foreign player are checked apart, so one file can get both problems.
        if (check_.fileTurn != check_.copyTurn)
            Add(CheckSubject::File, 0, OrderProblemKind::StaleFile,
                "The file was written at turn " + std::to_string(check_.fileTurn) +
                    ", but the game is at turn " + std::to_string(check_.copyTurn) +
                    ": these are not this turn's orders (the host looks for a file of this turn only).");
        if (check_.filePlayer != check_.playerKey)
            Add(CheckSubject::File, 0, OrderProblemKind::OtherPlayer,
                "The file speaks for player " + std::to_string(check_.filePlayer) + ", not for player " +
                    std::to_string(check_.playerKey) + ".");
    }

    void Reading(const OrdersImportResult& read) {
        // A byte that names no record is stepped over and the reading goes on; anything else that breaks
        // a file ends it, so a stray byte, when there is one, is where the file first broke.
        if (read.damagedAt)
            Add(CheckSubject::File, 0, OrderProblemKind::DamagedFile,
                "The file is damaged at byte " + std::to_string(*read.damagedAt) + " (" + read.damage +
                    "): " +
                    (read.unknownTypes > 0
                         ? "the host skips what names no record and reads on from the next record."
                         : "the host reads no further than that."));
        // Only the count and the first failure's text reach the player.
        if (read.failures > 0)
            Add(CheckSubject::File, 0, OrderProblemKind::UnreadableRecord,
                std::to_string(read.failures) + (read.failures == 1 ? " record" : " records") +
                    " could not be applied (" + read.firstFailure + ").");
    }

    void Refusals(const CheckObserver& observer) {
        // Route problems come first, then the other refusals, then brought-back units; the later
        // stable sort keeps this order within each troop.
        for (const auto& [troop, route] : observer.routes) {
            const bool character = troop.first;
            const RefusedRecord& r = route.first;
            const std::string dropped = route.later == 0
                                            ? "the host drops it"
                                            : "the host drops it and the " + Steps(route.later) + " after it";
            // A militia route is told as one problem counting the first refused step and all after
            // it, so later = 2 gives a route of 3 steps.
            if (r.step == StepRefusal::Militia) {
                Add(CheckSubject::Unit, r.key, OrderProblemKind::MilitiaRoute,
                    "Militia never march, but the file gives it a route of " + Steps(route.later + 1) +
                        ": the host drops the route.");
                continue;
            }
            // Step 1 is measured from the troop's own hex, later steps from the step before.
            const std::string from =
                r.stepNumber == 1 ? std::string(character ? "the character's" : "the unit's") + " own hex"
                                  : "the step before it";
            Add(character ? CheckSubject::Character : CheckSubject::Unit, r.key, OrderProblemKind::RouteStep,
                "Route step " + std::to_string(r.stepNumber) + " (to " + Hex(r.x, r.y) + ") is not next to " +
                    from + ": " + dropped + ".");
        }
        for (const RefusedRecord& r : observer.refused)
            Refused(r);
        for (int32_t unit : observer.broughtBack)
            Add(CheckSubject::Unit, unit, OrderProblemKind::BroughtBack,
                "The kingdom no longer has this unit: the host brings it back as one man who disbands.");
    }

    // Orders of every own troop: codes the game knows, the troops they name, the spells they cost.
    void TroopOrders() {
        // These read the copy after the import, inside the savepoint, so they see the file's
        // orders rather than the copy's earlier ones.
        for (const Row& unit :
             db_.Query("SELECT * FROM Unit WHERE KingdomKey = ? ORDER BY UnitKey", check_.kingdomKey))
            Orders(false, unit);
        for (const Row& character : db_.Query(
                 "SELECT * FROM Character WHERE KingdomKey = ? ORDER BY CharacterKey", check_.kingdomKey)) {
            // Only characters get the spell check.
            Orders(true, character);
            Spells(character);
        }
    }

    void Kingdom() {
        const int32_t k = check_.kingdomKey;
        // A kingdom key with no row skips every kingdom check.
        auto kingdom = db_.QueryRow("SELECT Gold, Power, Development FROM Kingdom WHERE KingdomKey = ?", k);
        if (!kingdom) return;
        const int64_t gold = kingdom->Int("Gold");
        // Only the Influence rows the import wrote count, since CheckOrders cleared the kingdom's
        // rows before it; 800 gold of influence against a treasury of 500 is then flagged.
        const int64_t spent = InfluenceSpent(db_, k);
        // Nothing spent or chosen is nothing cancelled, however low the treasury or the power has fallen.
        if (spent > 0 && InfluenceBeyondGold(gold, spent))
            Add(CheckSubject::Kingdom, 0, OrderProblemKind::InfluenceBeyondGold,
                "Influence costs " + FormatThousands(spent) + " gold, but the treasury holds " +
                    FormatThousands(gold) + ": the host cancels all of the kingdom's influence this turn.");
        const int64_t development = kingdom->Int("Development");
        const int64_t power = kingdom->Int("Power");
        // Areas times kDevelopmentCost must not exceed power: two areas need 20,000, so power of
        // 15,000 is flagged and 20,000 is not.
        if (DevelopmentAreaCount(development) > 0 && DevelopmentBeyondPower(development, power)) {
            const int areas = DevelopmentAreaCount(development);
            Add(CheckSubject::Kingdom, 0, OrderProblemKind::DevelopmentBeyondPower,
                "Developing " + std::to_string(areas) + (areas == 1 ? " area" : " areas") + " needs " +
                    FormatThousands(static_cast<double>(areas * kDevelopmentCost)) +
                    " power, but the kingdom has " + FormatThousands(power) +
                    ": the host cancels all of the kingdom's development this turn.");
        }
        // Gives one problem per missing zone, with all its influence summed.
        for (
            const Row& row : db_.Query(
                "SELECT ZoneKey, SUM(Influence) AS Spent FROM Influence WHERE KingdomKey = ? AND ZoneKey NOT IN "
                "(SELECT ZoneKey FROM Zone) GROUP BY ZoneKey ORDER BY ZoneKey",
                k))
            Add(CheckSubject::Kingdom, 0, OrderProblemKind::UnknownZone,
                "Influence of " + FormatThousands(row.Int("Spent")) + " gold goes to zone " +
                    std::to_string(row.Int("ZoneKey")) +
                    ", which does not exist: the gold is spent for nothing.");
        // Each stance row whose encountered kingdom is not in the Kingdom table gives one problem.
        for (const Row& row :
             db_.Query("SELECT EncounteredKey FROM KingdomEncounter WHERE KingdomKey = ? AND "
                       "EncounteredKey NOT IN (SELECT KingdomKey FROM Kingdom) ORDER BY EncounteredKey",
                       k))
            Add(CheckSubject::Kingdom, 0, OrderProblemKind::UnknownKingdom,
                "A stance is set towards kingdom " + std::to_string(row.Int("EncounteredKey")) +
                    ", which does not exist.");
    }

  private:
    std::string TroopName(CheckSubject subject, int32_t key) {
        auto row =
            db_.QueryRow(subject == CheckSubject::Unit ? "SELECT Name FROM Unit WHERE UnitKey = ?"
                                                       : "SELECT Name FROM Character WHERE CharacterKey = ?",
                         key);
        // The name is empty when the copy has no such troop.
        return row ? row->Text("Name") : std::string();
    }

    void Refused(const RefusedRecord& r) {
        // The four troop record types report against the troop; every other record type reports
        // against the kingdom.
        const bool troopRecord =
            r.recordType == orders_record::kUnit || r.recordType == orders_record::kUnitRouteStep ||
            r.recordType == orders_record::kCharacter || r.recordType == orders_record::kCharacterRouteStep;
        // Non-character records fall to Unit, which matters only when troopRecord is true.
        const CheckSubject troop =
            r.recordType == orders_record::kCharacter || r.recordType == orders_record::kCharacterRouteStep
                ? CheckSubject::Character
                : CheckSubject::Unit;
        switch (r.why) {
            case Refusal::OtherKingdom:
            case Refusal::Unknown:
                if (troopRecord) {
                    Add(troop, r.key, OrderProblemKind::NotOwn,
                        std::string("The file gives orders to a ") +
                            (troop == CheckSubject::Unit ? "unit" : "character") +
                            " that is not the kingdom's: the host refuses them.");
                } else {
                    // OrdersRecordLayout must know the record type, since its result is
                    // dereferenced.
                    Add(CheckSubject::Kingdom, 0, OrderProblemKind::NotOwn,
                        "The file's " + std::string(OrdersRecordLayout(r.recordType)->name) +
                            " record names " + NamedRow(r) +
                            ", which is not the kingdom's: the host refuses it.");
                }
                return;
            case Refusal::Disbanding:
                // Always reported against the unit whose key the refusal carries.
                Add(CheckSubject::Unit, r.key, OrderProblemKind::Disbanding,
                    "The file gives orders to this unit after bringing it back to disband: the host refuses them.");
                return;
            case Refusal::Letter:
                // A refused letter within the length limit is reported as one addressed to a
                // kingdom that does not exist.
                if (r.letterLength > kMaxLetterLength)
                    Add(CheckSubject::Kingdom, 0, OrderProblemKind::LetterTooLong,
                        "The letter to " + Addressee(r.key) + " is " +
                            FormatThousands(static_cast<double>(r.letterLength)) +
                            " characters long, more than the " +
                            FormatThousands(static_cast<double>(kMaxLetterLength)) +
                            " the host takes: it is not sent.");
                else
                    Add(CheckSubject::Kingdom, 0, OrderProblemKind::UnknownKingdom,
                        "A letter is addressed to kingdom " + std::to_string(r.key) +
                            ", which does not exist: it is not sent.");
                return;
            case Refusal::Influence:
                Add(CheckSubject::Kingdom, 0, OrderProblemKind::NegativeInfluence,
                    "Influence below zero on zone " + std::to_string(r.key) + ": the host refuses it.");
                return;
            // CheckObserver keeps route-step refusals out of refused, so this case only completes
            // the switch.
            case Refusal::RouteStep:  // told per route
                return;
        }
    }

    static std::string NamedRow(const RefusedRecord& r) {
        // A place name is shown by its hex, influence and zone names by their zone key, and any
        // other record by its bare key.
        switch (r.recordType) {
            case orders_record::kPlaceName:
                return "the hex " + Hex(r.x, r.y);
            case orders_record::kPlayer:
                return "player " + std::to_string(r.key);
            case orders_record::kKingdom:
                return "kingdom " + std::to_string(r.key);
            case orders_record::kInfluence:
            case orders_record::kZoneName:
                return "zone " + std::to_string(r.key);
            default:
                return "key " + std::to_string(r.key);
        }
    }

    std::string Addressee(int32_t kingdom) {
        // A letter keyed to the kingdom itself is told as one to all kingdoms.
        if (kingdom == check_.kingdomKey) return "all kingdoms";
        return KingdomName(db_, kingdom);
    }

    bool TroopExists(OrderTargetKind kind, int32_t key) {
        // Any row in the copy's Unit or Character table counts, whatever kingdom holds it.
        return db_
            .QueryRow(kind == OrderTargetKind::Unit ? "SELECT 1 FROM Unit WHERE UnitKey = ?"
                                                    : "SELECT 1 FROM Character WHERE CharacterKey = ?",
                      key)
            .has_value();
    }

    // One order of a troop: known code, and a named troop the kingdom knows.
    void Order(bool character, int32_t troopKey, const std::string& where, int64_t order, int64_t condition) {
        // 0 is no order, so an empty slot gives no problem.
        if (order == 0) return;
        const CheckSubject subject = character ? CheckSubject::Character : CheckSubject::Unit;
        // A code outside int16 is called unknown without being narrowed, so order 40000 is
        // reported as it stands.
        if (!FitsInt<int16_t>(order) || !IsKnownOrder(character, NarrowInt<int16_t>(order))) {
            Add(subject, troopKey, OrderProblemKind::UnknownOrder,
                where + " is order " + std::to_string(order) +
                    ", which the game does not know: nothing happens.");
            return;
        }
        const auto code = NarrowInt<int16_t>(order);
        // TargetOfOrder gives kind None for orders that name no troop; those, and targets found in
        // the copy, pass.
        const OrderTarget target = TargetOfOrder(character, code, NarrowInt<int32_t>(condition));
        if (target.kind == OrderTargetKind::None || TroopExists(target.kind, target.key)) return;
        // A character's spell order is named by its spell, and any other order by its order name.
        const std::string name = character ? (IsSpellOrder(code) ? SpellName(code) : CharacterOrderName(code))
                                           : UnitOrderName(code);
        Add(subject, troopKey, OrderProblemKind::UnknownTarget,
            where + " (" + name + ") names " +
                (target.kind == OrderTargetKind::Unit ? "unit " : "character ") + std::to_string(target.key) +
                ", which the kingdom does not know: it will not be carried out.");
    }

    void Orders(bool character, const Row& troop) {
        const int32_t key = troop.Int32(character ? "CharacterKey" : "UnitKey");
        // The two orders and two standing orders come first, then each route step's two orders,
        // with steps counted from 1 in route order.
        Order(character, key, "Order 1", troop.Int("Order1"), troop.Int("Condition1"));
        Order(character, key, "Order 2", troop.Int("Order2"), troop.Int("Condition2"));
        Order(character, key, "Standing order 1", troop.Int("StandingOrder1"),
              troop.Int("StandingCondition1"));
        Order(character, key, "Standing order 2", troop.Int("StandingOrder2"),
              troop.Int("StandingCondition2"));
        int step = 0;
        for (const Row& row : RouteOf(character, key)) {
            ++step;
            const std::string at =
                "at step " + std::to_string(step) + " (" + Hex(row.Int32("X"), row.Int32("Y")) + ")";
            Order(character, key, "The order " + at, row.Int("Order1"), row.Int("Order1Condition"));
            Order(character, key, "The second order " + at, row.Int("Order2"), row.Int("Order2Condition"));
        }
    }

    Rows RouteOf(bool character, int32_t key) {
        // Only rows with TurnNumber 0 form the route, in key order, which the step numbers follow.
        return db_.Query(character
                             ? "SELECT * FROM CharacterOrder WHERE CharacterKey = ? AND TurnNumber = 0 ORDER "
                               "BY CharacterOrderKey"
                             : "SELECT * FROM UnitOrder WHERE UnitKey = ? AND TurnNumber = 0 ORDER BY "
                               "UnitOrderKey",
                         key);
    }

    // The character's spells in the order it reaches them: its two orders, the orders of its route's steps,
    // then its standing orders. Each is paid from what the ones before left, as the turn charges them.
    void Spells(const Row& character) {
        const int32_t key = character.Int32("CharacterKey");
        const auto type = character.Int16("Type");
        auto mana = character.Int32("Mana");
        std::vector<std::pair<std::string, int64_t>> casts;
        // Codes that are not spells or do not fit int16 are left out here; Order reports unknown
        // codes.
        auto consider = [&](const std::string& where, int64_t order) {
            if (FitsInt<int16_t>(order) && IsSpellOrder(NarrowInt<int16_t>(order)))
                casts.emplace_back(where, order);
        };
        consider("Order 1", character.Int("Order1"));
        consider("Order 2", character.Int("Order2"));
        int step = 0;
        for (const Row& row : RouteOf(true, key)) {
            ++step;
            consider("The order at step " + std::to_string(step), row.Int("Order1"));
            consider("The second order at step " + std::to_string(step), row.Int("Order2"));
        }
        consider("Standing order 1", character.Int("StandingOrder1"));
        consider("Standing order 2", character.Int("StandingOrder2"));

        // Casts are charged in the order collected, so an early costly spell can leave too little
        // for a later one; a character that is not a mage gets one problem per spell.
        for (const auto& [where, order] : casts) {
            const auto spell = NarrowInt<int16_t>(order);
            // before keeps the mana as it stood ahead of this cast, for the message.
            const int32_t before = mana;
            switch (ChargeSpell(type, spell, mana)) {
                case SpellCharge::NotAMage:
                    Add(CheckSubject::Character, key, OrderProblemKind::NotAMage,
                        where + " casts " + SpellName(spell) +
                            ", but only a mage casts spells: nothing happens.");
                    break;
                case SpellCharge::TooLittle:
                    Add(CheckSubject::Character, key, OrderProblemKind::SpellBeyondMana,
                        where + " casts " + SpellName(spell) + " for " + FormatThousands(SpellCost(spell)) +
                            " mana with " + FormatThousands(before) +
                            " left: the spell fails and the mage loses half of its mana.");
                    break;
                case SpellCharge::Charged:
                    break;
            }
        }
    }

    Db& db_;
    OrdersCheck& check_;
};

// The enum's order File, Kingdom, Unit, Character is the listing order; reordering the enum
// changes it.
int SubjectRank(CheckSubject subject) {
    return static_cast<int>(subject);
}

}  // namespace

OrdersCheck CheckOrders(Session& session, int32_t playerKey, std::span<const uint8_t> file) {
    Db& db = session.db();
    OrdersCheck check;
    check.playerKey = playerKey;
    check.kingdomKey = PlayerKingdom(db, playerKey);
    check.kingdomName = KingdomName(db, check.kingdomKey);
    check.copyTurn = GameTurn(session);

    Checker checker(session, check);
    // The header is read from the bytes alone, before the savepoint.
    checker.Header(file);

    // The import runs as the host runs it, and is taken back whatever happens. The master holds no
    // influence for the coming turn when it imports (the turn before consumed it all); the copy holds the
    // very rows the file carries, which must not count twice.
    Db::Savepoint trial(db);
    db.Exec("DELETE FROM Influence WHERE KingdomKey = ?", check.kingdomKey);
    CheckObserver observer;
    // The import applies the file to the copy as the host would, reporting refusals to the
    // observer.
    const OrdersImportResult read = ImportOrders(session, playerKey, file, &observer);
    check.orders = read.orders;
    // These run in this order so that, within one subject and key, problems keep it after the
    // stable sort: for a unit, route problems come before order problems.
    checker.Reading(read);
    checker.Refusals(observer);
    checker.TroopOrders();
    checker.Kingdom();
    // Rolled back only after every check, since TroopOrders and Kingdom read the imported rows.
    trial.Rollback();

    // File problems come first, then the kingdom's, then units and characters by key; equal pairs
    // keep their order.
    std::stable_sort(
        check.problems.begin(), check.problems.end(), [](const OrderProblem& a, const OrderProblem& b) {
            return std::pair(SubjectRank(a.subject), a.key) < std::pair(SubjectRank(b.subject), b.key);
        });
    return check;
}

OrdersCheck CheckOwnOrders(Session& session, int32_t playerKey) {
    // The file is built from the same session it is then checked against, so its own rows are
    // cleared and imported again inside the savepoint.
    const std::vector<uint8_t> file = BuildOrdersFile(session, playerKey);
    return CheckOrders(session, playerKey, file);
}

std::vector<std::string> DescribeOrderProblems(const OrdersCheck& check) {
    std::vector<std::string> lines;
    // current is the subject and key of the last heading; a new heading starts when they change,
    // which relies on the sort grouping them.
    std::optional<std::pair<CheckSubject, int32_t>> current;
    for (const OrderProblem& p : check.problems) {
        if (!current || *current != std::pair(p.subject, p.key)) {
            current = std::pair(p.subject, p.key);
            switch (p.subject) {
                case CheckSubject::File:
                    lines.push_back("The file:");
                    break;
                case CheckSubject::Kingdom:
                    lines.push_back("The kingdom (" + check.kingdomName + "):");
                    break;
                case CheckSubject::Unit:
                case CheckSubject::Character: {
                    // Unit 12 named Riders heads its problems with "Unit #12 Riders:", and without
                    // a name with "Unit #12:".
                    std::string heading =
                        (p.subject == CheckSubject::Unit ? "Unit #" : "Character #") + std::to_string(p.key);
                    if (!p.name.empty()) heading += " " + p.name;
                    lines.push_back(heading + ":");
                    break;
                }
            }
        }
        // Each problem follows its heading, indented as two spaces and a dash.
        lines.push_back("  - " + p.text);
    }
    return lines;
}

}  // namespace skar
