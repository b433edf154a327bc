// skar-newgame: makes a complete new game beside the programs.
//
//   skar-newgame [--width W] [--height H] [--kingdoms N] [--seed S] [--password P] [--online K] NAME
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/maintenance/world_generator.h"
#include "core/platform/folders.h"
#include "host/console_ui.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: skar-newgame [--width W] [--height H] [--kingdoms N] [--seed S] [--password P] "
                 "[--online K] NAME\n"
                 "  makes the game folder NAME under the programs' folder (SKAR_HOME when set)\n");
    return 2;
}

bool ReadNumber(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    skar::WorldOptions options;
    std::string name;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto number = [&](long long low, long long high, long long& out) {
            return i + 1 < argc && ReadNumber(argv[++i], low, high, out);
        };
        long long value = 0;
        if (arg == "--width") {
            if (!number(20, 120, value)) return Usage();
            options.width = static_cast<int>(value);
        } else if (arg == "--height") {
            if (!number(20, 130, value)) return Usage();
            options.height = static_cast<int>(value);
        } else if (arg == "--kingdoms") {
            if (!number(1, 16, value)) return Usage();
            options.kingdoms = static_cast<int>(value);
        } else if (arg == "--online") {
            if (!number(0, 16, value)) return Usage();
            options.onlinePlayers = static_cast<int>(value);
        } else if (arg == "--seed") {
            if (!number(0, (1LL << 62), value)) return Usage();
            options.seed = static_cast<uint64_t>(value);
        } else if (arg == "--password") {
            if (i + 1 >= argc) return Usage();
            options.password = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else if (name.empty()) {
            name = arg;
        } else {
            return Usage();
        }
    }
    if (name.empty()) return Usage();
    if (!skar::IsPlainFolderName(name)) {
        std::fprintf(stderr, "skar-newgame: \"%s\" is not a plain folder name.\n", name.c_str());
        return 1;
    }
    options.name = name;
    if (std::string problem = skar::CheckWorldOptions(options); !problem.empty()) {
        std::fprintf(stderr, "skar-newgame: %s\n", problem.c_str());
        return 1;
    }
    auto folder = skar::ProgramsFolder() / name;
    std::error_code ec;
    if (std::filesystem::exists(folder, ec)) {
        std::fprintf(stderr, "skar-newgame: the folder %s already exists.\n", folder.c_str());
        return 1;
    }
    skar::ConsoleUi ui;
    try {
        skar::GenerateWorld(folder, options, ui);
    } catch (const std::exception& e) {
        ui.EndStatusLine();
        std::fprintf(stderr, "skar-newgame: %s\n", e.what());
        return 1;
    }
    ui.EndStatusLine();
    std::printf("Created %s\n", folder.c_str());
    return 0;
}
