// The commands of game creation and the turn cycle: File > New, Load Turn, Optimise & Backup Data;
// View > Options; Administrator > Run Turn, Export, Produce Data and Game Options.
#pragma once

class QWidget;

namespace skar::client {

class frmMain;

class ClientSession;

// Connects and enables those menu entries of the main window.
void ConnectGameCommands(frmMain& window);

// The new-game dialog, modal; true when a game was made (and the administrator logged on to it).
bool ShowNewGameDialog(ClientSession& client, QWidget* parent);

// The commands, for the tests and the toolbar.
void NewGame(frmMain& window);
void LoadTurn(frmMain& window);
void RunTurnCommand(frmMain& window);
void ViewOptions(frmMain& window);

// Gives the report and message boxes of the side panels (txtUnitReport, txtCharacterReport, txtMessageIn,
// txtMessageOut) the report font size.
void ApplyReportFontSize(QWidget* root, double size);

}  // namespace skar::client
