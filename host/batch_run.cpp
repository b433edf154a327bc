/*
 * Turns the report of a host batch step into an exit status.
 */
#include "host/batch_run.h"

#include "core/batch/batch_turn.h"
#include "host/host_main.h"

namespace skar {

// The first match wins, so a run that changed nothing reports failure ahead of missing results or
// logged errors.
int HostExitStatus(const BatchTurnReport& report) {
    if (!report.Changed()) return kHostFailure;
    if (!report.AllResultsWritten()) return kHostResultsMissing;
    if (report.adjudication.errors > 0) return kHostErrorsLogged;
    return kHostSuccess;
}

int RunHostTurn(Session& session) {
    return HostExitStatus(RunBatchTurn(session));
}

int RunHostExport(Session& session) {
    return HostExitStatus(ExportLastTurn(session));
}

}  // namespace skar
