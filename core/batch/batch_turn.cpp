/*
 * Runs a turn as a batch under the game's write lock. It refuses a read-only or busy database.
 * When an earlier run left results files unwritten, it writes those instead of processing.
 * Otherwise it imports the off-line players' orders, processes the turn, counts zones that changed
 * hands and units raised, and marks each off-line player's results as pending before committing.
 * The PendingResults rows carry the work from that commit to FinishTurn, which writes the files in
 * a separate transaction and deletes a row once its file no longer needs writing. ExportLastTurn
 * marks the current turn afresh and writes it again, and BatchReportLines turns either report into
 * text.
 */
#include "core/batch/batch_turn.h"

#include <map>
#include <new>

#include "core/common/errors.h"
#include "core/database/keys.h"
#include "core/database/schema.h"
#include "core/database/session.h"
#include "core/rules/lookups.h"
#include "core/turnfiles/results_file.h"
#include "core/turnfiles/turn_file.h"

namespace skar {

namespace {

// SQLite's codes for a lock held by another connection.
constexpr int32_t kBusy = 5;
constexpr int32_t kLocked = 6;

std::vector<int32_t> OfflinePlayers(Db& db) {
    std::vector<int32_t> players;
    for (const auto& row : db.Query("SELECT PlayerKey FROM Player WHERE OnLine = FALSE ORDER BY PlayerKey"))
        players.push_back(row.Int32("PlayerKey"));
    return players;
}

std::string Counted(int count, const char* one, const char* many) {
    // Counted(1, "battle", "battles") gives "1 battle"; a count of 0 gives "0 battles".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Marks every off-line player's results file of the turn as still to be written.
void MarkResultsPending(Db& db, int16_t turn) {
    for (int32_t player : OfflinePlayers(db))
        db.Exec("INSERT INTO PendingResults (PlayerKey, TurnNumber) VALUES (?, ?)", player, turn);
}

// Writes the results files of the last processed turn that are still to be written, and moves the imported
// orders files to their read names; under the write lock, so that no other run processes a turn meanwhile.
// A file that cannot be written stays to be written; one the game cannot put into a file (a row it cannot
// carry) is reported and not tried again, as trying cannot help.
void FinishTurn(Session& session, BatchTurnReport& report) {
    Db& db = session.db();
    try {
        Db::WriteTransaction lock(db);
        const int16_t turn = GameTurn(session);
        report.turn = turn;
        for (const auto& row :
             db.Query("SELECT DISTINCT PlayerKey FROM PendingResults WHERE TurnNumber = ? ORDER BY PlayerKey",
                      turn)) {
            ResultsFileWrite write;
            write.playerKey = row.Int32("PlayerKey");
            write.fileName = TurnFileName(session.GameName(), turn, write.playerKey, kResultsEnding);
            session.ui().SetCaption("Exporting File. Player " + std::to_string(write.playerKey));
            try {
                std::vector<uint8_t> bytes = BuildResultsFile(session, write.playerKey);
                // The old file is removed first, so when the write fails no earlier file remains
                // under that name.
                RemoveFile(write.fileName);
                write.written = WriteFileReplacing(write.fileName, bytes, write.problem);
                write.pending = !write.written;
            } catch (const DatabaseFailure&) {
                // A database failure ends the whole finishing step through the outer catch, before
                // the commit.
                throw;
            } catch (const Fault& f) {
                // Only the problem is recorded here. pending is set only after a write attempt.
                write.problem = f.Description();
            }
            if (!write.pending)
                db.Exec("DELETE FROM PendingResults WHERE PlayerKey = ? AND TurnNumber = ?", write.playerKey,
                        turn);
            report.results.push_back(std::move(write));
        }
        // The problems returned are the orders files that could not be renamed; they become report
        // lines.
        report.notMoved = MoveImportedOrders(session);
        lock.Commit();
    } catch (const Fault& f) {
        // Kept apart from failure, so a turn that was processed and committed stands even when its
        // files are not written.
        report.finishFailure = DescribeDatabaseFailure(db, f);
    } catch (const std::bad_alloc&) {
        report.finishFailure = FaultDescription(fault::kOutOfMemory);
    }
}

// Records why nothing was changed, and tells the game master.
void Refuse(Session& session, BatchTurnReport& report, BatchOutcome outcome, std::string why) {
    report.outcome = outcome;
    report.failure = std::move(why);
    session.ui().Message(report.failure, Icon::Critical, "Skarnhold");
}

// Takes the game's write lock for a batch step, refusing a game that cannot be written or is in use.
// Returns false (the report says why) when the game was refused.
bool RefusedAtTheLock(Session& session, BatchTurnReport& report, std::optional<Db::WriteTransaction>& lock) {
    Db& db = session.db();
    // Falls back to the path when the database has no file name.
    const std::string file = db.FileName().empty() ? db.Path() : db.FileName();
    if (db.IsReadOnly()) {
        Refuse(session, report, BatchOutcome::Refused,
               "The game database " + file + " cannot be written (it is read-only). Nothing was changed.");
        return true;
    }
    try {
        // The lock is not waited for: a busy or locked database is refused at once. Any other
        // database failure goes on to the caller's catch and is reported as Failed.
        lock.emplace(db, /*waitForLock=*/false);
    } catch (const DatabaseFailure& f) {
        if (f.Number() != kBusy && f.Number() != kLocked) throw;
        Refuse(session, report, BatchOutcome::Refused,
               "The game database " + file + " is in use by another program (" + f.Description() +
                   "). Nothing was changed; run the turn again once the other program has finished.");
        return true;
    }
    CreateTurnFileTables(db);
    return false;
}

void Failed(Session& session, BatchTurnReport& report, const std::string& why) {
    Refuse(session, report, BatchOutcome::Failed,
           "The database failed: " + why + ". Everything was rolled back: the game is as it was before.");
}

void ShowReport(Session& session, const BatchTurnReport& report) {
    const std::vector<std::string> lines = BatchReportLines(report);
    session.ui().Report(session.GameName() + " - Turn " + std::to_string(report.turn), lines);
}

}  // namespace

bool BatchTurnReport::AllResultsWritten() const {
    // False when the finishing step itself failed or any file is unwritten. No results at all
    // counts as all written.
    if (!finishFailure.empty()) return false;
    for (const auto& write : results)
        if (!write.written) return false;
    return true;
}

BatchTurnReport RunBatchTurn(Session& session) {
    Db& db = session.db();
    Ui& ui = session.ui();
    BatchTurnReport report;
    report.game = session.GameName();
    // Set only after the commit, so files are written only for a committed turn, once the
    // processing lock has ended with the try block.
    bool committed = false;
    try {
        std::optional<Db::WriteTransaction> lock;
        if (RefusedAtTheLock(session, report, lock)) {
            ShowReport(session, report);
            return report;
        }
        const int16_t turn = GameTurn(session);
        report.turn = turn;

        // An earlier run processed this turn but did not write every results file (it was killed, or the disk
        // was full): those are written now, and no new turn is processed.
        db.Exec("DELETE FROM PendingResults WHERE TurnNumber <> ?", turn);
        if (db.Scalar("SELECT COUNT(*) FROM PendingResults").AsInt() > 0) {
            report.outcome = BatchOutcome::Finished;
            FinishTurn(session, report);
            // Commits the removal of stale rows together with whatever FinishTurn did.
            lock->Commit();
            ShowReport(session, report);
            return report;
        }

        for (int32_t player : OfflinePlayers(db)) {
            ui.SetCaption("Importing File. Player " + std::to_string(player));
            OrdersFileImport import = ImportPlayerOrders(session, player);
            ShowImportMessages(session, import);
            // Only orders that were applied advance the player's TurnCompleted to the next turn.
            if (import.Applied())
                db.Exec("UPDATE Player SET TurnCompleted = ? WHERE PlayerKey = ?", turn + 1, player);
            report.imports.push_back(std::move(import));
        }

        // Rulers are taken before processing. Zones missing from this snapshot are never counted
        // as changed.
        std::map<int64_t, int64_t> rulers;
        for (const auto& row : db.Query("SELECT ZoneKey, KingdomKey FROM Zone"))
            rulers[row.Int("ZoneKey")] = row.Int("KingdomKey");
        // The higher of the key counter and the largest key, so that only units made by processing
        // count. With LastKey 120 and largest key 118, units above 120 count.
        const int64_t lastUnit =
            std::max(db.Scalar("SELECT LastKey FROM LastKey WHERE TypeKey = ?", keytype::kUnit).AsInt(),
                     db.Scalar("SELECT MAX(UnitKey) FROM Unit").AsInt());

        ui.SetCaption("Processing... ");
        // Returns without committing this run's transaction.
        if (!ProcessTurn(session, report.adjudication)) {
            report.outcome = BatchOutcome::NotProcessed;
            ShowReport(session, report);
            return report;
        }
        report.turn = report.adjudication.turn;
        for (const auto& row : db.Query("SELECT ZoneKey, KingdomKey FROM Zone")) {
            auto before = rulers.find(row.Int("ZoneKey"));
            if (before != rulers.end() && before->second != row.Int("KingdomKey")) ++report.zonesChanged;
        }
        report.unitsRaised =
            static_cast<int>(db.Scalar("SELECT COUNT(*) FROM Unit WHERE UnitKey > ?", lastUnit).AsInt());
        // Marked inside the same transaction, so the processed turn and its pending marks are
        // committed together. A run killed before FinishTurn leaves the rows for the next run.
        MarkResultsPending(db, report.turn);
        lock->Commit();
        committed = true;
        report.outcome = BatchOutcome::Processed;
    } catch (const Fault& f) {
        // committed is still false here, so no files are written.
        Failed(session, report, DescribeDatabaseFailure(db, f));
    } catch (const std::bad_alloc&) {
        Failed(session, report, FaultDescription(fault::kOutOfMemory));
    }
    if (committed) FinishTurn(session, report);
    ShowReport(session, report);
    return report;
}

BatchTurnReport ExportLastTurn(Session& session) {
    Db& db = session.db();
    BatchTurnReport report;
    report.game = session.GameName();
    try {
        std::optional<Db::WriteTransaction> lock;
        if (RefusedAtTheLock(session, report, lock)) {
            ShowReport(session, report);
            return report;
        }
        report.turn = GameTurn(session);
        // Every pending row, of any turn, is cleared. Each off-line player is then marked for the
        // current turn, so all their files are written again.
        db.Exec("DELETE FROM PendingResults");
        MarkResultsPending(db, report.turn);
        report.outcome = BatchOutcome::Exported;
        FinishTurn(session, report);
        lock->Commit();
    } catch (const Fault& f) {
        Failed(session, report, DescribeDatabaseFailure(db, f));
    } catch (const std::bad_alloc&) {
        Failed(session, report, FaultDescription(fault::kOutOfMemory));
    }
    ShowReport(session, report);
    return report;
}

std::vector<std::string> BatchReportLines(const BatchTurnReport& report) {
    std::vector<std::string> lines;
    const std::string turn = std::to_string(report.turn);
    switch (report.outcome) {
        case BatchOutcome::Refused:
        case BatchOutcome::Failed:
        // These outcomes end with one line; imports and results are not reported.
        case BatchOutcome::NotProcessed:
            lines.push_back("The turn was not processed. Nothing was changed.");
            return lines;
        case BatchOutcome::Finished:
            lines.push_back(
                "Turn " + turn +
                " had been processed by an earlier run that did not write every results file. They "
                "are written now; no new turn was processed.");
            break;
        case BatchOutcome::Exported:
            // Nothing marked and no failure means no off-line players.
            if (report.results.empty() && report.finishFailure.empty())
                lines.push_back("Every player plays on-line: there are no results files to write.");
            else
                lines.push_back(
                    report.turn == 0
                        ? "The results files of turn 0, which the players start from, are written."
                        : "The results files of turn " + turn + " are written again.");
            break;
        case BatchOutcome::Processed: {
            for (const auto& import : report.imports)
                lines.push_back(DescribeImport(import));
            const TurnResult& t = report.adjudication;
            lines.push_back("Turn " + turn + " processed: " + Counted(t.battles, "battle", "battles") + ", " +
                            Counted(t.sieges, "siege", "sieges") + ", " +
                            Counted(report.zonesChanged, "zone", "zones") + " changed hands, " +
                            Counted(report.unitsRaised, "unit", "units") + " raised, " +
                            Counted(t.errors, "error", "errors") + " logged.");
            break;
        }
    }

    std::string written;
    for (const auto& write : report.results)
        if (write.written) written += (written.empty() ? "" : ", ") + write.fileName;
    if (!written.empty()) lines.push_back("Results files written: " + written + ".");
    // A file that is not pending gets its own instruction to export again and does not by itself
    // trigger the closing line.
    bool writeAgain = !report.finishFailure.empty();
    for (const auto& write : report.results) {
        if (write.written) continue;
        lines.push_back("The results file " + write.fileName + " was not written: " + write.problem +
                        (write.pending ? "." : ". Export the turn again once the game is corrected."));
        writeAgain = writeAgain || write.pending;
    }
    if (!report.finishFailure.empty())
        lines.push_back("The results files could not be written: " + report.finishFailure + ".");
    if (writeAgain)
        lines.push_back(
            "The turn stands. Once the problem is solved, the next run writes the missing results "
            "files (and processes no new turn), or export the turn again.");
    for (const auto& problem : report.notMoved)
        lines.push_back(problem + ". It has been imported and will not be applied again.");
    return lines;
}

}  // namespace skar
