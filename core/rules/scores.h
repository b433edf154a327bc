// The standing of the kingdoms: a score from development, cities, zones, land and power.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skar {

class Db;

struct KingdomScore {
    int position = 0;     // the kingdom's place in the kingdom table (1, 2, ...)
    std::string player;   // the ruling player's name, or "(Neutral)"
    std::string kingdom;  // "(G) ", "(N) " or "(E) " and at most 25 characters of the name
    int64_t cities = 0;
    int64_t power = 0;
    int64_t zones = 0;
    int64_t hexes = 0;
    int64_t score = 0;
};

// 10000 for each level of development, 2000 for each city, 100 for each zone, 1 for each hex and each point
// of power.
int64_t KingdomScoreValue(int64_t developmentLevels, int64_t cities, int64_t zones, int64_t hexes,
                          int64_t power);

// Every kingdom with its score, the highest score first; kingdoms with equal scores keep the order of the
// kingdom table.
std::vector<KingdomScore> KingdomScores(Db& db);

// The first characters (not bytes) of a UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t count);

}  // namespace skar
