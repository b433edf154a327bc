/*
 * Runs the host with a console Ui and system randomness, then clears the status line before
 * exiting.
 */
#include <string>
#include <vector>

#include "core/platform/random.h"
#include "host/console_ui.h"
#include "host/host_main.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    skar::ConsoleUi ui;
    skar::SystemRandom random;
    int status = skar::RunHost(args, ui, random);
    ui.EndStatusLine();
    return status;
}
