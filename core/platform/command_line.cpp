/*
 * Declares options and operands that each point at a caller's variable, then turns the argument
 * words into values written through those pointers. Declarations must come before Parse, since
 * Number, Text and Choice record the variable's value at that moment as the default the help
 * states. Parse walks the words once: an option is looked up by the part before "=", and Apply
 * checks its value and stores it; every other word is held back and handed to the operands in
 * declared order afterwards. Help, Version and Refusal build their texts from the same
 * declarations, and Print writes a text and returns the status that Parse passes up.
 */
#include "core/platform/command_line.h"

#include <charconv>
#include <cstdio>

#include "skar_version.h"

namespace skar {

namespace {

constexpr const char* kHelp = "--help";
constexpr const char* kShortHelp = "-h";
constexpr const char* kVersion = "--version";
constexpr size_t kHelpColumn = 26;

// Accepts an optional leading '+', which from_chars alone refuses, and requires the whole text to
// be consumed: "+12" gives 12, while "12x", "" and "+" fail, as does a number beyond int64_t, for
// which from_chars reports an error.
bool ParseWholeNumber(const std::string& text, int64_t& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [end, error] = std::from_chars(first, last, out);
    return first != last && error == std::errc() && end == last;
}

// The left column of a line of the help, padded to where the explanations start.
std::string Padded(std::string text) {
    text = "  " + text;
    // When the left text plus a two-space gap would reach column 26, the explanation moves to the
    // next line at column 26: "  -h, --help" is 12 characters and gets 14 spaces, but a
    // 23-character name makes 25 characters, 25 + 2 > 26, so it gets a line break and 26 spaces.
    if (text.size() + 2 > kHelpColumn) return text + "\n" + std::string(kHelpColumn, ' ');
    return text + std::string(kHelpColumn - text.size(), ' ');
}

constexpr size_t kHelpWidth = 100;

// Text wrapped at word boundaries to lines of at most kHelpWidth columns, the first starting at column
// `first` and the others indented by `indent`; a line break in the text is kept.
std::string Wrapped(const std::string& text, size_t first, size_t indent) {
    std::string out;
    size_t column = first;
    bool atLineStart = true;
    // The loop runs to start == size so that the last word is handled; a trailing separator leaves
    // an empty piece, and start then becomes size + 1, which ends the loop.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        // A zero length comes from consecutive spaces or a space beside a line break; such pieces
        // add nothing, so runs of spaces collapse to one.
        const size_t length = end - start;
        if (length > 0) {
            // A word is moved to a new line only when it is not the first on its line, so a word
            // longer than the width stays whole and overruns rather than looping. With first = 26,
            // a 70-character word fits on that line only if 26 + 1 + 70 <= 100.
            if (!atLineStart && column + 1 + length > kHelpWidth) {
                out += "\n" + std::string(indent, ' ');
                column = indent;
                atLineStart = true;
            }
            if (!atLineStart) {
                out += ' ';
                ++column;
            }
            out.append(text, start, length);
            column += length;
            atLineStart = false;
        }
        if (end < text.size() && text[end] == '\n') {
            out += '\n';
            // The indent is written only when another non-blank line follows, so a blank line and
            // the end of the text get no trailing spaces.
            if (end + 1 < text.size() && text[end + 1] != '\n') out += std::string(indent, ' ');
            column = indent;
            atLineStart = true;
        }
        start = end + 1;
    }
    return out;
}

// "a, b or c".
std::string ChoiceList(const std::vector<std::string>& choices) {
    std::string text;
    for (size_t i = 0; i < choices.size(); ++i)
        text += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    return text;
}

// Flushing makes the text appear before the caller exits with the returned status; returning the
// status lets a caller print and return in one expression.
int Print(std::FILE* stream, const std::string& text, int status) {
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
    return status;
}

}  // namespace

const char* ProgramVersion() {
    return SKAR_VERSION_TEXT;
}

