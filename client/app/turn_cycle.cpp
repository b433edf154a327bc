/*
 * Drives the client's turn cycle: loading a player's results files, announcing the loaded turn,
 * and running or exporting a batch turn. For its lifetime, ReportCapture stands in as the
 * session's Ui. It passes messages, caption, clipboard and busy calls through to the Ui it
 * replaced, but keeps the report instead of showing it. RunWithReport wraps a batch step in a
 * capture, so the report is shown afterwards and only when the step changed the game.
 */
#include "client/app/turn_cycle.h"

#include "core/batch/batch_turn.h"
#include "core/common/errors.h"
#include "core/database/db.h"
#include "core/rules/lookups.h"
#include "core/turnfiles/results_file.h"

namespace skar::client {

// The constructor installs the capture as the session's Ui and the destructor puts the saved one
// back, so nested captures must end in reverse order.
ReportCapture::ReportCapture(Session& session) : session_(session), inner_(session.ui()) {
    session_.SetUi(*this);
}

ReportCapture::~ReportCapture() {
    session_.SetUi(inner_);
}

Answer ReportCapture::Message(std::string_view text, Icon icon, std::string_view title, Buttons buttons) {
    return inner_.Message(text, icon, title, buttons);
}

void ReportCapture::SetCaption(std::string_view caption) {
    inner_.SetCaption(caption);
}

void ReportCapture::SetClipboardText(std::string_view text) {
    inner_.SetClipboardText(text);
}

void ReportCapture::SetBusy(bool busy) {
    inner_.SetBusy(busy);
}

// Only the last report is kept; each call replaces the title and the lines.
void ReportCapture::Report(std::string_view title, std::span<const std::string> lines) {
    title_ = std::string(title);
    lines_.assign(lines.begin(), lines.end());
}

LoadTurnOutcome LoadTurnFiles(Session& session) {
    const int32_t key = session.CurrentPlayerKey();
    // Only a player with a positive key loads results, and one marked OnLine is turned away before
    // any file is read.
    if (key <= 0) return LoadTurnOutcome::NotAPlayer;
    Db& db = session.db();
    auto player = db.QueryRow("SELECT OnLine, TurnCompleted FROM Player WHERE PlayerKey = ?", key);
    if (player && (*player)["OnLine"].AsBool()) return LoadTurnOutcome::OnLine;

    int16_t turn = GameTurn(session);
    int16_t result = kResultsLoaded;
    // Loads turn after turn while a load asks for the next one; Game.Turn becomes one past the
    // last turn tried. Example: game turn 5 returns missing-next-turn, turn 6 loads, so the stored
    // turn is 7.
    do {
        result = LoadResultsFile(session, turn);
        ++turn;
    } while (result == kResultsMissingNextTurn);
    if (result != kResultsLoaded) return LoadTurnOutcome::NotLoaded;
    db.Exec("UPDATE Game SET Turn = ?", turn);
    return LoadTurnOutcome::Loaded;
}

bool AnnounceLoadedTurn(Session& session) {
    auto player =
        session.db().QueryRow("SELECT * FROM Player WHERE PlayerKey = ?", session.CurrentPlayerKey());
    const int messages = session.NewMessageCount();
    const std::string news =
        messages > 0 ? "There are " + std::to_string(messages) + " new messages for you." : std::string();
    // With Refresh set, the user is asked to redraw and that answer is returned; otherwise a
    // notice is shown and false returned. Any new-messages line goes into either text.
    if (player && (*player)["Refresh"].AsBool()) {
        return session.ui().AskYesNo(
            (news.empty() ? "" : news + "\r\n\r\n") + "The map has changed. Do you want to redraw it now?",
            "Upadate Map");
    }
    session.ui().Message(
        news.empty() ? "Game turn successfully loaded." : "Game turn successfully loaded. " + news,
        Icon::Information);
    return false;
}

namespace {

// A batch step with its report kept back, then shown (when the step changed the game) with the closing line
// when every results file was written; on a failure the report itself says which files are missing.
template <class Step>
bool RunWithReport(Session& session, Step step) {
    BatchTurnReport report;
    std::string title;
    std::vector<std::string> lines;
    {
        // The capture ends with this block, so the session's Ui is restored before the report is
        // shown through it.
        ReportCapture capture(session);
        report = step(session);
        title = capture.Title();
        lines = std::move(capture.Lines());
    }
    // The busy pointer is cleared even when nothing changed and no report is shown.
    session.ui().SetBusy(false);
    if (!report.Changed()) return false;
    if (report.AllResultsWritten()) lines.emplace_back(kAllTurnFilesExported);
    session.ui().Report(title, lines);
    return true;
}

}  // namespace

bool RunTurn(Session& session) {
    return RunWithReport(session, RunBatchTurn);
}

bool ExportTurn(Session& session) {
    // Only the export turns the busy pointer on here; RunWithReport turns it off for both
    // commands.
    session.ui().SetBusy(true);
    return RunWithReport(session, ExportLastTurn);
}

}  // namespace skar::client
