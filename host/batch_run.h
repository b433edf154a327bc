// The host's batch step: import every off-line player's orders, process the turn, export the results.
#pragma once

namespace skar {

class Session;

// Returns true when the run did its job.
bool RunHostTurn(Session& session);

}  // namespace skar
