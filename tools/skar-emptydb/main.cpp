// Makes the empty game database (the schema without a game) at the path given: the build's skar0.dat.
#include <cstdio>
#include <filesystem>

#include "core/common/errors.h"
#include "core/database/schema.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skar-emptydb FILE\n");
        return 2;
    }
    try {
        std::filesystem::path path = argv[1];
        auto temporary = path;
        temporary += ".tmp";
        std::filesystem::remove(temporary);
        skar::CreateEmptyDatabase(temporary.string());
        std::filesystem::rename(temporary, path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skar-emptydb: %s\n", e.what());
        return 1;
    }
    return 0;
}
