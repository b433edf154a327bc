// The host's run: enter the game folder named on the command line, open its database, adjudicate one
// turn in batch mode, end.
#pragma once

#include <string>
#include <vector>

namespace skar {

class Ui;
class Random;

// Exit statuses of the host.
inline constexpr int kHostSuccess = 0;         // the turn was processed cleanly (or the files written)
inline constexpr int kHostFailure = 1;         // nothing was changed: refused or failed
inline constexpr int kHostUsage = 2;           // no game named
inline constexpr int kHostErrorsLogged = 3;    // the turn was processed, with adjudication errors logged
inline constexpr int kHostResultsMissing = 4;  // the turn was processed, but not every results file written

// The whole run; args are the command-line words after the program name. Joined with spaces, the words that
// are not options name the game folder, relative to the games folder or a full path; "--export" writes the
// results files of the last processed turn instead of processing a turn (on a new game, the turn-0 files
// the players start from); "--help" and "--version" answer on standard output. Returns the exit status.
int RunHost(const std::vector<std::string>& args, Ui& ui, Random& random);

}  // namespace skar
