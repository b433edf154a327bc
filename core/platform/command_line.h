// The command line of every program: options with their values checked against their ranges, operands,
// --help and --version. A program declares its options with the variables they fill (whose values on entry
// are the defaults the help states), then parses:
//
//   skar::CommandLine cli("skar-demo", "Plays the demo game with robot players.");
//   cli.Number("--turns", "N", "turns to play", 0, 1000, turns);
//   cli.Text("--game", "NAME", "the demo game's folder", game);
//   if (auto status = cli.Parse(argc, argv)) return *status;  // --help, --version or a bad argument
//
// Options come anywhere among the operands, as "--name VALUE" or "--name=VALUE"; "--" ends the options.
// The help goes to standard output with status 0; a bad argument is named on standard error with what is
// allowed, and the status is 2.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace skar {

// The exit status of a program given a bad argument.
inline constexpr int kUsageStatus = 2;

// The version of every program of the project.
const char* ProgramVersion();

class CommandLine {
  public:
    class Option;

    CommandLine(std::string program, std::string summary);

    // A switch without a value.
    Option& Flag(std::string name, std::string help, bool& target);
    // A whole number from low to high.
    Option& Number(std::string name, std::string value, std::string help, int64_t low, int64_t high,
                   int& target);
    Option& Number(std::string name, std::string value, std::string help, int64_t low, int64_t high,
                   uint64_t& target);
    // A text; allowEmpty false refuses an empty one.
    Option& Text(std::string name, std::string value, std::string help, std::string& target,
                 bool allowEmpty = true);
    // One of a few words.
    Option& Choice(std::string name, std::string value, std::string help, std::vector<std::string> choices,
                   std::string& target);

    // An operand (a word that is not an option), in the order declared. Required ones must be given.
    void Operand(std::string name, std::string help, std::string& target, bool required = true);
    // Every remaining operand joined with single spaces into one (the host's game folder, which may hold
    // spaces and arrive as several words).
    void JoinedOperands(std::string name, std::string help, std::string& target);

    // Text after the options in the help: where the games are, the environment, the exit statuses. It is
    // wrapped to the width of the help; a line break in it is kept.
    void Notes(std::string text);

    // Where Parse writes the help and the version, and where it names a bad argument (standard output and
    // standard error unless set).
    void SetStreams(std::FILE* out, std::FILE* err) {
        out_ = out;
        err_ = err;
    }

    // Parses the words after the program's name. Returns the exit status when the program should end
    // now: 0 after --help or --version (printed on standard output), kUsageStatus after a bad argument
    // (named on standard error with the usage line).
    std::optional<int> Parse(const std::vector<std::string>& args);
    std::optional<int> Parse(int argc, char** argv);
    // Answers only --help and --version and leaves every other word alone: for a program whose toolkit
    // takes options of its own (the client), before the toolkit starts.
    std::optional<int> AnswerHelpOrVersion(int argc, char** argv);

    // For a check after Parse: names what is wrong with an argument on standard error, as Parse does, and
    // returns kUsageStatus.
    int Refuse(const std::string& problem) const;

    // What Parse prints.
    std::string Help() const;
    std::string Version() const;
    // The message for a bad argument: what was wrong, the usage line and where to find more.
    std::string Refusal(const std::string& problem) const;

    class Option {
      public:
        // What the help says of the default instead of the variable's value on entry.
        Option& Default(std::string text) {
            defaultText_ = std::move(text);
            return *this;
        }

      private:
        friend class CommandLine;
        enum class Kind { Flag, Number, UnsignedNumber, Text, Choice };
        Kind kind_ = Kind::Flag;
        std::string name_;
        std::string value_;
        std::string help_;
        std::string defaultText_;
        int64_t low_ = 0;
        int64_t high_ = 0;
        bool allowEmpty_ = true;
        std::vector<std::string> choices_;
        void* target_ = nullptr;
    };

  private:
    struct OperandSpec {
        std::string name;
        std::string help;
        std::string* target;
        bool required;
        bool joined;
    };

    Option& Add(Option::Kind kind, std::string name, std::string value, std::string help, void* target);
    // Sets an option from its value; returns what is wrong, or an empty text.
    std::string Apply(const Option& option, const std::string& value) const;
    std::string Synopsis() const;
    Option* Find(const std::string& name);

    std::string program_;
    std::string summary_;
    std::string notes_;
    std::FILE* out_ = stdout;
    std::FILE* err_ = stderr;
    std::deque<Option> options_;
    std::vector<OperandSpec> operands_;
};

}  // namespace skar
