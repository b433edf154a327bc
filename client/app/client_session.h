// The session of the client: the one open game with the logged-on user (the core's Session), the
// programs' folder whose sub-folders are the games, and the rules of the logon dialog that need no window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/database/session.h"

namespace skar::client {

// The program's own pseudo-player in the player list.
inline constexpr const char* kAdministratorEntry = "(Administrator)";

class ClientSession {
  public:
    ClientSession(Ui& ui, Random& random, std::filesystem::path programsFolder);

    Session& session() { return session_; }
    Ui& ui() { return session_.ui(); }
    const std::filesystem::path& ProgramsFolder() const { return programs_; }

    // Closes the open game, makes the game's folder the working directory and opens its database there
    // (OpenDatabase shows its own errors). The name of the game whose database is open is remembered.
    bool OpenGame(const std::string& game);
    void CloseGame();
    const std::string& OpenGameName() const { return openGame_; }

  private:
    Session session_;
    std::filesystem::path programs_;
    std::string openGame_;
};

// The game folders beside the program: sub-folders holding skar.dat, sorted by name.
std::vector<std::string> GameFolders(const std::filesystem::path& programs);

// True when the folder holds a results file of the player: a name of four characters, the player key in at
// least three digits, one character and ".IN" (a file loaded already, ending "R.IN", matches too).
bool ResultsFileWaiting(const std::filesystem::path& folder, int32_t playerKey);

struct PlayerEntry {
    std::string name;
    int32_t key = 0;
};
// The players offered at logon to the open game in the working directory: those with a results file
// waiting, and those who have completed the current turn. A failure ends the list where it happened.
std::vector<PlayerEntry> OfferedPlayers(ClientSession& client);

// The password checks of the logon: a player's stored password is compared trimmed, the administrator's
// (the game's) as it is stored; the typed text is compared as typed; letter case never matters.
bool PlayerPasswordMatches(const std::string& stored, const std::string& typed);
bool AdministratorPasswordMatches(const std::string& stored, const std::string& typed);

// The saved last game and player ("SKAR", section "MRU"). A missing key reads as empty text.
struct MostRecentlyUsed {
    std::string game;
    std::string player;
    static MostRecentlyUsed Read();
    void Write() const;
};

// Save Turn: for a logged-on player, writes the orders file (unless the player plays on-line) and marks
// the turn as completed; says "Turn Saved" unless Auto-Save On Exit is on. False when the orders file could
// not be written.
bool SaveTurn(Session& session);

// Before Save Turn: the order checker reads the player's orders as the game master's host will. When the
// host would refuse or cancel something, the list is shown with the question whether to save anyway. True
// when the turn may be saved (nothing to tell, or the player saves anyway); false to go back and fix it.
bool ConfirmOrdersBeforeSaving(Session& session);

}  // namespace skar::client
