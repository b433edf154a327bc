/*
 * Tests the turn-file record codec: Latin-1 text conversion, the byte size of every orders and
 * results record, where fixed and counted fields land, refusal of values that do not fit, decoding
 * that never reads past the buffer, the end rules of the record-reading walk, and turn file names.
 * Encode builds one record from a small map of column values and fills the rest with defaults.
 * At16 reads values back by offset. Most checks either inspect raw bytes at known offsets or
 * round-trip a record through DecodeRecord.
 */
#include "core/turnfiles/record_codec.h"

#include <gtest/gtest.h>

#include <map>

#include "core/common/errors.h"
#include "core/turnfiles/orders_file.h"
#include "core/turnfiles/results_file.h"
#include "core/turnfiles/turn_file.h"

namespace skar {
namespace {

using Bytes = std::vector<uint8_t>;

// Columns missing from the map get "" for fixed or counted text and 0 otherwise, so an empty map
// yields a record of the layout's base size. "Test row" is the label that overflow faults carry in
// their description.
Bytes Encode(const RecordLayout& layout, const std::map<std::string, Value>& values) {
    Bytes out;
    EncodeRecord(
        layout,
        [&](const FieldSpec& f) {
            auto it = values.find(f.column);
            if (it != values.end()) return it->second;
            bool text = f.kind == FieldKind::FixedText || f.kind == FieldKind::VarText;
            return text ? Value("") : Value(0);
        },
        "Test row", out);
    return out;
}

// Reads the low byte first and casts to int16_t, so bytes 0xFE 0xFF give -2 and 0xFF 0xFF give -1;
// the caller keeps at + 1 inside b.
int16_t At16(const Bytes& b, size_t at) {
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

TEST(TurnFileTextTest, Latin1ConversionBothWays) {
    struct Case {
        std::string utf8;
        std::string latin1;
    };
    const Case cases[] = {
        {"Aldburg", "Aldburg"},
        {"\xC3\x86r\xC3\xB8 \xC3\xBF", "\xC6r\xF8 \xFF"},  // Ærø ÿ
        {"\xE2\x82\xAC 5", "? 5"},                         // the euro sign is not Latin-1
        {"\xF0\x9F\x90\x89!", "?!"},                       // neither is a dragon
        {"a\xC3", "a?"},                                   // a sequence cut short
        {"\xC0\xAFx", "??x"},                              // an overlong form
    };
    // The reverse conversion is checked only where no '?' appears, because a replaced character
    // cannot be restored.
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
        if (c.latin1.find('?') == std::string::npos) {
            EXPECT_EQ(Latin1ToUtf8(c.latin1), c.utf8);
        }
    }
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("   "), "");
}

// Every record of both files has the size its format gives it (counted text empty).
TEST(TurnFileLayoutTest, RecordSizes) {
    // Pairs of a record type byte and its expected size; BaseSize and an actual encoding must
    // agree on each.
    const std::pair<uint8_t, size_t> orders[] = {{99, 56}, {0, 70}, {1, 20},  {2, 72}, {3, 20}, {4, 106},
                                                 {5, 6},   {6, 56}, {7, 208}, {8, 8},  {9, 38}, {10, 6}};
    for (auto [type, size] : orders) {
        const RecordLayout* layout = OrdersRecordLayout(type);
        ASSERT_NE(layout, nullptr) << int(type);
        EXPECT_EQ(layout->BaseSize(), size) << "orders record " << int(type);
        EXPECT_EQ(Encode(*layout, {}).size(), size) << "orders record " << int(type);
    }
    const std::pair<uint8_t, size_t> results[] = {{0, 82}, {1, 22}, {2, 124}, {3, 10}, {4, 10}, {5, 158},
                                                  {6, 10}, {7, 18}, {8, 82},  {9, 22}, {10, 26}};
    for (auto [type, size] : results) {
        const RecordLayout* layout = ResultsRecordLayout(type);
        ASSERT_NE(layout, nullptr) << int(type);
        EXPECT_EQ(layout->BaseSize(), size) << "results record " << int(type);
        EXPECT_EQ(Encode(*layout, {}).size(), size) << "results record " << int(type);
    }
    // Types beyond the known ones have no layout in either file.
    for (uint8_t unknown : {11, 12, 98, 100, 255}) {
        EXPECT_EQ(OrdersRecordLayout(unknown), nullptr);
        EXPECT_EQ(ResultsRecordLayout(unknown), nullptr);
    }
}

TEST(TurnFileCodecTest, FixedFieldsSitAtTheirOffsets) {
    Bytes unit = Encode(*OrdersRecordLayout(orders_record::kUnit),
                        {{"UnitKey", 300}, {"Name", "Iron \xC3\x86gis"}, {"Order", 3}, {"Condition2", -2}});
    // Byte 0 is the type (2 for a unit) and byte 1 is reserved. UnitKey sits at 2 and Name fills
    // bytes 4 to 53, padded with spaces, with Æ written as the single Latin-1 byte 0xC6. Order is
    // at 54, and Condition2 at 70 holds -2 as 0xFE 0xFF.
    EXPECT_EQ(unit[0], 2);
    EXPECT_EQ(unit[1], 0);  // reserved
    EXPECT_EQ(At16(unit, 2), 300);
    EXPECT_EQ(std::string(unit.begin() + 4, unit.begin() + 15), "Iron \xC6gis  ");
    EXPECT_EQ(unit[53], ' ');
    EXPECT_EQ(At16(unit, 54), 3);
    EXPECT_EQ(unit[70], 0xFE);
    EXPECT_EQ(unit[71], 0xFF);

    Bytes influence =
        Encode(*OrdersRecordLayout(orders_record::kInfluence), {{"ZoneKey", 7}, {"Influence", 70000}});
    // 70000 is 0x00011170, so it is written as four bytes, low first, after type 8, the reserved 0
    // and the two-byte key 7.
    EXPECT_EQ(influence, (Bytes{8, 0, 7, 0, 0x70, 0x11, 0x01, 0x00}));

    // Counted text, and the fields after it follow at once.
    Bytes player =
        Encode(*ResultsRecordLayout(results_record::kPlayer),
               {{"PlayerKey", 1}, {"Address", "1 Hill\r\nDale"}, {"Telephone", "555"}, {"Refresh", true}});
    // The base size plus the 12 address bytes. The count sits at 104 and the text at 106 to 117,
    // and Telephone starts right after it at 118. Refresh, the last two bytes, ends at 158 + 12.
    ASSERT_EQ(player.size(), 158u + 12u);
    EXPECT_EQ(At16(player, 104), 12);
    EXPECT_EQ(std::string(player.begin() + 106, player.begin() + 118), "1 Hill\r\nDale");
    EXPECT_EQ(std::string(player.begin() + 118, player.begin() + 121), "555");
    EXPECT_EQ(At16(player, 168), -1);  // true travels as -1

    // A name longer than its field is cut; a zone name has 30 bytes.
    Bytes zone = Encode(*OrdersRecordLayout(orders_record::kZoneName),
                        {{"ZoneKey", 100000}, {"Name", std::string(40, 'z')}});
    // The 40-byte name is cut to 30 and the record keeps its fixed size. The key 100000 comes back
    // whole, so ZoneKey is wider than 16 bits.
    EXPECT_EQ(zone.size(), 38u);
    size_t next = 0;
    auto decoded = DecodeRecord(*OrdersRecordLayout(orders_record::kZoneName), zone, 0, next);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Int("ZoneKey"), 100000);
    EXPECT_EQ(decoded->Text("Name"), std::string(30, 'z'));
}

