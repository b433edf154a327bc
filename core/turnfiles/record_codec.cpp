/*
 * Converts text between the database's UTF-8 and the files' Latin-1, and writes and reads fixed
 * record images from a layout's list of fields. EncodeRecord appends a type byte and then each
 * field at its offset, filling any gap with zero bytes. DecodeRecord walks the same layout and
 * checks every read against the end of the buffer. ReadRecords drives DecodeRecord over a whole
 * file: it picks each layout by its type byte, hands each record to the caller's function, and
 * notes in a TurnFileReadResult where the file first broke and its first failure.
 */
#include "core/turnfiles/record_codec.h"

#include <limits>
#include <new>
#include <stdexcept>

#include "core/common/errors.h"

namespace skar {

// ------------------------------------------------------------------------------------------ Text

std::string Utf8ToLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Only C2–DF, E0–EF and F0–F4 can lead a sequence. Any other byte of 0x80 or above gets
        // length 0 and falls to the '?' branch below.
        size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
        // The whole sequence must fit in text and each continuation byte must be 10xxxxxx.
        // Otherwise only the lead is consumed and the next byte is tried afresh, so "\xC3A"
        // becomes "?A".
        bool complete = length > 0 && i + length <= text.size();
        for (size_t k = 1; complete && k < length; ++k)
            complete = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!complete) {  // a malformed byte stands for one unknown character
            out += '?';
            ++i;
            continue;
        }
        // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Two-byte leads reach code points up to 0x7FF, so
        // the check against 0xFF is still needed. Three- and four-byte sequences always lie above
        // 0xFF and become one '?' each.
        if (length == 2) {
            unsigned cp = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        } else {
            out += '?';
        }
        i += length;
    }
    return out;
}

