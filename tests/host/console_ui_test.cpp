#include "host/console_ui.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace skar {
namespace {

// The captions of one host run as the turn engine and the batch step set them.
void PlayCaptions(ConsoleUi& ui) {
    ui.SetCaption("Loading");
    ui.SetCaption("Importing File. Player 1");
    ui.SetCaption("Importing File. Player 2");
    ui.SetCaption("Processing... ");
    for (int percent = 1; percent <= 100; ++percent)
        ui.SetCaption("Alpha - Turn 3:" + std::to_string(percent) + "%");
    ui.SetCaption("Exporting File. Player 1");
    ui.EndStatusLine();
}

std::string ReadAll(std::FILE* stream) {
    std::string text;
    std::rewind(stream);
    for (int c; (c = std::fgetc(stream)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

TEST(ConsoleUiTest, ALogGetsOneLinePerStageNotEveryPercent) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    {
        ConsoleUi ui(out, err);
        PlayCaptions(ui);
        ui.SetCaption("Exporting File. Player 1");  // the same stage again writes nothing
    }
    EXPECT_EQ(ReadAll(out),
              "Loading\nImporting File. Player 1\nImporting File. Player 2\nProcessing...\nAlpha - Turn 3\n"
              "Exporting File. Player 1\n");
    std::fclose(out);
    std::fclose(err);
}

TEST(ConsoleUiTest, ATerminalGetsOneStatusLineRedrawnInPlaceAndClearedAtTheEnd) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::FILE* terminal = fdopen(slave, "w");
    std::FILE* err = std::tmpfile();
    {
        ConsoleUi ui(terminal, err);
        PlayCaptions(ui);
        ui.SetCaption("Writing");
        static_cast<Ui&>(ui).Message("The disk is full.", Icon::Critical);  // first clears the status line
    }
    std::string shown;  // read before the terminal closes: a closed terminal may drop what it held
    fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<size_t>(n));
    std::fclose(terminal);
    close(master);

    EXPECT_EQ(shown.find('\n'), std::string::npos) << "no line is left standing";
    EXPECT_NE(shown.find("\r\033[KAlpha - Turn 3:57%"), std::string::npos);
    const std::string end = "Writing\r\033[K";  // cleared, and nothing after
    EXPECT_EQ(shown.substr(shown.size() - end.size()), end);
    EXPECT_EQ(ReadAll(err), "Skarnhold Host (Error): The disk is full.\n");
    std::fclose(err);
}

}  // namespace
}  // namespace skar
