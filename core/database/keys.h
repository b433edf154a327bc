// Record keys: one counter per record type in LastKey.
#pragma once

#include <cstdint>

namespace skar {

class Db;

namespace keytype {
inline constexpr int32_t kPlayer = 1;
inline constexpr int32_t kKingdom = 2;
inline constexpr int32_t kRace = 3;
inline constexpr int32_t kUnit = 4;
inline constexpr int32_t kCharacter = 5;
inline constexpr int32_t kUnitOrder = 7;
inline constexpr int32_t kCharacterOrder = 8;
inline constexpr int32_t kZone = 9;
inline constexpr int32_t kSighting = 10;
inline constexpr int32_t kInfluence = 11;
inline constexpr int32_t kBeast = 12;
}  // namespace keytype

// The next key of a record type, issued inside a transaction (a savepoint, so it nests in a turn).
int32_t NextKey(Db& db, int32_t type);

}  // namespace skar
