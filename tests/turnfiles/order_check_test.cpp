// The order checker against a player's copy: a file the game's own writer made is clean, and each kind of
// crafted fault is flagged on the troop or part it concerns, exactly as the import refuses or the turn
// cancels it. The copy is never changed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/turnfiles/order_check.h"
#include "core/turnfiles/orders_file.h"
#include "tests/fixtures/kingdom_turn.h"

namespace skar {
namespace {

using test::KingdomTurn;
namespace rt = orders_record;

// An orders file as records that a test may change, add to and write back.
struct CraftedFile {
    // One record: its type byte and each column of its layout, keyed by column name.
    struct Record {
        uint8_t type;
        std::map<std::string, Value> fields;
    };
    std::vector<Record> records;

    // Decodes the bytes with the orders layouts and keeps the records in file order, so Bytes()
    // writes them back in that same order.
    explicit CraftedFile(std::span<const uint8_t> bytes) {
        TurnFileReadResult result;
        ReadRecords(
            bytes, OrdersRecordLayout,
            [&](const DecodedRecord& r) {
                Record record{r.Type(), {}};
                // Copies every column of the record's layout; Bytes() depends on this, since it
                // looks up each column with at().
                for (const FieldSpec& f : r.Layout().fields)
                    record.fields[f.column] = r[f.column];
                records.push_back(std::move(record));
            },
            result);
    }
    // Returns the first record of the type, or, when a key column is given, the first whose column
    // equals key. The reference lets a case edit the record in place. It throws when nothing
    // matches, so a case that expects a record the writer did not emit fails at once.
    Record& First(uint8_t type, const char* keyColumn = nullptr, int32_t key = 0) {
        for (Record& r : records)
            if (r.type == type && (!keyColumn || r.fields[keyColumn].AsInt() == key)) return r;
        throw std::runtime_error("no such record");
    }
    // Appends after all existing records. Columns the case leaves out get empty text or 0
    // according to their field kind, while try_emplace keeps the values the case did give.
    void Add(uint8_t type, std::map<std::string, Value> fields) {
        const RecordLayout* layout = OrdersRecordLayout(type);
        for (const FieldSpec& f : layout->fields)
            fields.try_emplace(f.column, f.kind == FieldKind::FixedText || f.kind == FieldKind::VarText
                                             ? Value(std::string())
                                             : Value(0));
        records.push_back({type, std::move(fields)});
    }
    // Re-encodes the records in their stored order and closes the file with the end marker.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        for (const Record& r : records)
            EncodeRecord(
                *OrdersRecordLayout(r.type), [&](const FieldSpec& f) { return r.fields.at(f.column); },
                "record", out);
        out.push_back(rt::kEnd);
        return out;
    }
};

class OrderCheckTest : public testing::Test {
  protected:
    // The file the game's own writer produces for the test player from the current copy.
    std::vector<uint8_t> OwnFile() { return BuildOrdersFile(turn.session(), KingdomTurn::kPlayer); }
    OrdersCheck Check(std::span<const uint8_t> file) {
        return CheckOrders(turn.session(), KingdomTurn::kPlayer, file);
    }
    // The copy's rows that an import would change, to see that a check leaves them as they were.
    std::string Fingerprint() {
        // Joins, with '/', counts and sums over the tables an import would write, so a single
        // string comparison shows whether any of them changed.
        std::string text;
        for (const char* sql :
             {"SELECT COUNT(*) FROM UnitOrder", "SELECT COUNT(*) FROM Influence",
              "SELECT COUNT(*) FROM Message", "SELECT SUM(Order2) FROM Unit",
              "SELECT Development FROM Kingdom WHERE KingdomKey = 3", "SELECT MAX(LastKey) FROM LastKey"})
            text += turn.db().Scalar(sql).AsText() + "/";
        return text;
    }
    KingdomTurn turn;
};

TEST_F(OrderCheckTest, FileOfTheGamesOwnWriterIsClean) {
    const OrdersCheck check = Check(OwnFile());
    EXPECT_TRUE(check.Clean()) << (check.problems.empty() ? "" : check.problems[0].text);
    EXPECT_EQ(check.kingdomName, "Ashmark");
    EXPECT_EQ(check.fileTurn, KingdomTurn::kTurn);
    EXPECT_GT(check.orders, 5);
}

// One crafted fault: the edit applied to a fresh copy of the writer's file, the single problem
// expected, the part it is filed under, and its key. The key is 0 when the subject is the kingdom
// or the file.
struct CraftedCase {
    const char* name;
    std::function<void(CraftedFile&)> craft;
    OrderProblemKind kind;
    CheckSubject subject;
    int32_t key;
    const char* says;  // a piece of the problem's text
};

TEST_F(OrderCheckTest, FlagsEachCraftedProblemOnWhatItConcerns) {
    // One character more than kMaxLetterLength, which the expected text reports as 8,001.
    const std::string letter(kMaxLetterLength + 1, 'a');
    const std::vector<CraftedCase> cases = {
        {"a step that jumps",
         [](CraftedFile& f) {
             // Add appends after the writer's records, yet this step still joins unit 21's route
             // as its third step, and the expected text says (7,5) is not next to the second.
             f.Add(rt::kUnitRouteStep, {{"UnitKey", 21}, {"X", 7}, {"Y", 5}});
         },
         OrderProblemKind::RouteStep, CheckSubject::Unit, 21,
         "Route step 3 (to 7,5) is not next to the step before it"},
        {"a first step away from the troop",
         [](CraftedFile& f) {
             f.Add(rt::kCharacterRouteStep, {{"CharacterKey", 11}, {"X", 0}, {"Y", 0}});
         },
         OrderProblemKind::RouteStep, CheckSubject::Character, 11, "not next to the character's own hex"},
        {"a militia route",
         [](CraftedFile& f) {
             // Unit 8 is militia, so even a single step is flagged.
             f.Add(rt::kUnitRouteStep, {{"UnitKey", 8}, {"X", 2}, {"Y", 3}});
         },
         OrderProblemKind::MilitiaRoute, CheckSubject::Unit, 8, "Militia never march"},
        {"an order naming no troop",
         [](CraftedFile& f) {
             auto& unit = f.First(rt::kUnit, "UnitKey", 21);
             unit.fields["Order2"] = 2;  // Wait for unit
             unit.fields["Condition2"] = 999;
         },
         OrderProblemKind::UnknownTarget, CheckSubject::Unit, 21, "names unit 999"},
        {"a step's order naming no character",
         [](CraftedFile& f) {
             // The file's first route step is unit 21's step 1 at (3,2), as the expected text
             // shows.
             auto& step = f.First(rt::kUnitRouteStep);
             step.fields["Order1"] = 9;  // Track character
             step.fields["Order1Condition"] = 55;
         },
         OrderProblemKind::UnknownTarget, CheckSubject::Unit, 21,
         "at step 1 (3,2) (Track character) names character 55"},
        {"orders for another kingdom's unit",
         [](CraftedFile& f) {
             // Unit 40 belongs to another kingdom.
             f.Add(rt::kUnit, {{"UnitKey", 40}, {"Name", "Mine now"}});
         },
         OrderProblemKind::NotOwn, CheckSubject::Unit, 40, "not the kingdom's"},
        {"a unit the kingdom lost",
         [](CraftedFile& f) {
             // Unit 33 is one the kingdom no longer has; the text says it returns as one man who
             // disbands.
             f.Add(rt::kUnit, {{"UnitKey", 33}, {"Name", "Ghosts"}});
         },
         OrderProblemKind::BroughtBack, CheckSubject::Unit, 33, "one man who disbands"},
        {"an order the game does not know",
         [](CraftedFile& f) { f.First(rt::kUnit, "UnitKey", 8).fields["StandingOrder1"] = 13; },
         OrderProblemKind::UnknownOrder, CheckSubject::Unit, 8, "Standing order 1 is order 13"},
        {"a second spell beyond the mana left",
         [](CraftedFile& f) {
             auto& mage = f.First(rt::kCharacter, "CharacterKey", 6);
             mage.fields["Order2"] = 101;  // Teleport, 600, with 250 left after Flight
             mage.fields["Condition2"] = 11;
         },
         OrderProblemKind::SpellBeyondMana, CheckSubject::Character, 6,
         "Order 2 casts Teleport for 600 mana with 250 left"},
        {"a spell of a ranger",
         [](CraftedFile& f) {
             auto& ranger = f.First(rt::kCharacter, "CharacterKey", 11);
             ranger.fields["Order1"] = 103;  // Heal Morwen
             ranger.fields["Condition1"] = 6;
         },
         OrderProblemKind::NotAMage, CheckSubject::Character, 11, "only a mage casts spells"},
        {"influence beyond the treasury",
         [](CraftedFile& f) {
             // Zone 14 gets 4,900 more. The text counts this together with the influence the file
             // already spends: 5,100 against 5,000 gold.
             f.Add(rt::kInfluence, {{"ZoneKey", 14}, {"Influence", 4900}});
         },
         OrderProblemKind::InfluenceBeyondGold, CheckSubject::Kingdom, 0,
         "Influence costs 5,100 gold, but the treasury holds 5,000"},
        {"influence on no zone",
         [](CraftedFile& f) {
             f.Add(rt::kInfluence, {{"ZoneKey", 77}, {"Influence", 10}});
         },
         OrderProblemKind::UnknownZone, CheckSubject::Kingdom, 0, "zone 77"},
        {"development beyond the power",
         [](CraftedFile& f) { f.First(rt::kKingdom).fields["Development"] = 1 + 2 + 4; },
         OrderProblemKind::DevelopmentBeyondPower, CheckSubject::Kingdom, 0,
         "Developing 3 areas needs 30,000 power"},
        {"a letter too long",
         [&](CraftedFile& f) {
             f.Add(rt::kMessage, {{"KingdomToKey", 1}, {"Message", letter}});
         },
         OrderProblemKind::LetterTooLong, CheckSubject::Kingdom, 0,
         "The letter to Verrin is 8,001 characters long"},
        {"a letter to no kingdom",
         [](CraftedFile& f) {
             f.Add(rt::kMessage, {{"KingdomToKey", 99}, {"Message", "Hello?"}});
         },
         OrderProblemKind::UnknownKingdom, CheckSubject::Kingdom, 0, "kingdom 99"},
        {"a stance towards no kingdom",
         [](CraftedFile& f) {
             f.Add(rt::kReaction, {{"EncounteredKey", 98}, {"Response", 5}});
         },
         OrderProblemKind::UnknownKingdom, CheckSubject::Kingdom, 0, "towards kingdom 98"},
        {"a file of last turn",
         [](CraftedFile& f) { f.First(rt::kHeader).fields["Turn"] = KingdomTurn::kTurn - 1; },
         OrderProblemKind::StaleFile, CheckSubject::File, 0, "written at turn 4, but the game is at turn 5"},
        {"another player's file", [](CraftedFile& f) { f.First(rt::kHeader).fields["PlayerKey"] = 4; },
         OrderProblemKind::OtherPlayer, CheckSubject::File, 0, "speaks for player 4"},
    };
    // Taken before any case runs, so the check after the loop shows that no call to CheckOrders
    // wrote to the copy.
    const std::string before = Fingerprint();
    for (const CraftedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits its own fresh copy of the writer's file, so faults never accumulate
        // across cases.
        CraftedFile file(OwnFile());
        c.craft(file);
        const OrdersCheck check = Check(file.Bytes());
        // Exactly one problem is expected per case. Otherwise the last line of the description
        // shows what was found.
        ASSERT_EQ(check.problems.size(), 1u) << DescribeOrderProblems(check).back();
        const OrderProblem& p = check.problems[0];
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.subject, c.subject);
        EXPECT_EQ(p.key, c.key);
        // Only a piece of the text must appear, so the wording around it may change.
        EXPECT_NE(p.text.find(c.says), std::string::npos) << p.text;
    }
    EXPECT_EQ(Fingerprint(), before);
}

