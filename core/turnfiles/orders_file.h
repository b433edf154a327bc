// The orders file: what a player who plays by files sends to the game master. It carries the kingdom's
// troops' orders and pending routes, the kingdom's name, capital and development choice, its reactions,
// the player's details, influence spending, zone names and the messages written this turn.
//
// The player's program writes it (WriteOrdersFile); the master's program or host reads it into the
// master database (ImportOrdersFile). A file speaks for one player and that player's kingdom only:
// records that name rows of anyone else are skipped.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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

// Reads the player's orders file of the current turn into the open (master) database and moves it to its
// read name. True when a file was found and read.
bool ImportOrdersFile(Session& session, int32_t playerKey);

// The bytes of a player's orders file, as WriteOrdersFile writes them. Throws a Fault for a row the file
// cannot carry or a failing query.
std::vector<uint8_t> BuildOrdersFile(Session& session, int32_t playerKey);

struct OrdersImportResult : TurnFileReadResult {
    int skipped = 0;  // records naming rows of another player or kingdom, or a key never issued
};

// The import of a file already in memory: deletes the kingdom's pending routes, then reads and applies
// the records. Shows nothing; ImportOrdersFile shows the messages.
OrdersImportResult ImportOrders(Session& session, int32_t playerKey, std::span<const uint8_t> image);

}  // namespace skar
