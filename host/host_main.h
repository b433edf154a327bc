// The host's run: enter the game folder named on the command line, open its database, adjudicate one
// turn in batch mode, end.
#pragma once

#include <string>
#include <vector>

namespace skar {

class Ui;
class Random;

// Exit statuses of the host.
inline constexpr int kHostSuccess = 0;
inline constexpr int kHostFailure = 1;
inline constexpr int kHostUsage = 2;

// The whole run; args are the command-line words after the program name (joined with spaces they name
// the game folder, relative to the programs' folder or a full path). Returns the exit status.
int RunHost(const std::vector<std::string>& args, Ui& ui, Random& random);

}  // namespace skar
