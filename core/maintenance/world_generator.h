// Generated games: a world that looks like one (oceans, continents and islands, mountains, forests,
// deserts, tundra and swamps where they belong, rivers, roads between cities, towns), a set of races,
// zones, kingdoms with thrones, players, characters, a first levy of troops, and the start position.
// The same seed gives the same game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace skar {

class Ui;

struct WorldOptions {
    std::string name;
    int width = 40;    // 20 to 120 columns
    int height = 40;   // 20 to 130 rows
    int kingdoms = 4;  // 1 to 16; one player each
    uint64_t seed = 1;
    std::string password;    // the administrator's; empty allowed
    int onlinePlayers = -1;  // players who play on the master database; -1: a quarter of them
};

// Checks the options; returns an empty text when they are sound, else what is wrong.
std::string CheckWorldOptions(const WorldOptions& options);

// Creates the game folder (which must not exist yet) with skar.dat and Start.dat. Throws on failure and
// removes what it made.
void GenerateWorld(const std::filesystem::path& folder, const WorldOptions& options, Ui& ui);

}  // namespace skar
