#include "core/platform/folders.h"

#include <cstdlib>
#include <system_error>

#include "core/database/schema.h"

namespace skar {

std::filesystem::path ProgramsFolder() {
    if (const char* home = std::getenv("SKAR_HOME"); home != nullptr && *home != '\0') return home;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    return std::filesystem::current_path(ec);
}

std::filesystem::path EnsureEmptyDatabase(const std::filesystem::path& folder) {
    auto path = folder / kEmptyDatabaseFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // Made under a temporary name and renamed, so a half-written file never takes the real name.
        auto temporary = folder / (std::string(kEmptyDatabaseFile) + ".tmp");
        std::filesystem::remove(temporary, ec);
        CreateEmptyDatabase(temporary.string());
        std::filesystem::rename(temporary, path);
    }
    return path;
}

bool IsPlainFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace skar