CommandLine::CommandLine(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

CommandLine::Option& CommandLine::Add(Option::Kind kind, std::string name, std::string value,
                                      std::string help, void* target) {
    // options_ is a deque, so the reference returned here stays valid when later options are
    // added, which lets a caller chain Default on it.
    Option& o = options_.emplace_back();
    o.kind_ = kind;
    o.name_ = std::move(name);
    o.value_ = std::move(value);
    o.help_ = std::move(help);
    o.target_ = target;
    return o;
}

CommandLine::Option& CommandLine::Flag(std::string name, std::string help, bool& target) {
    return Add(Option::Kind::Flag, std::move(name), "", std::move(help), &target);
}

CommandLine::Option& CommandLine::Number(std::string name, std::string value, std::string help, int64_t low,
                                         int64_t high, int& target) {
    Option& o = Add(Option::Kind::Number, std::move(name), std::move(value), std::move(help), &target);
    o.low_ = low;
    o.high_ = high;
    o.defaultText_ = std::to_string(target);
    return o;
}

CommandLine::Option& CommandLine::Number(std::string name, std::string value, std::string help, int64_t low,
                                         int64_t high, uint64_t& target) {
    Option& o =
        Add(Option::Kind::UnsignedNumber, std::move(name), std::move(value), std::move(help), &target);
    // An unsigned target never receives a negative value, because Apply checks the parsed number
    // against this raised bound; the help then states 0 as the lowest value.
    o.low_ = std::max<int64_t>(low, 0);
    o.high_ = high;
    o.defaultText_ = std::to_string(target);
    return o;
}

CommandLine::Option& CommandLine::Text(std::string name, std::string value, std::string help,
                                       std::string& target, bool allowEmpty) {
    Option& o = Add(Option::Kind::Text, std::move(name), std::move(value), std::move(help), &target);
    o.allowEmpty_ = allowEmpty;
    // An empty text records no default, so the help shows none.
    if (!target.empty()) o.defaultText_ = target;
    return o;
}

CommandLine::Option& CommandLine::Choice(std::string name, std::string value, std::string help,
                                         std::vector<std::string> choices, std::string& target) {
    Option& o = Add(Option::Kind::Choice, std::move(name), std::move(value), std::move(help), &target);
    o.choices_ = std::move(choices);
    o.defaultText_ = target;
    return o;
}

void CommandLine::Operand(std::string name, std::string help, std::string& target, bool required) {
    // The fields are name, help, target, required and joined, in that order.
    operands_.push_back({std::move(name), std::move(help), &target, required, false});
}

void CommandLine::JoinedOperands(std::string name, std::string help, std::string& target) {
    operands_.push_back({std::move(name), std::move(help), &target, false, true});
}

void CommandLine::Notes(std::string text) {
    notes_ = std::move(text);
}

// A linear search that returns the first option declared with the name, so a later duplicate is
// never reached.
CommandLine::Option* CommandLine::Find(const std::string& name) {
    for (Option& o : options_)
        if (o.name_ == name) return &o;
    return nullptr;
}

std::string CommandLine::Apply(const Option& option, const std::string& value) const {
    switch (option.kind_) {
        case Option::Kind::Flag:
            *static_cast<bool*>(option.target_) = true;
            return "";
        case Option::Kind::Number:
        case Option::Kind::UnsignedNumber: {
            int64_t number = 0;
            // The range is checked in int64_t before the value is narrowed to the target's type.
            // With 0 to 1000, "--turns 1500" gives: the value "1500" of --turns is not a whole
            // number from 0 to 1000.
            if (!ParseWholeNumber(value, number) || number < option.low_ || number > option.high_)
                return "the value \"" + value + "\" of " + option.name_ + " is not a whole number from " +
                       std::to_string(option.low_) + " to " + std::to_string(option.high_) + ".";
            if (option.kind_ == Option::Kind::Number)
                *static_cast<int*>(option.target_) = static_cast<int>(number);
            else
                *static_cast<uint64_t*>(option.target_) = static_cast<uint64_t>(number);
            return "";
        }
        case Option::Kind::Text:
            // An empty value is refused only when the option was declared with allowEmpty false;
            // otherwise the target becomes empty.
            if (value.empty() && !option.allowEmpty_)
                return option.name_ + " needs a value that is not empty.";
            *static_cast<std::string*>(option.target_) = value;
            return "";
        case Option::Kind::Choice:
            // The value must equal a choice exactly, letter case included.
            for (const std::string& choice : option.choices_) {
                if (choice == value) {
                    *static_cast<std::string*>(option.target_) = value;
                    return "";
                }
            }
            return "the value \"" + value + "\" of " + option.name_ + " is not one of " +
                   ChoiceList(option.choices_) + ".";
    }
    // Reached only for a kind outside the five in the switch.
    return "";
}

std::optional<int> CommandLine::Parse(int argc, char** argv) {
    // Leaves out argv[0], the program's name, and passes the rest.
    return Parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1)));
}

