// The game master's batch step: import every off-line player's orders file, adjudicate the turn and write
// every off-line player's results file. The host runs it; so does the client's Run Turn.
//
// A turn is adjudicated once, whole, or not at all:
// - the game's write lock is taken before anything is read; a game in use by another program (another
//   host, a database browser, a backup) is refused at once and nothing is changed;
// - the imports and the turn are one transaction; a failure of the database itself (busy, read-only, full,
//   an I/O error, a damaged file, memory running out) rolls all of it back;
// - the game remembers every orders file it imported (a digest of its bytes), so that a file, or a copy of
//   it, is never applied twice; a file is moved to its read name only once the turn is committed;
// - the results files are written after the commit, each under a temporary name renamed into place. The
//   game remembers which are still to be written: a run that finds some (an earlier run was killed, or the
//   disk was full) writes them and processes no new turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/turnfiles/orders_file.h"

namespace skar {

class Session;

enum class BatchOutcome {
    Processed,     // the turn was adjudicated and saved
    Finished,      // no new turn: the results files of the last turn, left unwritten by an earlier run, were
                   // written
    Exported,      // no new turn: the results files of the last turn were written again on request
    Refused,       // the game is in use by another program, or cannot be written: nothing was changed
    Failed,        // the database failed: nothing was changed
    NotProcessed,  // the turn engine did not run the turn (no turn record): nothing was changed
};

struct ResultsFileWrite {
    int32_t playerKey = 0;
    std::string fileName;
    bool written = false;
    std::string problem;   // why the file was not written
    bool pending = false;  // not written, and still to be written by the next run
};

// What a batch step came to, for the game master.
struct BatchTurnReport {
    BatchOutcome outcome = BatchOutcome::Failed;
    std::string game;     // the game's name
    int16_t turn = 0;     // the turn processed, or whose results files were written
    std::string failure;  // why nothing was changed (Refused, Failed): what happened, why and where
    std::vector<OrdersFileImport> imports;
    TurnResult adjudication;  // battles, sieges, errors logged
    int zonesChanged = 0;     // zones that changed hands
    int unitsRaised = 0;
    std::vector<ResultsFileWrite> results;
    std::vector<std::string> notMoved;  // orders files left under their written names, with why
    std::string finishFailure;          // why the results files could not be written at all

    bool Changed() const {
        return outcome == BatchOutcome::Processed || outcome == BatchOutcome::Finished ||
               outcome == BatchOutcome::Exported;
    }
    bool AllResultsWritten() const;
};

// The batch step: lock, import, adjudicate, commit, write the results files. The report is also shown to
// the game master (Ui::Report), with the turn engine's own messages and status captions before it.
BatchTurnReport RunBatchTurn(Session& session);

// Writes every off-line player's results file of the last processed turn again (for a game master whose
// disk was full or whose files went missing). The report is shown as RunBatchTurn's.
BatchTurnReport ExportLastTurn(Session& session);

// The game master's lines for a report: each player's orders file, the turn's summary, the results files.
std::vector<std::string> BatchReportLines(const BatchTurnReport& report);

}  // namespace skar
