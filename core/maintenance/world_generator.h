// Generated games: a world that looks like one (oceans, continents or islands, mountains, forests, deserts,
// tundra and swamps where they belong, rivers running down to the sea, roads between cities, towns), a set
// of races, zones, kingdoms with thrones, players, characters, a first levy of troops, and the start
// position. Every kingdom starts on land large enough to share, with a start area of the same size and
// worth as every other's. The same seed gives the same game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skar {

class Ui;

// Continents parted by seas; many islands; or one large land with inland seas.
enum class WorldShape { Continents, Archipelago, OneLand };

std::string_view WorldShapeName(WorldShape shape);  // "continents", "archipelago", "pangaea"
std::optional<WorldShape> WorldShapeFromName(std::string_view name);

struct WorldOptions {
    std::string name;
    int width = 40;    // 20 to 120 columns
    int height = 40;   // 20 to 130 rows
    int kingdoms = 4;  // 1 to 16, and no more than the map holds (MaxKingdoms); one player each
    WorldShape shape = WorldShape::Continents;
    uint64_t seed = 1;
    std::string password;   // the administrator's; empty allowed
    int onlinePlayers = 0;  // players who play on the master database (the last ones); the others by files
};

// The most kingdoms a map of this size and shape holds: each needs a start area and room around it.
int MaxKingdoms(int width, int height, WorldShape shape);

// Checks the options; returns an empty text when they are sound, else what is wrong.
std::string CheckWorldOptions(const WorldOptions& options);

struct KingdomSummary {
    std::string name;
    std::string player;
    bool online = false;
    std::string capital;
    int throneX = 0;
    int throneY = 0;
    int hexes = 0;  // the start area
    int zones = 0;
    int cities = 0;  // the throne included
    int64_t population = 0;
    int units = 0;
    int64_t men = 0;
};

struct WorldSummary {
    int width = 0;
    int height = 0;
    WorldShape shape = WorldShape::Continents;
    uint64_t seed = 0;
    int landHexes = 0;
    int landMasses = 0;  // of two hexes or more
    int largestLandMass = 0;
    int rivers = 0;  // river systems, each running to one mouth
    int riverSides = 0;
    int zones = 0;
    int cities = 0;
    std::vector<KingdomSummary> kingdoms;
};

// Creates the game folder (which must not exist yet) with skar.dat and Start.dat and tells what it made.
// Throws on failure and removes what it made.
WorldSummary GenerateWorld(const std::filesystem::path& folder, const WorldOptions& options, Ui& ui);

}  // namespace skar
