// The whole turn cycle, headless: robot players give orders in their own copies of a game, their orders
// files travel to the game master's folder, the host adjudicates, and the results files travel back and
// are loaded. Used by the demo run and the end-to-end tests.
//
// Folders: the master game is <programs>/<game>; each off-line player keeps a copy in
// <programs>/players/<PlayerKey>/<game> (the copy's folder has the game's name, as the turn files'
// names begin with it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace skar {

class Ui;

struct TurnSummary {
    int turn = 0;
    int ordersImported = 0;  // orders files read by the host
    int ordersRefused = 0;   // records of those files that the host refused
    int battles = 0;         // battles fought (one per hex and step)
    int unitsRaised = 0;
    int zonesChanged = 0;   // zones that changed hands
    int sightings = 0;      // sightings recorded this turn
    int errors = 0;         // adjudication errors logged
    int resultsLoaded = 0;  // results files loaded into players' copies
};

class TurnCycle {
  public:
    TurnCycle(std::filesystem::path programs, std::string game, uint64_t seed, Ui& ui);

    std::filesystem::path MasterFolder() const { return programs_ / game_; }
    std::filesystem::path PlayerFolder(int32_t playerKey) const;
    std::vector<int32_t> OfflinePlayers() const;

    // Makes the copy of every off-line player who has none yet, from Start.dat and the results file of
    // the master's current turn.
    void Prepare();
    // Plays one turn: robots' orders, import, adjudication, export, results loaded.
    TurnSummary PlayTurn();
    // When set, the players who play on-line in the master database are people: the robots leave their
    // kingdoms alone and the turn takes whatever orders they saved.
    void SetOnlinePlayersAreHuman(bool human) { onlineHuman_ = human; }

  private:
    std::filesystem::path programs_;
    std::string game_;
    uint64_t seed_;
    Ui& ui_;
    bool onlineHuman_ = false;
};

// One line for a summary: "Turn 3: 2 battles, 5 units raised, ...".
std::string SummaryLine(const TurnSummary& summary);

}  // namespace skar
