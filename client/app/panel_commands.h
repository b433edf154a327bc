// The side panels of the main window (the unit, character and court panels) and the commands of the
// court: the map menu's "&Influence Zone..." and View > "&Go To Zone...".
#pragma once

namespace skar::client {

class frmMain;

// Puts the real side panels in place of the plain ones and connects and enables those entries.
void InstallSidePanels(frmMain& window);

}  // namespace skar::client