// A Latin-1 byte is its own code point, so each byte of 0x80 or above becomes exactly two bytes.
// For example, 0xE9 becomes C3 A9.
std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Empty or all-space text gives an empty string. Tabs and other whitespace are kept.
std::string TrimSpaces(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// ------------------------------------------------------------------------------------------ Layouts

namespace {

// These sizes serve both BaseSize and DecodeRecord's bounds check before each field. For VarText
// they cover only the count.
size_t FieldSize(const FieldSpec& f) {
    switch (f.kind) {
        case FieldKind::Int16:
        case FieldKind::Bool16:
        case FieldKind::VarText:  // the count; the bytes come on top
            return 2;
        case FieldKind::Int32:
            return 4;
        case FieldKind::FixedText:
            return static_cast<size_t>(f.width);
    }
    return 0;
}

// Writes the low byte first. A negative 16-bit value cast to uint32 keeps its two's complement low
// bytes, so -2 is written as FE FF.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

[[noreturn]] void OutOfRange(std::string_view rowName, const FieldSpec& f, int64_t value) {
    throw RuntimeFault(fault::kOverflow, std::string(rowName) + ": " + f.column + " " +
                                             std::to_string(value) + " does not fit in its " +
                                             (f.kind == FieldKind::Int32 ? "32" : "16") +
                                             "-bit field of the turn file");
}

}  // namespace

// Starts with 1 for the type byte. An explicit offset moves the running size to that offset, while
// a kFollows field just adds to it. For example, Int16 at offset 2 then Int32 at offset 4 gives 1
// → 2+2=4 → 4+4=8.
size_t RecordLayout::BaseSize() const {
    size_t size = 1;
    for (const auto& f : fields) {
        if (f.offset != kFollows) size = static_cast<size_t>(f.offset);
        size += FieldSize(f);
    }
    return size;
}

// ------------------------------------------------------------------------------------------ Writing

void EncodeRecord(const RecordLayout& layout, const FieldSource& source, std::string_view rowName,
                  std::vector<uint8_t>& out) {
    // Offsets count from this record's own type byte, so a record can be appended after others in
    // the same buffer.
    const size_t start = out.size();
    out.push_back(layout.type);
    for (const auto& f : layout.fields) {
        // An offset behind the bytes already written means the layout's fields overlap, which is a
        // fault of the layout rather than of the row. A gap before the offset is filled with
        // zeros.
        if (f.offset != kFollows) {
            size_t at = start + static_cast<size_t>(f.offset);
            if (out.size() > at)
                throw std::logic_error(std::string("overlapping fields in the layout of ") + layout.name);
            out.resize(at, 0);  // reserved bytes
        }
        Value value = source(f);
        switch (f.kind) {
            case FieldKind::Int16: {
                int64_t v = value.AsInt();
                // Checked before the cast so an out-of-range value raises Overflow instead of
                // wrapping.
                if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
                    OutOfRange(rowName, f, v);
                PutLittleEndian(out, static_cast<uint32_t>(v), 2);
                break;
            }
            case FieldKind::Int32: {
                int64_t v = value.AsInt();
                if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                    OutOfRange(rowName, f, v);
                PutLittleEndian(out, static_cast<uint32_t>(v), 4);
                break;
            }
            case FieldKind::Bool16:
                // True is written as FF FF (-1) and false as 0.
                PutLittleEndian(out, value.AsBool() ? 0xFFFFu : 0u, 2);
                break;
            case FieldKind::FixedText: {
                // Converted first, then cut or padded with spaces to exactly width bytes. Longer
                // text is cut without notice.
                std::string text = Utf8ToLatin1(value.AsText());
                text.resize(static_cast<size_t>(f.width), ' ');
                out.insert(out.end(), text.begin(), text.end());
                break;
            }
            case FieldKind::VarText: {
                std::string text = Utf8ToLatin1(value.AsText());
                // The cut happens after conversion, so the count is in Latin-1 bytes, one per
                // character, at most 65535.
                if (text.size() > std::numeric_limits<uint16_t>::max())
                    text.resize(std::numeric_limits<uint16_t>::max());
                PutLittleEndian(out, static_cast<uint32_t>(text.size()), 2);
                out.insert(out.end(), text.begin(), text.end());
                break;
            }
        }
    }
}

void EncodeRow(const RecordLayout& layout, const Row& row, std::string_view rowName,
               std::vector<uint8_t>& out) {
    EncodeRecord(
        layout, [&](const FieldSpec& f) { return row[f.column]; }, rowName, out);
}

// ------------------------------------------------------------------------------------------ Reading

const Value& DecodedRecord::operator[](std::string_view column) const {
    // Linear search by name; the first field with that column wins.
    const auto& fields = layout_->fields;
    for (size_t i = 0; i < fields.size(); ++i)
        if (column == fields[i].column) return values_[i];
    throw std::logic_error("the " + std::string(layout_->name) + " record has no field " +
                           std::string(column));
}

std::optional<DecodedRecord> DecodeRecord(const RecordLayout& layout, std::span<const uint8_t> data,
                                          size_t start, size_t& next) {
    // Also returns nothing when the byte at start is not this layout's type.
    if (start >= data.size() || data[start] != layout.type) return std::nullopt;
    size_t pos = start + 1;
    // True when n more bytes are there at pos (pos never passes data.size()).
    auto has = [&](size_t n) { return pos <= data.size() && data.size() - pos >= n; };
    // Reads without bounds checks, so callers test has first.
    auto little = [&](int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint32_t>(data[pos + static_cast<size_t>(i)]) << (8 * i);
        pos += static_cast<size_t>(bytes);
        return v;
    };
    std::vector<Value> values;
    values.reserve(layout.fields.size());
    for (const auto& f : layout.fields) {
        // An explicit offset resets pos from the record start. A kFollows field continues where
        // the previous one ended, which is how fields after counted text find their place.
        if (f.offset != kFollows) pos = start + static_cast<size_t>(f.offset);
        // For VarText this checks only the 2-byte count; its bytes are checked after the count is
        // read.
        if (!has(FieldSize(f))) return std::nullopt;
        switch (f.kind) {
            case FieldKind::Int16:
                // Casting to int16_t sign-extends, so FE FF reads back as -2.
                values.emplace_back(static_cast<int>(static_cast<int16_t>(little(2))));
                break;
            case FieldKind::Int32:
                values.emplace_back(static_cast<int>(static_cast<int32_t>(little(4))));
                break;
            case FieldKind::Bool16:
                // Any nonzero value reads as true, not only FFFF.
                values.emplace_back(little(2) != 0);
                break;
            case FieldKind::FixedText: {
                auto bytes = data.subspan(pos, static_cast<size_t>(f.width));
                pos += bytes.size();
                // Trimming removes the padding written by EncodeRecord, but it also drops any
                // leading spaces the text had.
                values.emplace_back(TrimSpaces(Latin1ToUtf8(
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))));
                break;
            }
            case FieldKind::VarText: {
                size_t count = little(2);
                if (!has(count)) return std::nullopt;
                auto bytes = data.subspan(pos, count);
                pos += count;
                values.emplace_back(Latin1ToUtf8(
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
                break;
            }
        }
    }
    // next is set only on success, so a failed decode leaves the caller's value unchanged.
    next = pos;
    return DecodedRecord(layout, std::move(values));
}

// ------------------------------------------------------------------------------------------ Reading loop

void ReadRecords(std::span<const uint8_t> data, const std::function<const RecordLayout*(uint8_t)>& layoutOf,
                 const std::function<void(const DecodedRecord&)>& apply, TurnFileReadResult& result) {
    auto fail = [&](int32_t number, const std::string& description) {
        if (result.failures++ == 0) {
            result.firstFailureNumber = number;
            result.firstFailure = description;
        }
    };
    size_t pos = 0;
    while (pos < data.size()) {
        uint8_t type = data[pos];
        // The end record stops the walk, and any bytes after it stay unread.
        if (type == kEndOfFile) {
            result.ended = true;
            return;
        }
        // A type byte among the last two bytes of the file ends the reading.
        if (data.size() - pos <= 2) {
            result.cutShort = true;
            result.Damaged(pos, "the file ends inside a record");
            return;
        }
        const RecordLayout* layout = layoutOf(type);
        // Skips a single byte and tries again from the next one. Each such byte is counted, but
        // only the first is noted as damage.
        if (!layout) {
            ++result.unknownTypes;
            result.Damaged(pos, "a byte that names no record (" + std::to_string(type) + ")");
            ++pos;
            continue;
        }
        size_t next = pos;
        auto record = DecodeRecord(*layout, data, pos, next);
        // A record that runs past the end stops the walk, since nothing after it can be located.
        if (!record) {
            result.truncated = true;
            result.cutShort = true;
            result.Damaged(pos, "the " + std::string(layout->name) + " record runs past the end of the file");
            fail(fault::kInputPastEnd, "Input past end of file (the " + std::string(layout->name) +
                                           " record at byte " + std::to_string(pos) + ")");
            return;
        }
        // applied counts only records whose apply returns normally.
        try {
            apply(*record);
            ++result.applied;
        } catch (const DatabaseFailure&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const Fault& e) {
            fail(e.Number(), e.Description());
        } catch (const std::exception& e) {
            fail(fault::kInvalidCall, e.what());
        }
        pos = next;
    }
    // Reached only when no end record was seen. An empty buffer is not marked as damaged.
    if (!data.empty()) {
        result.cutShort = true;
        result.Damaged(data.size(), "the file ends without its end record");
    }
}

}  // namespace skar