// A kingdom in debt, or whose power upkeep has driven below zero, that spends no influence and develops
// nothing has nothing cancelled.
TEST_F(OrderCheckTest, NothingSpentIsNeverBeyondAnEmptyTreasuryOrPower) {
    // Negative gold and power, no development, and no influence rows for kingdom 3, so the file
    // spends nothing at all.
    turn.db().Exec("UPDATE Kingdom SET Gold = -40, Power = -967, Development = 0 WHERE KingdomKey = 3");
    turn.db().Exec("DELETE FROM Influence WHERE KingdomKey = 3");
    const OrdersCheck check = Check(OwnFile());
    EXPECT_TRUE(check.Clean()) << (check.problems.empty() ? "" : check.problems[0].text);
}

TEST_F(OrderCheckTest, BrokenRouteIsOneProblemAndTheListGroupsByTroop) {
    CraftedFile file(OwnFile());
    // Three steps for unit 21 that begin far from its route: the first becomes step 3 and takes
    // the two after it along, yet all three make a single problem.
    for (auto [x, y] : {std::pair{7, 5}, {7, 4}, {6, 4}})
        file.Add(rt::kUnitRouteStep, {{"UnitKey", 21}, {"X", x}, {"Y", y}});
    // 15 = 1 + 2 + 4 + 8, which is four areas at 10,000 power each against the 25,000 the kingdom
    // has.
    file.First(rt::kKingdom).fields["Development"] = 15;
    // Turn 9 adds the file-level problem that heads the list.
    file.First(rt::kHeader).fields["Turn"] = 9;
    const OrdersCheck check = Check(file.Bytes());
    // The description lists the file first, then the kingdom, then each troop. Each heading is
    // followed by its problems, indented.
    const std::vector<std::string> expected = {
        "The file:",
        "  - The file was written at turn 9, but the game is at turn 5: these are not this turn's orders (the host "
        "looks for a file of this turn only).",
        "The kingdom (Ashmark):",
        "  - Developing 4 areas needs 40,000 power, but the kingdom has 25,000: the host cancels all of the "
        "kingdom's development this turn.",
        "Unit #21 Iron Guard:",
        "  - Route step 3 (to 7,5) is not next to the step before it: the host drops it and the 2 steps after it.",
    };
    EXPECT_EQ(DescribeOrderProblems(check), expected);
}

