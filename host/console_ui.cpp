/*
 * Shows the host's messages, progress captions and reports on a console. Messages go to the error
 * stream. Captions either redraw one status line on a capable terminal or, on files and pipes,
 * print each new stage once.
 */
#include "host/console_ui.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace skar {

namespace {

const char* IconWord(Icon icon) {
    switch (icon) {
        case Icon::Critical:
            return "Error";
        case Icon::Warning:
            return "Warning";
        case Icon::Question:
            return "Question";
        case Icon::Information:
            return "Information";
        default:
            return nullptr;
    }
}

// Message texts use CR LF between lines; a console wants LF.
std::string ConsoleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR is dropped only when an LF follows, so a lone CR survives.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// A terminal that can redraw a line in place: not a file or a pipe, and not a dumb terminal.
bool IsRedrawingTerminal(std::FILE* stream) {
    const char* term = std::getenv("TERM");
    return isatty(fileno(stream)) != 0 && !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

}  // namespace

std::string ConsoleUi::Stage(std::string_view caption) {
    std::string stage(caption);
    // A trailing percentage and the colons just before it are cut, so "Saving:12%" becomes
    // "Saving".
    if (!stage.empty() && stage.back() == '%') {
        stage.pop_back();
        while (!stage.empty() && std::isdigit(static_cast<unsigned char>(stage.back())))
            stage.pop_back();
        while (!stage.empty() && stage.back() == ':')
            stage.pop_back();
    }
    while (!stage.empty() && stage.back() == ' ')
        stage.pop_back();
    return stage;
}

ConsoleUi::ConsoleUi(std::FILE* out, std::FILE* err)
    : out_(out), err_(err), terminal_(IsRedrawingTerminal(out)) {}

ConsoleUi::~ConsoleUi() {
    EndStatusLine();
}

void ConsoleUi::EndStatusLine() {
    if (statusOpen_) {
        // A carriage return followed by the erase-to-end-of-line escape clears the status line, so
        // the next output starts on a blank line.
        std::fputs("\r\033[K", out_);
        std::fflush(out_);
    }
    statusOpen_ = false;
}

Answer ConsoleUi::Message(std::string_view text, Icon icon, std::string_view title, Buttons buttons) {
    EndStatusLine();
    std::string heading(title.empty() ? "Skarnhold Host" : title);
    if (const char* word = IconWord(icon); word != nullptr && title.empty())
        heading += std::string(" (") + word + ")";
    std::fprintf(err_, "%s: %s\n", heading.c_str(), ConsoleText(text).c_str());
    std::fflush(err_);
    // Nothing is read from the user: an Ok box answers Ok, and every other button set answers No.
    return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
}

void ConsoleUi::SetCaption(std::string_view caption) {
    // A terminal redraws the caption in place and leaves the line open. Elsewhere only a stage
    // that differs from the last one is printed, so a log gets one line per stage instead of one
    // per percentage.
    if (terminal_) {
        std::fprintf(out_, "\r\033[K%s", std::string(caption).c_str());
        statusOpen_ = true;
    } else {
        std::string stage = Stage(caption);
        if (stage.empty() || stage == lastStage_) return;
        std::fprintf(out_, "%s\n", stage.c_str());
        lastStage_ = std::move(stage);
    }
    std::fflush(out_);
}

void ConsoleUi::Report(std::string_view, std::span<const std::string> lines) {
    EndStatusLine();
    for (const auto& line : lines)
        std::fprintf(out_, "%s\n", ConsoleText(line).c_str());
    std::fflush(out_);
}

}  // namespace skar
