// skar-emptydb: makes the empty game database (the schema without a game) at the path given. The build
// makes skar0.dat with it; the programs make their own where the games are kept when it is missing.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/database/schema.h"
#include "core/platform/command_line.h"
#include "core/platform/folders.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    bool force = false;
    std::string file;
    skar::CommandLine cli("skar-emptydb", "Makes an empty game database: every table, no game in it.");
    cli.Operand("FILE", "the database file to make, usually skar0.dat in the games folder", file);
    cli.Flag("--force", "replace FILE when it exists (whatever it holds: a game is lost)", force);
    cli.Notes(std::string("The programs make ") + skar::kEmptyDatabaseFile +
              " themselves where the games are kept when it is missing. " + skar::GamesFolderNote() +
              "\n\nExit status: 0 made, 1 not made (FILE exists, or it could not be written), 2 bad "
              "arguments.");
    if (auto status = cli.Parse(argc, argv)) return *status;

    const fs::path path = file;
    std::error_code ec;
    // symlink_status looks at a link itself rather than its target, so a link counts as existing
    // even when it points nowhere. If the path cannot be examined, it counts as missing.
    if (fs::exists(fs::symlink_status(path, ec)) && !force) {
        std::fprintf(stderr,
                     "skar-emptydb: %s already exists; nothing was changed (give --force to replace it).\n",
                     file.c_str());
        return 1;
    }
    // This is reached with --force as well, so a folder at FILE is never replaced, whatever
    // --force says.
    if (fs::is_directory(path, ec)) {
        std::fprintf(stderr, "skar-emptydb: %s is a folder; nothing was changed.\n", file.c_str());
        return 1;
    }
    // The database is built as FILE.tmp and then renamed to FILE, so FILE never holds a half-made
    // database. A FILE.tmp left by an earlier run is removed first.
    fs::path temporary = path;
    temporary += ".tmp";
    try {
        fs::remove(temporary);
        skar::CreateEmptyDatabase(temporary.string());
        fs::rename(temporary, path);
    } catch (const std::exception& e) {
        // The error_code form is used so that a failing removal cannot throw out of this handler.
        fs::remove(temporary, ec);
        std::fprintf(stderr, "skar-emptydb: %s was not made: %s\n", file.c_str(), e.what());
        return 1;
    }
    return 0;
}