TEST(TurnFileCodecTest, ValuesThatDoNotFitAreRefusedNotWrapped) {
    const auto& unit = *OrdersRecordLayout(orders_record::kUnit);
    // 32768 and -32769 are one past each end of a 16-bit field, and 1 << 33 does not fit 32 bits
    // either. The description must name the row label, the column and the value.
    for (int64_t key : {32768LL, -32769LL, 1LL << 33}) {
        try {
            Encode(unit, {{"UnitKey", static_cast<long long>(key)}});
            ADD_FAILURE() << key;
        } catch (const RuntimeFault& e) {
            EXPECT_EQ(e.Number(), fault::kOverflow);
            EXPECT_NE(e.Description().find("Test row: UnitKey " + std::to_string(key)), std::string::npos)
                << e.Description();
        }
    }
    // The exact 16-bit bounds are accepted, while 2^31 overflows the wider Influence field.
    EXPECT_NO_THROW(Encode(unit, {{"UnitKey", 32767}, {"Condition1", -32768}}));
    EXPECT_THROW(Encode(*OrdersRecordLayout(orders_record::kInfluence), {{"Influence", 1LL << 31}}),
                 RuntimeFault);

    // Text longer than a count can say is cut at 65535 bytes.
    Bytes message =
        Encode(*OrdersRecordLayout(orders_record::kMessage), {{"Message", std::string(70000, 'm')}});
    // 6 fixed bytes, with the count at offset 4, plus 65535 text bytes. The count is cast back to
    // uint16_t because At16 reads 65535 as -1.
    EXPECT_EQ(message.size(), 6u + 65535u);
    EXPECT_EQ(static_cast<uint16_t>(At16(message, 4)), 65535);
}

