// The commands of the record editors, the scores, the reference views and the help: File > Player Details,
// the editors of the Administrator menu, View > Scores, and the Help menu.
#pragma once

namespace skar::client {

class frmMain;

// Connects and enables those menu entries of the main window, and installs F1 and What's This.
void ConnectRecordAndReferenceCommands(frmMain& window);

}  // namespace skar::client
