// A picture of a game's world for the game master, drawn by the client's map painter without a window:
// terrain, rivers, roads, towns and cities with their names, zone boundaries, and every kingdom's border
// in the kingdom's colour.
#pragma once

#include <filesystem>
#include <string>

namespace skar {

// Draws the world of the game in gameFolder into a PNG file. Returns an empty text, or what went wrong.
std::string SaveWorldPicture(const std::filesystem::path& gameFolder, const std::filesystem::path& png);

}  // namespace skar
