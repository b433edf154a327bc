// The host's batch step: import every off-line player's orders, process the turn, export the results.
#pragma once

namespace skar {

class Session;

// Returns true when the turn was processed and every results file written; false when the turn was not
// processed (nothing is exported then) or a results file could not be written.
bool RunHostTurn(Session& session);

}  // namespace skar
