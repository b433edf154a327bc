// The Ui port: everything the core shows a person goes through here. host implements it on the console,
// the client with its windows, and tests with a recording fake.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace skar {

enum class Icon { None, Critical, Warning, Question, Information };

enum class Buttons { Ok, YesNo, YesNoCancel };

enum class Answer { Ok, Yes, No, Cancel };

class Ui {
  public:
    virtual ~Ui() = default;

    // A message box: text, icon and title. With Buttons other than Ok it is a question and returns the
    // answer; a program that cannot ask (no user) answers No.
    virtual Answer Message(std::string_view text, Icon icon = Icon::None, std::string_view title = "",
                           Buttons buttons = Buttons::Ok) = 0;

    // The caption of the main window (the host's status line). The host shows it at once.
    virtual void SetCaption(std::string_view caption) = 0;

    // The clipboard, as text.
    virtual void SetClipboardText(std::string_view text) = 0;

    // The busy (hourglass) pointer.
    virtual void SetBusy(bool busy) = 0;

    // A report of several lines for the game master (what a batch turn came to): the host prints the lines,
    // the client shows them in a window. By default, one message with the lines joined.
    virtual void Report(std::string_view title, std::span<const std::string> lines) {
        std::string text;
        for (const auto& line : lines) {
            if (!text.empty()) text += "\r\n";
            text += line;
        }
        Message(text, Icon::Information, title);
    }

    // Convenience for a Yes/No question with the question icon.
    bool AskYesNo(std::string_view text, std::string_view title) {
        return Message(text, Icon::Question, title, Buttons::YesNo) == Answer::Yes;
    }
};

}  // namespace skar
