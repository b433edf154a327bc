// The host's face: its status window is the console. On a terminal the status caption is one line redrawn
// in place and cleared when other output comes or the program ends; in a log (standard output is a file or
// a pipe) only the captions that start a new stage are written, one line each, not every percent of the
// turn. The game master's report of the turn goes to standard output too; message boxes go to standard
// error with their title. The host has no user, so every question is answered No. The tools use it as well.
#pragma once

#include <cstdio>
#include <string>

#include "core/platform/ui.h"

namespace skar {

class ConsoleUi : public Ui {
  public:
    ConsoleUi(std::FILE* out = stdout, std::FILE* err = stderr);
    ~ConsoleUi() override;

    Answer Message(std::string_view text, Icon icon, std::string_view title, Buttons buttons) override;
    void SetCaption(std::string_view caption) override;
    void SetClipboardText(std::string_view text) override { clipboard_ = text; }
    void SetBusy(bool) override {}
    // The game master's report: one line each on standard output.
    void Report(std::string_view title, std::span<const std::string> lines) override;

    const std::string& ClipboardText() const { return clipboard_; }
    // Clears the status line on a terminal, so that the next output starts on an empty line.
    void EndStatusLine();

    // The stage a caption belongs to: the caption without a percentage at its end ("Alpha - Turn 3:45%"
    // is at the stage "Alpha - Turn 3") and without trailing spaces.
    static std::string Stage(std::string_view caption);

  private:
    std::FILE* out_;
    std::FILE* err_;
    bool terminal_;
    bool statusOpen_ = false;
    std::string lastStage_;  // the last stage written to a log
    std::string clipboard_;
};

}  // namespace skar
