/*
 * Decides where the games are kept: SKAR_HOME when set, else the running program's folder when it
 * holds the build-tree marker, else a skarnhold folder under the per-user data folder. An
 * environment variable that is set but empty counts as unset throughout. GamesFolderNote words the
 * choice for people, and IsPlainFolderName checks a typed name before it is used as a folder.
 */
#include "core/platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace skar {

namespace fs = std::filesystem;

namespace {

// A variable of the environment, when it is set and not empty.
const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

fs::path HomeFolder() {
    // The home folder falls back to the password database entry of the current user, then to the
    // temporary folder.
    if (const char* home = Environment("HOME")) return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return fs::temp_directory_path();
}

// The per-user data folder of the XDG base directories; a relative $XDG_DATA_HOME is to be ignored.
fs::path UserDataFolder() {
    if (const char* data = Environment("XDG_DATA_HOME"); data != nullptr && fs::path(data).is_absolute())
        return data;
    return HomeFolder() / ".local" / "share";
}

}  // namespace

GamesFolder FindGamesFolder() {
    if (const char* home = Environment("SKAR_HOME")) return {home, GamesFolderSource::Environment};
    std::error_code ec;
    // The error_code overloads report failure in ec instead of throwing; ec is checked before
    // exists and is set again by exists, whose failure also counts as no marker.
    fs::path programs = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (!ec && fs::exists(programs / kBuildTreeMarker, ec)) return {programs, GamesFolderSource::BuildTree};
    return {UserDataFolder() / "skarnhold", GamesFolderSource::UserData};
}

std::string GamesFolderNote() {
    GamesFolder folder = FindGamesFolder();
    std::string note = "Games are kept in " + folder.path.string();
    switch (folder.source) {
        case GamesFolderSource::Environment:
            return note + " (set by SKAR_HOME).";
        case GamesFolderSource::BuildTree:
            return note + " (beside the programs of this build; set SKAR_HOME to keep them elsewhere).";
        case GamesFolderSource::UserData:
            return note + " (the per-user data folder; set SKAR_HOME to use another).";
    }
    // Reached only for a source outside the three above.
    return note + ".";
}

bool IsPlainFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        // Bytes are taken as unsigned, so bytes of 0x80 and above, as in UTF-8 names, pass, while
        // both kinds of slash, control characters below 0x20 and DEL (0x7f) are refused.
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace skar
