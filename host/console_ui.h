// The host's face: its status window is the console. Status captions go to standard output (one line
// rewritten in place on a terminal), and so does the game master's report of the turn; message boxes go to
// standard error with their title. The host has no
// user, so every question is answered No.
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
    // Ends an updating status line so that the next output starts on a line of its own.
    void EndStatusLine();

  private:
    std::FILE* out_;
    std::FILE* err_;
    bool terminal_;
    bool statusOpen_ = false;
    std::string clipboard_;
};

}  // namespace skar
