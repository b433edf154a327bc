/*
 * Tests the command-line parser through a fixture that registers one option of each kind plus an
 * operand, with output and error streams sent to temporary files that Contents reads back. Each
 * check builds a fresh parser, calls Parse, then inspects the bound variables, the returned status
 * and the text on each stream. Parse returns nullopt when the program should go on. It returns
 * kUsageStatus after writing a message and usage lines to the error stream. It returns 0 after
 * writing help or version text to the output stream.
 */
#include "core/platform/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace skar {
namespace {

// What a stream received.
std::string Contents(std::FILE* stream) {
    std::string text;
    // The parser leaves the position at the end of what it wrote, and switching an update stream
    // from writing to reading needs a positioning call, so without this rewind the loop would read
    // nothing.
    std::rewind(stream);
    // c is an int so that EOF stays distinct from a 0xFF byte, which would otherwise end the text
    // early.
    for (int c; (c = std::fgetc(stream)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

// A command line like the tools': a few options of every kind and one operand.
struct Tool {
    int width = 40;
    uint64_t seed = 7;
    bool force = false;
    std::string password;
    std::string shape = "continents";
    std::string name;
    // tmpfile opens for both writing and reading, which lets the parser write here and Contents
    // read it back; the destructor closes both files.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CommandLine cli{"tool", "Makes a thing."};

    Tool() {
        cli.SetStreams(out, err);
        cli.Operand("NAME", "the thing's name", name);
        cli.Number("--width", "W", "map width", 20, 120, width);
        // The upper bound is 4611686018427387904, the very value the first test passes, so it
        // shows that the bound is inclusive.
        cli.Number("--seed", "S", "the seed", 0, int64_t{1} << 62, seed);
        cli.Flag("--force", "replace it", force);
        cli.Text("--password-file", "FILE", "the password's file", password, false);
        cli.Choice("--shape", "SHAPE", "the land", {"continents", "archipelago"}, shape);
        cli.Notes("Things are kept in /somewhere.");
    }
    ~Tool() {
        std::fclose(out);
        std::fclose(err);
    }
    std::optional<int> Parse(std::vector<std::string> args) { return cli.Parse(args); }
};

TEST(CommandLineTest, ValuesAreReadInEveryForm) {
    Tool t;
    // The arguments mix every accepted form: a value as the next argument, a value after "=", a
    // bare flag, and the operand placed between options.
    EXPECT_EQ(t.Parse({"--width", "20", "Alpha", "--seed=4611686018427387904", "--force", "--shape",
                       "archipelago", "--password-file=pw.txt"}),
              std::nullopt)
        << Contents(t.err);
    EXPECT_EQ(t.width, 20);
    EXPECT_EQ(t.seed, uint64_t{1} << 62);
    EXPECT_TRUE(t.force);
    EXPECT_EQ(t.shape, "archipelago");
    EXPECT_EQ(t.password, "pw.txt");
    EXPECT_EQ(t.name, "Alpha");
    EXPECT_EQ(Contents(t.err), "");

    Tool defaults;  // nothing given: the defaults stay; "--" lets a name start with "-"
    EXPECT_EQ(defaults.Parse({"--", "-odd"}), std::nullopt);
    EXPECT_EQ(defaults.width, 40);
    EXPECT_FALSE(defaults.force);
    EXPECT_EQ(defaults.name, "-odd");
}

TEST(CommandLineTest, ABadArgumentIsNamedWithWhatIsAllowed) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--width", "19", "A"}, "tool: the value \"19\" of --width is not a whole number from 20 to 120.\n"},
        {{"--width=121", "A"}, "the value \"121\" of --width is not a whole number from 20 to 120."},
        {{"--width", "4O", "A"}, "the value \"4O\" of --width is not a whole number from 20 to 120."},
        {{"--width", "", "A"}, "the value \"\" of --width is not a whole number from 20 to 120."},
        {{"--seed", "-1", "A"}, "the value \"-1\" of --seed is not a whole number from 0 to"},
        {{"--seed", "99999999999999999999", "A"}, "of --seed is not a whole number"},
        {{"A", "--width"}, "tool: --width needs a value (W)."},
        {{"--force=yes", "A"}, "tool: --force takes no value."},
        {{"--shape", "flat", "A"}, "the value \"flat\" of --shape is not one of continents or archipelago."},
        {{"--password-file=", "A"}, "--password-file needs a value that is not empty."},
        {{"--frobnicate", "A"}, "tool: unknown option --frobnicate."},
        {{}, "tool: NAME is missing."},
        {{"A", "B"}, "tool: unexpected argument \"B\"."},
    };
    // Each case gets a fresh Tool so that one case's stream text cannot satisfy another's search;
    // every failure must also print the usage hint and leave the output stream empty.
    for (const auto& c : cases) {
        Tool t;
        EXPECT_EQ(t.Parse(c.args), kUsageStatus) << c.said;
        const std::string err = Contents(t.err);
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_NE(err.find("usage: tool [OPTION]... NAME\nTry \"tool --help\" for more.\n"),
                  std::string::npos);
        EXPECT_EQ(Contents(t.out), "");
    }
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutputAndEndTheProgramWell) {
    for (const std::string help : {"--help", "-h"}) {
        Tool t;
        // Parse returns 0 and ignores the unknown --bogus that follows, so help ends parsing as
        // soon as it is met.
        EXPECT_EQ(t.Parse({"--width", "30", help, "--bogus"}), 0);  // help wins over what follows
        const std::string out = Contents(t.out);
        // rfind from position 0 returns 0 only when the help text begins with this usage line.
        EXPECT_EQ(out.rfind("usage: tool [OPTION]... NAME\nMakes a thing.\n", 0), 0u) << out;
        for (const char* said :
             {"  --width W               map width, 20 to 120 (default 40)\n",
              "  --shape SHAPE           the land: continents or archipelago (default continents)\n",
              "  --version               show the version and exit\n", "\nThings are kept in /somewhere.\n"})
            EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
        EXPECT_EQ(Contents(t.err), "");
    }
    Tool t;
    EXPECT_EQ(t.Parse({"--version"}), 0);
    EXPECT_EQ(Contents(t.out), std::string("tool (Skarnhold) ") + ProgramVersion() + "\n");
}

TEST(CommandLineTest, JoinedOperandsKeepTheSpacesOfAName) {
    std::string game;
    bool exportOnly = false;
    CommandLine cli("host", "Runs a turn.");
    cli.JoinedOperands("GAME", "the game", game);
    cli.Flag("--export", "export", exportOnly);
    // The two operand words sit on either side of an option and are still joined with one space.
    EXPECT_EQ(cli.Parse(std::vector<std::string>{"Iron", "--export", "Crown"}), std::nullopt);
    EXPECT_EQ(game, "Iron Crown");
    EXPECT_TRUE(exportOnly);
}

TEST(CommandLineTest, HelpIsWrappedToItsWidth) {
    std::string text;
    // The description is 30 + 1 + 30 + 1 + 50 = 112 characters, too long for one help line, so the
    // break must fall between the y and z words.
    CommandLine cli("tool", std::string(30, 'x') + " " + std::string(30, 'y') + " " + std::string(50, 'z'));
    cli.Text("--long", "V", std::string(60, 'a') + " " + std::string(30, 'b'), text);
    const std::string help = cli.Help();
    EXPECT_NE(help.find(std::string(30, 'y') + "\n" + std::string(50, 'z')), std::string::npos) << help;
    // The wrapped option text continues at column 26, the same column where the descriptions in
    // the --width line begin.
    EXPECT_NE(help.find(std::string(60, 'a') + "\n" + std::string(26, ' ') + std::string(30, 'b')),
              std::string::npos)
        << help;
}

}  // namespace
}  // namespace skar
