#include "host/host_main.h"

#include <filesystem>
#include <system_error>

#include "core/database/session.h"
#include "core/platform/folders.h"
#include "host/batch_run.h"

namespace skar {

namespace {

std::string JoinArguments(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args) {
        if (!text.empty()) text += ' ';
        text += arg;
    }
    return text;
}

// Restores the working directory when the run ends, so that a caller in the same process (the tests)
// finds itself where it was.
class WorkingDirectoryGuard {
  public:
    WorkingDirectoryGuard() { saved_ = std::filesystem::current_path(ec_); }
    ~WorkingDirectoryGuard() {
        if (!ec_) std::filesystem::current_path(saved_, ec_);
    }

  private:
    std::filesystem::path saved_;
    std::error_code ec_;
};

}  // namespace

int RunHost(const std::vector<std::string>& args, Ui& ui, Random& random) {
    WorkingDirectoryGuard guard;
    std::error_code ec;
    std::filesystem::current_path(ProgramsFolder(), ec);

    const bool exportOnly = !args.empty() && args.front() == kExportOption;
    std::string command =
        JoinArguments(exportOnly ? std::vector<std::string>(args.begin() + 1, args.end()) : args);
    if (command.empty()) {
        ui.Message("Invalid paramenter. No game name supplied", Icon::Critical);
        return kHostUsage;
    }

    Session session(ui, random);
    session.SetGameName(command);
    std::filesystem::path folder = command;
    if (!std::filesystem::is_directory(folder, ec)) {
        ui.Message("The game folder \"" + command + "\" does not exist.", Icon::Critical);
        return kHostFailure;
    }
    std::filesystem::current_path(folder, ec);
    if (ec) {
        ui.Message("The game folder \"" + command + "\" cannot be entered: " + ec.message(), Icon::Critical);
        return kHostFailure;
    }
    if (!std::filesystem::is_regular_file(kDatabaseFile, ec)) {
        ui.Message("The game folder \"" + command + "\" holds no game database (" + kDatabaseFile + ").",
                   Icon::Critical);
        return kHostFailure;
    }

    if (!OpenDatabase(session)) return kHostFailure;
    if (!ReadGameSize(session)) {
        CloseDatabase(session);
        return kHostFailure;
    }

    ui.SetCaption("Loading");
    session.SetBatchMode(true);
    int status = exportOnly ? RunHostExport(session) : RunHostTurn(session);
    CloseDatabase(session);
    return status;
}

}  // namespace skar
