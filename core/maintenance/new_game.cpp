/*
 * Builds a new game folder beside the others and makes it the session's open game.
 * CreateGameFolder enters the programs folder, then makes and enters the new folder. It copies in
 * either the empty database or another game's database file and reopens the session's database
 * there. It then either builds a new map, or clears the copy through ClearCopiedGame and
 * repopulates its zones. GameFolderUnderway guards the folder the whole time: every early return
 * lets its destructor go back to the programs folder and delete the folder with its contents, and
 * only the final Keep spares it.
 */
#include "core/maintenance/new_game.h"

#include "core/common/errors.h"
#include "core/common/password.h"
#include "core/database/db.h"
#include "core/database/session.h"
#include "core/maintenance/maintenance.h"
#include "core/platform/folders.h"
#include "core/rules/zones.h"

namespace skar {

namespace fs = std::filesystem;

namespace {

// The title of every message box shown while a game is made.
constexpr const char* kNewGameTitle = "New Game";

// The folder of the game being made: removed again, with what was put into it, unless the game was made.
class GameFolderUnderway {
  public:
    GameFolderUnderway(fs::path programs, fs::path folder)
        : programs_(std::move(programs)), folder_(std::move(folder)) {}
    // The working directory is moved back to the programs folder before the folder is removed, so
    // it never points into a deleted folder. Errors are ignored because a destructor has no way to
    // report them.
    ~GameFolderUnderway() {
        if (kept_) return;
        std::error_code ignored;
        fs::current_path(programs_, ignored);
        fs::remove_all(folder_, ignored);
    }
    // Copying is disabled so that only one guard can ever remove the folder.
    GameFolderUnderway(const GameFolderUnderway&) = delete;
    GameFolderUnderway& operator=(const GameFolderUnderway&) = delete;
    void Keep() { kept_ = true; }

