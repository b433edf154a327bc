// The orders file: what a player who plays by files sends to the game master. It carries the kingdom's
// troops' orders and pending routes, the kingdom's name, capital and development choice, its reactions,
// the player's details, influence spending, zone names and the messages written this turn.
//
// The player's program writes it (WriteOrdersFile); the master's program or host reads it into the
// master database (ImportOrdersFile). A file speaks for one player and that player's kingdom only:
// records that name rows of anyone else are refused, and so are route steps off the plotting rules, orders
// for a unit the same file brought back to disband, and letters to no kingdom or beyond a length. A kingdom
// sends one letter per addressee and turn: a later one replaces the earlier.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/rules/plotting.h"
#include "core/turnfiles/record_codec.h"

namespace skar {

class Session;

// Record types of the orders file.
namespace orders_record {
inline constexpr uint8_t kCharacter = 0;
inline constexpr uint8_t kCharacterRouteStep = 1;
inline constexpr uint8_t kUnit = 2;
inline constexpr uint8_t kUnitRouteStep = 3;
inline constexpr uint8_t kKingdom = 4;
inline constexpr uint8_t kReaction = 5;
inline constexpr uint8_t kPlaceName = 6;
inline constexpr uint8_t kPlayer = 7;
inline constexpr uint8_t kInfluence = 8;
inline constexpr uint8_t kZoneName = 9;
inline constexpr uint8_t kMessage = 10;
inline constexpr uint8_t kEnd = 11;
inline constexpr uint8_t kHeader = 99;
}  // namespace orders_record

// The layout of an orders file record type; nothing for a type the file does not know.
const RecordLayout* OrdersRecordLayout(uint8_t type);

// Writes the orders file of the logged-on player into the working directory. A row that the file cannot
// carry (a key above 32767, ...) stops the writing with a message naming it, and no file is left
// behind. Returns true when the file was written.
bool WriteOrdersFile(Session& session);

// The bytes of a player's orders file, as WriteOrdersFile writes them. Throws a Fault for a row the file
// cannot carry or a failing query.
std::vector<uint8_t> BuildOrdersFile(Session& session, int32_t playerKey);

// The longest letter a kingdom may send, in characters. A real letter never comes near it; it keeps every
// results file of the largest game (16 kingdoms: 15 letters and 15 proclamations to read at most) far
// below the size a reader accepts.
inline constexpr size_t kMaxLetterLength = 8000;

// Why a record of an orders file was refused. A refused record changes nothing.
enum class Refusal : uint8_t {
    OtherKingdom,  // it names a row of another player or kingdom (or the player has no kingdom)
    Unknown,       // it names a row the game does not have, or a key the game never issued
    RouteStep,     // a route step off the plotting rules, or a later step of the same troop's route
    Disbanding,    // orders for a unit that the same file brought back only to disband
    Letter,        // a letter to no kingdom, or longer than kMaxLetterLength
    Influence,     // influence spending below zero
};
inline constexpr size_t kRefusalKinds = 6;

// Refused records, counted by why.
struct RefusedRecords {
    std::array<int, kRefusalKinds> counts{};
    void Add(Refusal why) { ++counts[static_cast<size_t>(why)]; }
    int operator[](Refusal why) const { return counts[static_cast<size_t>(why)]; }
    int Total() const;
};

// One refused record, as an observer of the import is told it.
struct RefusedRecord {
    uint8_t recordType = 0;  // orders_record::...
    Refusal why = Refusal::Unknown;
    int32_t key = 0;  // the row the record names: the troop, kingdom, player or zone; a letter's addressee
    // A route step: its place in the troop's route as the file gives it (1 for the first), its hex, and
    // why it broke the plotting rules (None for a step after the one that broke them). A place name: its
    // hex.
    int stepNumber = 0;
    int x = 0;
    int y = 0;
    StepRefusal step = StepRefusal::None;
    size_t letterLength = 0;  // a letter's characters
};

// Told of every record an import refuses, and of every unit a file brings back to disband (the order
// checker lists them; the game master's import needs only the counts).
class ImportObserver {
  public:
    virtual ~ImportObserver() = default;
    virtual void Refused(const RefusedRecord&) {}
    virtual void UnitBroughtBack(int32_t) {}
};

struct OrdersImportResult : TurnFileReadResult {
    int orders = 0;  // records read other than the header
    RefusedRecords refused;
};

// The import of a file already in memory: deletes the kingdom's pending routes, then reads and applies
// the records. Refused records are counted, and the kingdom's news of the coming turn says how many were
// refused and why. Shows nothing; ImportOrdersFile shows the messages. An observer is told of each refusal.
OrdersImportResult ImportOrders(Session& session, int32_t playerKey, std::span<const uint8_t> image,
                                ImportObserver* observer = nullptr);

// What became of one player's orders file in the game master's import.
enum class OrdersFileStatus {
    NotFound,         // no orders file of this turn
    Imported,         // read and applied
    AlreadyImported,  // these very bytes were imported before: not applied again
    Empty,            // read, holding no orders
    Damaged,          // applied as far as it goes; the read tells where it broke
    Unreadable,       // too large to be an orders file, or it cannot be read: not applied
};

struct OrdersFileImport {
    int32_t playerKey = 0;
    std::string fileName;
    OrdersFileStatus status = OrdersFileStatus::NotFound;
    OrdersImportResult read;
    std::string problem;         // why an unreadable file could not be read
    int16_t importedAtTurn = 0;  // for a file imported before: the turn it was imported at
    bool Applied() const {
        return status == OrdersFileStatus::Imported || status == OrdersFileStatus::Empty ||
               status == OrdersFileStatus::Damaged;
    }
};

// Imports the player's orders file of the current turn into the open (master) database, within the
// caller's transaction, and records it with a digest of its bytes (ImportedOrders), so that the same file,
// or a copy of it, is recognised and never applied twice. The file keeps its name until
// MoveImportedOrders, which the caller runs once its transaction is committed. Shows nothing. A failure of
// the database itself is thrown on.
OrdersFileImport ImportPlayerOrders(Session& session, int32_t playerKey);

// Moves every imported orders file that still has its written name to its read name, and records that.
// Returns a line for each file that could not be moved.
std::vector<std::string> MoveImportedOrders(Session& session);

// Shows the messages of an import: "Oops" for bytes that name no record, "Import error occured.
// Continuing..." for records that could not be applied and, outside batch mode, what was refused and a
// file imported before.
void ShowImportMessages(Session& session, const OrdersFileImport& import);

// Reads the player's orders file of the current turn into the open (master) database and moves it to its
// read name (ImportPlayerOrders, MoveImportedOrders and the messages). True when the file was applied.
bool ImportOrdersFile(Session& session, int32_t playerKey);

// A line for the game master about an import: "imported", "not found", "damaged at byte ..." and what
// was refused.
std::string DescribeImport(const OrdersFileImport& import);
// The line of the kingdom's news that tells the player how many orders were refused and why, in terms that
// reveal nothing about other kingdoms.
std::string RefusedOrdersNews(const RefusedRecords& refused);

}  // namespace skar
