#include "core/platform/folders.h"

#include <cstdlib>
#include <system_error>

namespace skar {

std::filesystem::path ProgramsFolder() {
    if (const char* home = std::getenv("SKAR_HOME"); home != nullptr && *home != '\0') return home;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    return std::filesystem::current_path(ec);
}

bool IsPlainFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace skar
