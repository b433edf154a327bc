#include "core/database/session.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "core/database/schema.h"

namespace skar {

bool OpenDatabase(Session& session) {
    try {
        // Only an existing file is opened: a missing skar.dat is an error, never a new empty database. (The
        // folder itself may be gone: that is the same error, not the end of the program.)
        std::error_code ec;
        if (!std::filesystem::is_regular_file(kDatabaseFile, ec)) {
            const auto here = std::filesystem::current_path(ec);
            throw SqlError(
                14, "Could not find file '" +
                        (ec ? std::filesystem::path(kDatabaseFile) : here / kDatabaseFile).string() + "'.");
        }
        session.db().Open(kDatabaseFile);
        UpgradeSchema(session.db());
        return true;
    } catch (const Fault& e) {
        session.db().Close();
        session.ui().Message(std::to_string(e.Number()) + ": " + e.Description(), Icon::Critical,
                             "Open Database Error");
        return false;
    }
}

void CloseDatabase(Session& session) {
    try {
        session.db().Close();
    } catch (...) {
    }
}

bool ReadGameSize(Session& session) {
    std::optional<std::pair<int16_t, int16_t>> size;
    try {
        if (auto row = session.db().QueryRow("SELECT X, Y FROM Game"))
            size.emplace(row->Int16("X"), row->Int16("Y"));
    } catch (const Fault&) {
        // A file without a Game table has no game either, nor has a Game row whose size no map can have.
        size.reset();
    }
    if (!size) {
        session.ui().Message("Error, no game found in specified database", Icon::Critical);
        return false;
    }
    session.SetMapSize(size->first, size->second);
    return true;
}

void SetCurrentPlayer(Session& session, int32_t playerKey) {
    session.SetCurrentPlayerKey(playerKey);
    if (playerKey == -1) {
        session.SetCurrentKingdomKey(-1);
        return;
    }
    auto row = session.db().QueryRow("SELECT KingdomKey FROM Player WHERE PlayerKey = ?", playerKey);
    if (!row) {
        session.ui().Message("No kindom set up for this player");
        session.SetCurrentKingdomKey(0);
    } else {
        session.SetCurrentKingdomKey(row->Int32("KingdomKey"));
    }
}

void OptimiseDatabase(Session& session) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    std::string folder = fs::current_path(ignored).string();
    CloseDatabase(session);
    fs::remove("skar.new", ignored);

    std::string failure;
    try {
        Db db;
        db.Open(kDatabaseFile);
        db.Exec("VACUUM INTO " + SqlQuote("skar.new"));
        db.Close();
    } catch (const Fault& e) {
        failure = e.Description();
    }
    if (failure.empty()) {
        // The old file becomes the backup and the compacted copy takes its place. When either cannot be
        // done the old file stays (or is put back) as the game, and the game master is told so rather
        // than that the backup is complete.
        fs::remove("skar.bak", ignored);
        std::error_code moved;
        fs::rename(kDatabaseFile, "skar.bak", moved);
        if (!moved) {
            fs::rename("skar.new", kDatabaseFile, moved);
            if (moved) fs::rename("skar.bak", kDatabaseFile, ignored);
        }
        if (moved) failure = moved.message();
    }
    if (!failure.empty()) {
        fs::remove("skar.new", ignored);
        session.ui().Message("An error occured whilst optimising the data.\r\n\r\n" + failure +
                                 "\r\n\r\nTry freeing more disk space and try again.",
                             Icon::Warning, "Skarnhold");
        OpenDatabase(session);
        return;
    }
    session.ui().Message("Backup complete. The old database is in a file called skar.bak", Icon::Information,
                         "Skarnhold");
    OpenDatabase(session);
}

}  // namespace skar