TEST(TurnFileCodecTest, ReadsBackEveryFieldAndNeverPastTheEnd) {
    const auto& layout = *ResultsRecordLayout(results_record::kZone);
    Bytes zone = Encode(layout, {{"ZoneKey", 12},
                                 {"KingdomKey", -1},
                                 {"Name", " Westfold "},
                                 {"PopulationGood", 123456},
                                 {"PopulationEvil", -7},
                                 {"InfluenceOwner", 60},
                                 {"InfluenceChallenger", 20},
                                 {"MilitiaKey", -5},
                                 {"UnitKey", 31}});
    // next receives the offset just past the decoded record; equal to the size means the whole
    // buffer was used.
    size_t next = 0;
    auto r = DecodeRecord(layout, zone, 0, next);
    ASSERT_TRUE(r);
    EXPECT_EQ(next, zone.size());
    // Counted text keeps its leading and trailing spaces.
    EXPECT_EQ(r->Text("Name"), " Westfold ");  // counted text comes back as it was
    EXPECT_EQ(r->Int("KingdomKey"), -1);
    EXPECT_EQ(r->Int("PopulationGood"), 123456);
    EXPECT_EQ(r->Int("PopulationEvil"), -7);
    EXPECT_EQ(r->Int("MilitiaKey"), -5);
    EXPECT_EQ(r->Int("UnitKey"), 31);

    // Every shorter piece of the record is refused, whether it cuts a fixed field, the count or the text.
    for (size_t length = 0; length < zone.size(); ++length) {
        Bytes piece(zone.begin(), zone.begin() + static_cast<long>(length));
        EXPECT_FALSE(DecodeRecord(layout, piece, 0, next)) << length;
    }
    // A count that claims more than the buffer holds.
    Bytes lying = zone;
    // Bytes 8 and 9 are the Name count here; 65535 is more than the buffer holds.
    lying[8] = 0xFF;
    lying[9] = 0xFF;
    EXPECT_FALSE(DecodeRecord(layout, lying, 0, next));
}