TEST_F(OrderCheckTest, DamagedFileIsFlaggedWithWhatTheHostDoesAboutIt) {
    std::vector<uint8_t> bytes = OwnFile();
    bytes.resize(bytes.size() - 20);  // cut inside the last records
    OrdersCheck check = Check(bytes);
    ASSERT_FALSE(check.problems.empty());
    EXPECT_EQ(check.problems[0].kind, OrderProblemKind::DamagedFile);
    EXPECT_NE(check.problems[0].text.find("the host reads no further than that"), std::string::npos)
        << check.problems[0].text;
    // Empty input has no header at all, and that is a different kind from a damaged file.
    EXPECT_EQ(Check(std::vector<uint8_t>{}).problems[0].kind, OrderProblemKind::NoHeader);

    // A stray byte after the header: the host steps over it and applies the records after it.
    bytes = OwnFile();
    // The order count of the intact file, used to show that the stray byte costs no record.
    const int whole = Check(bytes).orders;
    // The byte 0xEE is inserted at offset 56, and the expected text reports it as byte 56 with
    // value 238.
    bytes.insert(bytes.begin() + 56, 0xEE);
    check = Check(bytes);
    EXPECT_EQ(check.orders, whole);
    ASSERT_FALSE(check.problems.empty());
    EXPECT_EQ(check.problems[0].kind, OrderProblemKind::DamagedFile);
    EXPECT_EQ(check.problems[0].text,
              "The file is damaged at byte 56 (a byte that names no record (238)): the host skips what names "
              "no record and reads on from the next record.");
}

}  // namespace
}  // namespace skar
