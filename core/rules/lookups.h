// Small lookups shared by the engine, the turn files and the client.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace skar {

class Db;
class Session;

// Game.Turn; without a Game row shows "Error, no game turn record found" and returns 0.
int16_t GameTurn(Session& session);
int32_t PlayerKingdom(Db& db, int32_t playerKey);                    // 0 when the player does not exist
std::string KingdomName(Db& db, int32_t kingdomKey);                 // trimmed; "(Unknown)" when missing
std::string RaceName(Db& db, int32_t raceKey);                       // "(Unknown)" when missing
std::string RaceNameOrEmpty(Db& db, int32_t raceKey);                // "" when missing
std::string UnitName(Db& db, int32_t unitKey);                       // "Unknown Unit" when missing
int16_t DevelopmentLevel(Db& db, int32_t kingdomKey, int16_t area);  // 0 for another area or kingdom
// Adds a line to the system's news of a turn for one kingdom, or for every kingdom (key 0): one message
// row per addressee and turn, lines joined with CR LF.
void AddSystemNews(Db& db, int32_t kingdomKey, int16_t turn, std::string_view message);
inline double MaxValue(double a, double b) {
    return a > b ? a : b;
}

}  // namespace skar