std::optional<int> CommandLine::Parse(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A word not starting with '-', or "-" alone, is an operand. A word such as "-5" in an
        // operand's place is looked up as an option and refused as unknown.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            words.push_back(arg);
            continue;
        }
        // After "--" every word, "--help" included, is an operand.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help and version are answered where they occur, so a bad option before them is refused
        // first.
        if (arg == kHelp || arg == kShortHelp) return Print(out_, Help(), 0);
        if (arg == kVersion) return Print(out_, Version(), 0);
        // "--turns=5" gives the name "--turns" and the value "5"; "--turns=" gives an empty value,
        // which a number refuses and a text accepts unless allowEmpty is false.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        Option* option = Find(name);
        if (option == nullptr) return Print(err_, Refusal("unknown option " + name + "."), kUsageStatus);
        std::string value;
        if (option->kind_ == Option::Kind::Flag) {
            if (equals != std::string::npos)
                return Print(err_, Refusal(name + " takes no value."), kUsageStatus);
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next word is taken as the value even when it starts with '-', so "--turns -3" is
            // range-checked as -3 and "--game --help" sets the game to "--help".
            value = args[++i];
        } else {
            return Print(err_, Refusal(name + " needs a value (" + option->value_ + ")."), kUsageStatus);
        }
        // The first problem ends parsing; targets set by earlier options keep their new values.
        if (std::string problem = Apply(*option, value); !problem.empty())
            return Print(err_, Refusal(problem), kUsageStatus);
    }

    // Held words go to the operands in order. A joined operand takes all that remain, joined with
    // single spaces, and is set to "" when none remain; an optional operand with no word left
    // keeps its value. With a required A, an optional B and the words ["x"], A becomes "x" and B
    // is unchanged.
    size_t next = 0;
    for (const OperandSpec& operand : operands_) {
        if (operand.joined) {
            std::string joined;
            for (; next < words.size(); ++next)
                joined += (joined.empty() ? "" : " ") + words[next];
            *operand.target = joined;
        } else if (next < words.size()) {
            *operand.target = words[next++];
        } else if (operand.required) {
            return Print(err_, Refusal(operand.name + " is missing."), kUsageStatus);
        }
    }
    // Words left after the operands are refused, naming the first of them.
    if (next < words.size())
        return Print(err_, Refusal("unexpected argument \"" + words[next] + "\"."), kUsageStatus);
    // No value means that the program should go on.
    return std::nullopt;
}

// Unlike Parse, this does not know which options take values, so "--help" given as an option's
// value still prints the help; words after "--" are not looked at.
std::optional<int> CommandLine::AnswerHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") break;
        if (arg == kHelp || arg == kShortHelp) return Print(out_, Help(), 0);
        if (arg == kVersion) return Print(out_, Version(), 0);
    }
    return std::nullopt;
}

// With a required GAME, an optional TURN and a joined NAME: "usage: skar-demo [OPTION]... GAME
// [TURN] NAME...".
std::string CommandLine::Synopsis() const {
    std::string text = "usage: " + program_ + " [OPTION]...";
    for (const OperandSpec& operand : operands_) {
        if (operand.joined)
            text += " " + operand.name + "...";
        else if (operand.required)
            text += " " + operand.name;
        else
            text += " [" + operand.name + "]";
    }
    return text + "\n";
}

std::string CommandLine::Help() const {
    std::string text = Synopsis() + Wrapped(summary_, 0, 0) + "\n";
    if (!operands_.empty()) {
        text += "\n";
        for (const OperandSpec& operand : operands_)
            text += Padded(operand.name) + Wrapped(operand.help, kHelpColumn, kHelpColumn) + "\n";
    }
    text += "\nOptions:\n";
    for (const Option& o : options_) {
        std::string line = o.help_;
        // A number's line reads, for example, "turns to play, 0 to 1000 (default 30)".
        if (o.kind_ == Option::Kind::Number || o.kind_ == Option::Kind::UnsignedNumber)
            line += ", " + std::to_string(o.low_) + " to " + std::to_string(o.high_);
        if (o.kind_ == Option::Kind::Choice) line += ": " + ChoiceList(o.choices_);
        if (!o.defaultText_.empty()) line += " (default " + o.defaultText_ + ")";
        text += Padded(o.name_ + (o.value_.empty() ? "" : " " + o.value_)) +
                Wrapped(line, kHelpColumn, kHelpColumn) + "\n";
    }
    // These two lines are fixed rather than taken from options_, so they always come last and are
    // not wrapped.
    text += Padded("-h, --help") + "show this help and exit\n";
    text += Padded("--version") + "show the version and exit\n";
    if (!notes_.empty()) text += "\n" + Wrapped(notes_, 0, 0) + "\n";
    return text;
}

std::string CommandLine::Version() const {
    return program_ + " (Skarnhold) " + ProgramVersion() + "\n";
}

int CommandLine::Refuse(const std::string& problem) const {
    return Print(err_, Refusal(problem), kUsageStatus);
}

std::string CommandLine::Refusal(const std::string& problem) const {
    // For example: "skar-demo: unknown option --x.", then the usage line, then: Try "skar-demo
    // --help" for more.
    return program_ + ": " + problem + "\n" + Synopsis() + "Try \"" + program_ + " --help\" for more.\n";
}

}  // namespace skar
