// Where the programs and the games live.
#pragma once

#include <filesystem>
#include <string>

namespace skar {

// The folder that holds the running program, unless the environment variable SKAR_HOME names another.
// Game folders are its sub-folders; skar0.dat lives there too.
std::filesystem::path ProgramsFolder();

// The empty game database beside the programs.
inline constexpr const char* kEmptyDatabaseFile = "skar0.dat";

// A name a user typed can become a folder name only when it is a plain name: not empty, not "." or "..",
// no path separator and no control character.
bool IsPlainFolderName(const std::string& name);

}  // namespace skar
