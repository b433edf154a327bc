// What the orders file and the results file share: their names, and reading and writing them whole.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skar {

class Session;

// File name endings: written, and read (moved there once read).
inline constexpr std::string_view kOrdersEnding = "U.OUT";
inline constexpr std::string_view kOrdersReadEnding = "R.OUT";
inline constexpr std::string_view kResultsEnding = "U.IN";
inline constexpr std::string_view kResultsReadEnding = "R.IN";

// A turn file larger than this is refused unread: no game produces one.
inline constexpr uintmax_t kMaxTurnFileSize = 64u * 1024u * 1024u;

// The first character of the game's name in upper case, the turn as three digits, the player key as
// three digits, the ending: game "alpha", turn 7, player 12 -> "A007012U.OUT". Larger numbers take more
// digits. A game name given as a path counts by its last part, so the file always lands in the working
// directory.
std::string TurnFileName(std::string_view gameName, int turn, int32_t playerKey, std::string_view ending);

// The same name with another ending ("A007012U.OUT" -> "A007012R.OUT").
std::string ReadFileName(const std::string& name, std::string_view ending, std::string_view readEnding);

enum class FileReadStatus { Ok, Missing, TooLarge, Failed };

// Reads a whole file into bytes. error describes a failure.
FileReadStatus ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& error);

// Writes bytes under a temporary name beside name, then renames it over name, so that a failure never
// leaves a partial file under the real name. Returns false with error set on failure.
bool WriteFileReplacing(const std::string& name, std::span<const uint8_t> bytes, std::string& error);

// Deletes a file; a failure is ignored.
void RemoveFile(const std::string& name);

// Moves a file that has been read to its read name, replacing any file there.
bool MoveReadFile(const std::string& from, const std::string& to, std::string& error);

// A digest of a file's bytes (BLAKE2b, 256 bits, as 64 hexadecimal digits): the same bytes, the same
// digest; other bytes, another.
std::string FileDigest(std::span<const uint8_t> bytes);

// " (3 times)" after a message that stands for several occurrences; nothing for one.
std::string OccurrenceSuffix(int count);

// Writes a turn file of the current turn for a player: the bytes come from build, an older file of the
// same name goes first, and a failure is shown as "The <what> file <name> was not written." with the
// reason (critical icon, the title given). Returns true when the file was written.
bool WriteTurnFile(Session& session, int32_t playerKey, std::string_view ending, std::string_view what,
                   std::string_view title, const std::function<std::vector<uint8_t>()>& build);

}  // namespace skar
