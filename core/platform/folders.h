// Where the programs and the games live.
#pragma once

#include <filesystem>
#include <string>

namespace skar {

// Why the games folder is where it is.
enum class GamesFolderSource {
    Environment,  // the environment variable SKAR_HOME names it
    BuildTree,    // the programs run from the build tree: the folder that holds them
    UserData,     // an installed program: the per-user data folder, $XDG_DATA_HOME/skarnhold
};

struct GamesFolder {
    std::filesystem::path path;
    GamesFolderSource source = GamesFolderSource::UserData;
};

// The programs' folder, which holds the game folders and skar0.dat: the folder that SKAR_HOME names when
// it is set; else, for a program of the build tree, the folder that holds it; else (an installed program,
// whose folder is no place for games) $XDG_DATA_HOME/skarnhold, by default ~/.local/share/skarnhold. The
// folder may not exist yet.
GamesFolder FindGamesFolder();
inline std::filesystem::path ProgramsFolder() {
    return FindGamesFolder().path;
}

// One sentence that says which games folder is used and why, for --help and for messages about a game
// that is not there: "Games are kept in /home/ann/.local/share/skarnhold (...)."
std::string GamesFolderNote();

// The file in the build's programs folder that marks it as a build tree (written by the build, never
// installed).
inline constexpr const char* kBuildTreeMarker = ".skarnhold-build-tree";

// The empty game database beside the games.
inline constexpr const char* kEmptyDatabaseFile = "skar0.dat";

// A name a user typed can become a folder name only when it is a plain name: not empty, not "." or "..",
// no path separator and no control character.
bool IsPlainFolderName(const std::string& name);

}  // namespace skar
