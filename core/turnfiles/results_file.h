// The results file: what the game master sends back to a player who plays by files after a turn. It
// brings the player's database up to date: the kingdom's troops and routes, the troops it sighted (by
// name and kind only; where they were is in the sightings), every kingdom's public state, the hexes that
// changed, every zone, every player's contact details, the reports of the kingdom's troops and the
// messages addressed to it.
//
// The master's program and host write it (ExportResultsFile); the player's program loads it
// (LoadResultsFile).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/turnfiles/record_codec.h"

namespace skar {

class Session;

// Record types of the results file (numbered apart from those of the orders file).
namespace results_record {
inline constexpr uint8_t kCharacter = 0;
inline constexpr uint8_t kCharacterRouteStep = 1;
inline constexpr uint8_t kKingdom = 2;
inline constexpr uint8_t kHex = 3;
inline constexpr uint8_t kMessage = 4;
inline constexpr uint8_t kPlayer = 5;
inline constexpr uint8_t kReport = 6;
inline constexpr uint8_t kSighting = 7;
inline constexpr uint8_t kUnit = 8;
inline constexpr uint8_t kUnitRouteStep = 9;
inline constexpr uint8_t kZone = 10;
inline constexpr uint8_t kEnd = 11;
}  // namespace results_record

// What LoadResultsFile did.
inline constexpr int16_t kResultsLoaded = 0;
inline constexpr int16_t kResultsMissingStop = 1;      // missing (or unreadable); the user looks no further
inline constexpr int16_t kResultsMissingNextTurn = 2;  // missing; the user asked for the next turn's file

const RecordLayout* ResultsRecordLayout(uint8_t type);

// Writes the player's results file of the turn just processed from the open (master) database. A row
// the file cannot carry stops the writing with a message naming it, and no file is left behind.
// Returns true when the file was written.
bool ExportResultsFile(Session& session, int32_t playerKey);

// Loads the results file of turn a + 1 of the logged-on player into the open (player's) database and
// moves it to its read name. Sets the session's NewMessageCount. Returns kResultsLoaded, or when the
// file is missing asks whether to look for the next turn's file. A file cut short (it stops before its
// end record) is not loaded at all and stays where it is: the message asks for it again.
int16_t LoadResultsFile(Session& session, int16_t turn);

// The bytes of a player's results file, as ExportResultsFile writes them. Throws a Fault for a row the
// file cannot carry or a failing query.
std::vector<uint8_t> BuildResultsFile(Session& session, int32_t playerKey);

// The load of a file already in memory (turn a, as LoadResultsFile): clears what the file replaces, then
// reads and applies the records; rolls everything back when the file is cut short. Shows nothing;
// LoadResultsFile shows the messages.
TurnFileReadResult LoadResults(Session& session, int16_t turn, std::span<const uint8_t> image);

}  // namespace skar
