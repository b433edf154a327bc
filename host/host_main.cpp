/*
 * Parses the host's command line, enters the named game folder and runs one turn, or an export,
 * against the game's database. Each refusal is reported through the Ui and mapped to an exit
 * status. The order matters: the working directory is first set to the folder ProgramsFolder
 * returns, so that a relative game name resolves inside it. It is then set to the game folder
 * itself, so that the database file name is checked and opened relative to that.
 * WorkingDirectoryGuard puts the directory back on every return after it is built, and the
 * database is closed whether the size read fails or the run ends.
 */
#include "host/host_main.h"

#include <filesystem>
#include <system_error>

#include "core/database/session.h"
#include "core/platform/command_line.h"
#include "core/platform/folders.h"
#include "host/batch_run.h"

namespace skar {

namespace {

constexpr const char* kExportOption = "--export";

// The exit statuses, as the help states them.
constexpr const char* kHostStatusNotes =
    "Exit statuses:\n"
    "0: the turn was processed cleanly (with --export: every results file was written)\n"
    "1: nothing was changed: the game is missing, in use by another program or read-only, or the database "
    "failed\n"
    "2: no game named, or a bad argument\n"
    "3: the turn was processed, with adjudication errors logged (the log is printed)\n"
    "4: the turn was processed, but not every results file was written (the next run writes them)";

// Restores the working directory when the run ends, so that a caller in the same process (the tests)
// finds itself where it was.
class WorkingDirectoryGuard {
  public:
    // If reading the current directory fails, ec_ keeps the error and the destructor restores
    // nothing, instead of moving to an empty path.
    WorkingDirectoryGuard() { saved_ = std::filesystem::current_path(ec_); }
    ~WorkingDirectoryGuard() {
        if (!ec_) std::filesystem::current_path(saved_, ec_);
    }

  private:
    std::filesystem::path saved_;
    std::error_code ec_;
};

}  // namespace

// args holds only the words after the program name. The result is one of the kHost statuses, or
// whatever status Parse hands back.
int RunHost(const std::vector<std::string>& args, Ui& ui, Random& random) {
    bool exportOnly = false;
    std::string command;
    CommandLine cli("host",
                    "Adjudicates one turn of a game: imports the orders files of the players who play by "
                    "files, processes the turn and writes their results files.");
    cli.JoinedOperands("GAME", "the game folder: a name in the games folder, or a path", command);
    cli.Flag(kExportOption,
             "process no turn: write every off-line player's results file of the last processed "
             "turn again (on a new game: the turn-0 files that the players start from)",
             exportOnly);
    cli.Notes(GamesFolderNote() + "\n\n" + kHostStatusNotes);
    // A status from Parse ends the run here, before the working directory is touched or the guard
    // exists.
    if (auto status = cli.Parse(args)) return *status;

    WorkingDirectoryGuard guard;
    std::error_code ec;
    const std::filesystem::path games = ProgramsFolder();
    // Entering the games folder first makes a relative game name below resolve inside it; an
    // absolute name does not depend on it.
    std::filesystem::current_path(games, ec);
    // The empty name is checked after the guard is built, so this return also restores the
    // caller's directory.
    if (command.empty()) {
        ui.Message("Invalid paramenter. No game name supplied", Icon::Critical);
        return kHostUsage;
    }

    Session session(ui, random);
    session.SetGameName(command);
    const std::filesystem::path folder = command;
    // A relative name is looked for in the games folder: the messages say where.
    const std::string named = "The game folder \"" + command + "\"";
    // For an absolute path "in" is empty and the message names only that path; for "Alpha" it
    // reads: The game folder "Alpha" does not exist in <games folder>.
    const std::string in = folder.is_absolute() ? "" : " in " + games.string();
    if (!std::filesystem::is_directory(folder, ec)) {
        ui.Message(named + " does not exist" + in + ".", Icon::Critical);
        return kHostFailure;
    }
    // From here on the database file name is resolved inside the game folder.
    std::filesystem::current_path(folder, ec);
    if (ec) {
        ui.Message(named + in + " cannot be entered: " + ec.message(), Icon::Critical);
        return kHostFailure;
    }
    // The check asks for a regular file, so a folder carrying the database's name also fails here,
    // before OpenDatabase is tried.
    if (!std::filesystem::is_regular_file(kDatabaseFile, ec)) {
        ui.Message(named + in + " holds no game database (" + kDatabaseFile + ").", Icon::Critical);
        return kHostFailure;
    }

    // Nothing is open yet when this fails, so there is nothing to close; a failed ReadGameSize
    // below must close the database first.
    if (!OpenDatabase(session)) return kHostFailure;
    if (!ReadGameSize(session)) {
        CloseDatabase(session);
        return kHostFailure;
    }

    ui.SetCaption("Loading");
    // Batch mode is set only once the database is open and its size read, just before the run.
    session.SetBatchMode(true);
    // Both runs return a kHost status, which is passed on after the database is closed.
    int status = exportOnly ? RunHostExport(session) : RunHostTurn(session);
    CloseDatabase(session);
    return status;
}

}  // namespace skar
