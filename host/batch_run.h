// The host's batch run: the game master's batch step on the game the host has opened, and the exit status
// it comes to.
#pragma once

namespace skar {

class Session;
struct BatchTurnReport;

// Imports every off-line player's orders, processes the turn and writes the results files (RunBatchTurn).
// Returns the host's exit status.
int RunHostTurn(Session& session);

// Writes every off-line player's results file of the last processed turn again. Returns the exit status.
int RunHostExport(Session& session);

// The exit status of a batch step (see host_main.h).
int HostExitStatus(const BatchTurnReport& report);

}  // namespace skar