// The walk over a file's records: where it stops and what it counts.
TEST(TurnFileCodecTest, ReadingLoopEndRules) {
    const auto& layout = *OrdersRecordLayout(orders_record::kReaction);
    Bytes reaction = Encode(layout, {{"EncounteredKey", 2}, {"Response", 4}});
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct Case {
        const char* what;
        Bytes file;
        int applied;
        int unknown;
        bool truncated;
        int damagedAt;  // the byte where the file first broke; -1 for a sound file
    };
    // A reaction record is 6 bytes, type 5, and type 11 ends the file. Two records without the end
    // byte break at 12. Unknown bytes 42 and 43 each count once, and damage is at 0. A type byte
    // is read only when at least three bytes remain. So {5, 0} just ends the walk, {5, 0, 2} is
    // truncated with one failure, and 1000 garbage bytes give 998 unknown types.
    const Case cases[] = {
        {"empty file", {}, 0, 0, false, -1},
        {"two records and the end byte", join({reaction, reaction, {11}}), 2, 0, false, -1},
        {"nothing after the end byte is read", join({reaction, {11}, reaction}), 1, 0, false, -1},
        {"no end byte", join({reaction, reaction}), 2, 0, false, 12},
        {"unknown types are stepped over byte by byte", join({{42, 43}, reaction, {11}}), 1, 2, false, 0},
        {"a type byte among the last two bytes ends the walk", join({reaction, {5, 0}}), 1, 0, false, 6},
        {"a record cut short stops the walk", join({reaction, {5, 0, 2}}), 1, 0, true, 6},
        {"garbage to the end", Bytes(1000, 200), 0, 998, false, 0},
    };
    // ReadRecords looks up each type's layout through OrdersRecordLayout, calls the callback for
    // each decoded record and tallies everything in result.
    for (const auto& c : cases) {
        TurnFileReadResult result;
        int seen = 0;
        ReadRecords(
            c.file, OrdersRecordLayout,
            [&](const DecodedRecord& r) {
                EXPECT_EQ(r.Int("Response"), 4);
                ++seen;
            },
            result);
        EXPECT_EQ(result.applied, c.applied) << c.what;
        EXPECT_EQ(seen, c.applied) << c.what;
        EXPECT_EQ(result.unknownTypes, c.unknown) << c.what;
        EXPECT_EQ(result.truncated, c.truncated) << c.what;
        EXPECT_EQ(result.failures, c.truncated ? 1 : 0) << c.what;
        EXPECT_EQ(result.damagedAt ? static_cast<int>(*result.damagedAt) : -1, c.damagedAt) << c.what;
        EXPECT_EQ(result.damage.empty(), c.damagedAt < 0) << c.what;
    }

    // A record whose application fails is counted, and the walk goes on.
    TurnFileReadResult result;
    int calls = 0;
    ReadRecords(
        join({reaction, reaction, {11}}), OrdersRecordLayout,
        [&](const DecodedRecord&) {
            // Only the first call throws. The fault is recorded as a failure with its number, and
            // the second record is still applied.
            if (++calls == 1) ThrowFault(fault::kOverflow);
        },
        result);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(result.applied, 1);
    EXPECT_EQ(result.failures, 1);
    EXPECT_EQ(result.firstFailureNumber, fault::kOverflow);
}

TEST(TurnFileNameTest, NamesFromGameTurnAndPlayer) {
    struct Case {
        std::string game;
        int turn;
        int32_t player;
        std::string_view ending;
        std::string expected;
    };
    // The first letter of the last path part is upper-cased, é included. Turn and player take at
    // least three digits, so 1000 and 1234 take four, followed by U and the ending.
    const Case cases[] = {
        {"alpha", 7, 12, kOrdersEnding, "A007012U.OUT"},
        {"Beta", 0, 1, kResultsEnding, "B000001U.IN"},
        {"gamma", 1000, 1234, kOrdersEnding, "G10001234U.OUT"},
        {"/srv/games/delta/", 3, 2, kResultsEnding, "D003002U.IN"},  // a path counts by its last part
        {"\xC3\xA9lan", 1, 1, kOrdersEnding,
         "\xC3\x89"
         "001001U.OUT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TurnFileName(c.game, c.turn, c.player, c.ending), c.expected);
    // The U before the ending becomes R for the read copy.
    EXPECT_EQ(ReadFileName("A007012U.OUT", kOrdersEnding, kOrdersReadEnding), "A007012R.OUT");
    EXPECT_EQ(ReadFileName("A007012U.IN", kResultsEnding, kResultsReadEnding), "A007012R.IN");
}

}  // namespace
}  // namespace skar
