// The turn cycle as the client runs it: a player's Load Turn (Save Turn is in client_session.h), and the
// game master's Run Turn and Export, which run the very batch step of the host.
#pragma once

#include <string>
#include <vector>

#include "core/database/session.h"
#include "core/platform/ui.h"

namespace skar::client {

// While it lives, takes the report of a batch step (Ui::Report) for itself and passes every other call on
// to the session's own Ui, so that a command can add its lines and show one report.
class ReportCapture : public Ui {
  public:
    explicit ReportCapture(Session& session);
    ~ReportCapture() override;
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    Answer Message(std::string_view text, Icon icon, std::string_view title, Buttons buttons) override;
    void SetCaption(std::string_view caption) override;
    void SetClipboardText(std::string_view text) override;
    void SetBusy(bool busy) override;
    void Report(std::string_view title, std::span<const std::string> lines) override;

    const std::string& Title() const { return title_; }
    std::vector<std::string>& Lines() { return lines_; }

  private:
    Session& session_;
    Ui& inner_;
    std::string title_;
    std::vector<std::string> lines_;
};

enum class LoadTurnOutcome {
    NotAPlayer,  // nobody, or the administrator, is logged on: nothing to load
    OnLine,      // an on-line player plays in the master database: nothing to load, the map is reloaded
    NotLoaded,   // no results file was loaded (the player looked no further)
    Loaded,      // Game.Turn is the turn of the last file loaded
};

// Load Turn up to the new turn: loads the player's results file of the next turn, and, while the player
// asks for it, of the turns after it; then sets the game's turn to the turn of the file loaded.
LoadTurnOutcome LoadTurnFiles(Session& session);

// After the loaded turn is shown: tells the player about the new messages and, when the map has changed,
// asks whether to redraw it now. True when the player wants it redrawn.
bool AnnounceLoadedTurn(Session& session);

// Run Turn: the host's batch step (lock, import, adjudicate, commit, results files) on the open master
// database, then one report of it, ending "All turn files exported" when every results file was written.
// A turn that was not processed shows no report (the game master declined, or has been told why). True
// when the game changed.
bool RunTurn(Session& session);

// Export: every off-line player's results file of the last processed turn written again, with the report.
bool ExportTurn(Session& session);

// The last line of a turn's report when every results file was written.
inline constexpr const char* kAllTurnFilesExported = "All turn files exported";

}  // namespace skar::client