  private:
    fs::path programs_;
    fs::path folder_;
    bool kept_ = false;
};

// Makes the folder, which must not exist yet, and enters it.
bool MakeAndEnter(const fs::path& folder) {
    std::error_code error;
    // create_directory returns false for a folder that already exists, so the name of an existing
    // game is refused here.
    if (!fs::create_directory(folder, error) || error) return false;
    fs::current_path(folder, error);
    if (!error) return true;
    // Entering the folder failed, so the empty folder just made is removed again.
    fs::remove(folder, error);
    return false;
}

// Writes a compacted copy of skar.dat under a temporary name and puts it in its place. A copy that
// cannot be made leaves skar.dat as it is.
void CompactDatabaseFile() {
    std::error_code ignored;
    const char* compacted = "New.dat";
    // Any leftover copy from an earlier attempt is removed first, because VACUUM INTO refuses a
    // target file that already holds data.
    fs::remove(compacted, ignored);
    try {
        Db db;
        db.Open(kDatabaseFile);
        db.Exec("VACUUM INTO " + SqlQuote(compacted));
        db.Close();
    } catch (const Fault&) {
        fs::remove(compacted, ignored);
        return;
    }
    // The rename puts the compacted copy in place of the database file.
    fs::rename(compacted, kDatabaseFile, ignored);
}

}  // namespace

NewGameResult CreateGameFolder(Session& session, const fs::path& programs, const NewGameOptions& options) {
    Ui& ui = session.ui();
    std::error_code error;
    // Entering the programs folder first makes every later relative name resolve from there, and a
    // failure to enter it refuses the name.
    fs::current_path(programs, error);
    const fs::path folder = programs / options.name;
    // The name is checked as a plain folder name before MakeAndEnter, so a name with path parts
    // never creates anything.
    if (error || !IsPlainFolderName(options.name) || !MakeAndEnter(folder)) {
        fs::current_path(programs, error);
        ui.Message("Could not create game. Please select another name", Icon::Warning, kNewGameTitle);
        return NewGameResult::NameRefused;
    }
    // From here on, every return except the last one removes the folder.
    GameFolderUnderway underway(programs, folder);
    ui.SetBusy(true);
    // The busy pointer is reset when this struct is destroyed, which covers every return and any
    // exception.
    struct NormalPointer {
        Ui& ui;
        ~NormalPointer() { ui.SetBusy(false); }
    } normal{ui};

    const bool copy = !options.copyFrom.empty();
    // For example, copyFrom "Old" takes programs/Old/kDatabaseFile. With no copyFrom, the empty
    // database file in the programs folder is used.
    const fs::path source =
        copy ? programs / options.copyFrom / kDatabaseFile : programs / kEmptyDatabaseFile;
    // The copy source must also be a plain folder name. copy_file fails when the target already
    // exists.
    if ((copy && !IsPlainFolderName(options.copyFrom)) ||
        !fs::copy_file(source, folder / kDatabaseFile, error) || error) {
        ui.Message(copy ? "Could not copy game. Please select another name"
                        : "Could not create new game. Please select another name",
                   Icon::Warning, kNewGameTitle);
        return NewGameResult::NameRefused;
    }

    // The session's database is closed and opened again so that it switches to the file just
    // copied into the new folder.
    CloseDatabase(session);
    if (!OpenDatabase(session)) return NewGameResult::Failed;
    const std::string password = HashPassword(options.password);
    try {
        if (copy) {
            // ClearCopiedGame shows its own message when it fails, so this branch only closes the
            // database.
            if (!ClearCopiedGame(session, options.name, password)) {
                CloseDatabase(session);
                return NewGameResult::Failed;
            }
            RepopulateAllZones(session.db(), session.random());
        } else {
            CreateNewMap(session.db(), options.name, password, options.width, options.height,
                         options.defaultTerrain);
            // In the copy branch the administrator is logged on inside ClearCopiedGame.
            session.SetAdministrator(true);
        }
    } catch (const Fault& f) {
        // The database is closed before returning, so the guard removes the folder with the file
        // no longer held open by the session.
        CloseDatabase(session);
        ui.Message(std::to_string(f.Number()) + ": " + f.Description(), Icon::Critical, kNewGameTitle);
        return NewGameResult::Failed;
    }
    if (!ReadGameSize(session)) {
        CloseDatabase(session);
        return NewGameResult::Failed;
    }
    // The folder is kept only once the database is open and its size has been read.
    underway.Keep();
    return NewGameResult::Created;
}

bool ClearCopiedGame(Session& session, const std::string& name, const std::string& passwordText) {
    Db& db = session.db();
    {
        Db::Savepoint transaction(db);
        // The statements run in this order inside one savepoint. The Zone and Location ownership
        // columns are reset rather than their rows deleted, so the world survives with no owners.
        for (const char* sql :
             {"DELETE FROM Unit", "DELETE FROM UnitOrder", "DELETE FROM Character",
              "DELETE FROM CharacterOrder", "DELETE FROM Sighting", "DELETE FROM Beast", "DELETE FROM Report",
              "DELETE FROM Influence", "DELETE FROM KingdomEncounter",
              "DELETE FROM LastKey WHERE TypeKey <> 3 AND TypeKey <> 9", "DELETE FROM Message",
              "DELETE FROM Player", "DELETE FROM Preference", "DELETE FROM Kingdom",
              "Update Zone Set KingdomKey = -1", "Update Zone Set UnitKey = 0",
              "Update Zone Set MilitiaKey = 0", "Update Location Set KingdomKey = -1",
              // The turn files of the game copied from are no concern of the new one.
              "DELETE FROM ImportedOrders", "DELETE FROM PendingResults"}) {
            db.Exec(sql);
        }
        // The game row is checked after the deletes, and returning here leaves the savepoint
        // uncommitted.
        if (!db.QueryRow("SELECT * FROM Game")) {
            session.ui().Message("Invalid game selected, no game details", Icon::Critical, "Copy From Game");
            return false;
        }
        // The single game row is renamed, gets the already hashed password text, and restarts at
        // turn 0 with no players.
        db.Exec("UPDATE Game SET Turn = 0, Players = 0, Name = ?, Password = ?", name, passwordText);
        transaction.Commit();
    }
    // The session's connection is closed because CompactDatabaseFile opens the file with its own
    // connection.
    CloseDatabase(session);
    CompactDatabaseFile();
    if (!OpenDatabase(session)) return false;
    session.SetAdministrator(true);
    return true;
}

void SetGamePassword(Db& db, const std::string& password) {
    // Every row of Game is updated; the game has one such row.
    db.Exec("UPDATE Game SET Password = ?", HashPassword(password));
}

}  // namespace skar
