// The session of one running program: the one open game database, who is logged on, the ports through
// which the core reaches people and chance, and the adjudication error log.
//
// The functions of the game's database module that need more than a Db (OpenDatabase, ReadGameSize,
// NextKey's callers, preferences, SetCurrentPlayer) take the Session.
#pragma once

#include <cstdint>
#include <string>

#include "core/common/errors.h"
#include "core/database/db.h"
#include "core/platform/random.h"
#include "core/platform/ui.h"

namespace skar {

class Session {
  public:
    Session(Ui& ui, Random& random) : ui_(&ui), random_(&random) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Db& db() { return db_; }
    Ui& ui() { return *ui_; }
    Random& random() { return *random_; }
    ErrorLog& errors() { return errors_; }
    void SetUi(Ui& ui) { ui_ = &ui; }
    void SetRandom(Random& random) { random_ = &random; }

    // Logon values.
    int32_t CurrentPlayerKey() const { return currentPlayerKey_; }
    int32_t CurrentKingdomKey() const { return currentKingdomKey_; }
    void SetCurrentKingdomKey(int32_t key) { currentKingdomKey_ = key; }
    bool IsAdministrator() const { return isAdministrator_; }
    void SetAdministrator(bool flag) { isAdministrator_ = flag; }
    bool IsBatchMode() const { return isBatchMode_; }
    void SetBatchMode(bool flag) { isBatchMode_ = flag; }
    int16_t MapMaxX() const { return mapMaxX_; }
    int16_t MapMaxY() const { return mapMaxY_; }
    void SetMapSize(int16_t maxX, int16_t maxY) {
        mapMaxX_ = maxX;
        mapMaxY_ = maxY;
    }
    const std::string& GameName() const { return gameName_; }
    void SetGameName(std::string name) { gameName_ = std::move(name); }
    int16_t NewMessageCount() const { return newMessageCount_; }
    void SetNewMessageCount(int16_t count) { newMessageCount_ = count; }

    // Sets CurrentPlayerKey without the kingdom lookup of SetCurrentPlayer (tests, tools).
    void SetCurrentPlayerKey(int32_t key) { currentPlayerKey_ = key; }

    // The step of the turn engine; it outlives one turn (0 before the first turn of a run, 22 after).
    int16_t& CurrentStep() { return currentStep_; }

  private:
    Db db_;
    Ui* ui_;
    Random* random_;
    ErrorLog errors_;
    int32_t currentPlayerKey_ = 0;
    int32_t currentKingdomKey_ = 0;
    bool isAdministrator_ = false;
    bool isBatchMode_ = false;
    int16_t mapMaxX_ = 0;
    int16_t mapMaxY_ = 0;
    std::string gameName_;
    int16_t newMessageCount_ = 0;
    int16_t currentStep_ = 0;
};

// The file of the game database in a game folder.
inline constexpr const char* kDatabaseFile = "skar.dat";

// Opens skar.dat in the working directory (never creating it) and upgrades its schema. On failure shows
// "<number>: <description>" with the title "Open Database Error" and returns false.
bool OpenDatabase(Session& session);
void CloseDatabase(Session& session);
// Reads the map size into MapMaxX/MapMaxY. Without a Game row shows "Error, no game found in specified
// database" and returns false: the caller ends the program.
bool ReadGameSize(Session& session);
// Sets CurrentPlayerKey and looks up the player's kingdom (-1 for the administrator).
void SetCurrentPlayer(Session& session, int32_t playerKey);
// Compacts skar.dat with a backup in skar.bak (closes and reopens the database).
void OptimiseDatabase(Session& session);

}  // namespace skar
