// The record images of the turn files.
//
// A turn file is a sequence of records, each starting with a one-byte record type. A record is a fixed
// image: little-endian 16- and 32-bit integers at fixed offsets (a 16-bit field at an even offset, a
// 32-bit field at a multiple of 4, the bytes between them reserved and written as 0), fixed text fields
// padded with spaces, and counted text (a 16-bit byte count and the bytes) after which the later fields
// of the record follow at once. Text is ISO-8859-1 in the files and UTF-8 in the database; characters
// outside Latin-1 become '?'.
//
// A layout lists a record's fields with their offsets; the same layout writes a record from a database
// row and reads it back, and every read is checked against the end of the buffer.
#pragma once

#include "core/common/errors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/db.h"

namespace skar {

// ------------------------------------------------------------------------------------------ Text

// UTF-8 to ISO-8859-1: one byte per character, '?' for a character outside Latin-1 or a malformed byte.
std::string Utf8ToLatin1(std::string_view text);
// ISO-8859-1 to UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);
// Removes leading and trailing spaces (only spaces, as the game trims).
std::string TrimSpaces(std::string_view text);

// ------------------------------------------------------------------------------------------ Layouts

enum class FieldKind : uint8_t {
    Int16,      // signed, little-endian
    Int32,      // signed, little-endian
    Bool16,     // -1 true, 0 false
    FixedText,  // `width` bytes, space padded; read back trimmed
    VarText,    // 16-bit byte count, then the bytes
};

struct FieldSpec {
    int offset;  // byte offset in the record; kFollows for a field after counted text
    FieldKind kind;
    const char* column;  // the name of the value in a row or a decoded record
    int width = 0;       // bytes of a fixed text
};

inline constexpr int kFollows = -1;

struct RecordLayout {
    uint8_t type;
    const char* name;  // for messages: "unit", "character route step", ...
    std::span<const FieldSpec> fields;
    // Size of the record with every counted text empty.
    size_t BaseSize() const;
};

// ------------------------------------------------------------------------------------------ Writing

// The value of one field of a record being written.
using FieldSource = std::function<Value(const FieldSpec&)>;

// Appends one record to out. A value outside its field's range (a key above 32767 in a 16-bit field) is
// never wrapped: it raises RuntimeFault 6 ("Overflow") whose description names the row (rowName, for
// example "Unit 40000") and the column. Counted text longer than a 16-bit count can say is cut.
void EncodeRecord(const RecordLayout& layout, const FieldSource& source, std::string_view rowName,
                  std::vector<uint8_t>& out);
// Appends a record from a row: each field takes the row's column of its name.
void EncodeRow(const RecordLayout& layout, const Row& row, std::string_view rowName,
               std::vector<uint8_t>& out);

// ------------------------------------------------------------------------------------------ Reading

// One record read from a file: its layout and the value of each field, in layout order. Integers come
// back as integers, fixed text trimmed and counted text as it was, both converted to UTF-8.
class DecodedRecord {
  public:
    DecodedRecord(const RecordLayout& layout, std::vector<Value> values)
        : layout_(&layout), values_(std::move(values)) {}
    const RecordLayout& Layout() const { return *layout_; }
    uint8_t Type() const { return layout_->type; }
    const Value& operator[](std::string_view column) const;
    int32_t Int(std::string_view column) const { return (*this)[column].AsInt32(); }
    std::string Text(std::string_view column) const { return (*this)[column].AsText(); }

  private:
    const RecordLayout* layout_;
    std::vector<Value> values_;
};

// Reads the record that starts at data[start] (its type byte). Returns nothing when the record runs
// past the end of data; otherwise sets next to the offset just after it.
std::optional<DecodedRecord> DecodeRecord(const RecordLayout& layout, std::span<const uint8_t> data,
                                          size_t start, size_t& next);

// ------------------------------------------------------------------------------------------ Reading loop

// What reading one file came to.
struct TurnFileReadResult {
    int applied = 0;         // records read and applied (the header and records skipped by choice count)
    int unknownTypes = 0;    // type bytes that name no record
    int failures = 0;        // records that could not be read or applied
    bool truncated = false;  // the last record ran past the end of the file
    bool ended = false;      // the end record was read
    bool cutShort = false;   // the file stops before its end record: it did not arrive whole
    int32_t firstFailureNumber = 0;
    std::string firstFailure;
    // Where the file first broke, for a damaged file: the byte of a type that names no record, of a record
    // that runs past the end, or the end of a file without its end record; and what was wrong there.
    std::optional<size_t> damagedAt;
    std::string damage;

    void Damaged(size_t at, std::string what) {
        if (damagedAt) return;
        damagedAt = at;
        damage = std::move(what);
    }

    // Counts a failure, keeping the first one's number and description.
    void Failed(int32_t number, const std::string& description) {
        if (failures++ == 0) {
            firstFailureNumber = number;
            firstFailure = description;
        }
    }
    // Runs one step of a reader; a failure is counted and the reading goes on. A failure of the database
    // itself is not counted: it ends the reading.
    template <class Work>
    void Attempt(Work&& work);
};

template <class Work>
void TurnFileReadResult::Attempt(Work&& work) {
    try {
        work();
    } catch (const DatabaseFailure&) {
        throw;
    } catch (const Fault& e) {
        Failed(e.Number(), e.Description());
    }
}

inline constexpr uint8_t kEndOfFile = 11;

// Walks the records of a file: a type byte, the record it names, the next type byte. Stops at the end
// record (type 11), at a type byte among the last two bytes of the file, or at a record that runs past
// the end. A type byte that names no record counts as unknown and the walk goes on from the next byte.
// Each record is handed to apply; a failure of apply is counted and the walk goes on.
void ReadRecords(std::span<const uint8_t> data, const std::function<const RecordLayout*(uint8_t)>& layoutOf,
                 const std::function<void(const DecodedRecord&)>& apply, TurnFileReadResult& result);

}  // namespace skar
