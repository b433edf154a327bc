/*
 * Writes the small test world straight into a game's database and supplies the fixture's setup,
 * teardown and route lookup. BuildWorld needs an empty game whose db and session are ready. The 56
 * map rows go in under one savepoint; then kingdoms, zones, troops, characters and sightings are
 * inserted row by row. Last, the last-key counters are raised so that later keys do not collide
 * with these. SetUp builds the world before the client opens the game, so the client reads the
 * finished data.
 */
#include "tests/client/client_world.h"

#include "core/database/db.h"
#include "core/database/session.h"

namespace skar::client::test {

using skar::test::TempGame;

// Ocean and the two fixed hexes come first; every other hex takes a seven-entry cycle indexed by
// (x + 2y) mod 7. For example, (3,1) gives 5, terrain 27, and (1,0) gives 1, terrain 1. For the
// map's non-negative coordinates the index stays in 0..6.
int16_t WorldTerrain(int x, int y) {
    if (x == 0) return 11;            // ocean
    if (x == 2 && y == 2) return 22;  // city
    if (x == 5 && y == 5) return 6;   // mountain
    static const int16_t kInland[] = {0, 1, 5, 19, 0, 27, 1};
    return kInland[(x + 2 * y) % 7];
}

void BuildWorld(TempGame& game) {
    constexpr int kWidth = 8, kHeight = 7;
    Db& db = game.db();
    Db::Savepoint tx(db);
    // Game's X and Y are given the largest coordinates, width − 1 and height − 1 (7 and 6), not
    // the width and height.
    db.Exec(
        "INSERT INTO Game (ControlKey, Name, Password, Turn, X, Y, Players) VALUES (1, 'Testgame', '', 10, ?, ?, 1)",
        kWidth - 1, kHeight - 1);
    // Column by column, as new maps are written.
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y) {
            // Column 0 gets zone 0, columns 1 to 3 zone 14 and columns 4 to 7 zone 6, matching the
            // Zone rows inserted below.
            int32_t zone = x == 0 ? 0 : x <= 3 ? 14 : 6;
            // Columns 1 to 3 belong to Orm and column 7 to kingdom 0; every other column, column 0
            // included, gets -1.
            int32_t owner = x >= 1 && x <= 3 ? kOrm : x == 7 ? 0 : -1;
            db.Exec("INSERT INTO Location (X, Y, Terrain, KingdomKey, ZoneKey) VALUES (?, ?, ?, ?, ?)", x, y,
                    WorldTerrain(x, y), owner, zone);
        }
    // The savepoint covers only the map rows; the rows inserted below are written one by one.
    tx.Commit();
    // The session is given the same largest coordinates as the Game row.
    game.session().SetMapSize(kWidth - 1, kHeight - 1);

    // Kingdoms go in as 5, 2, 9, out of key order, and only Orm gets a throne and development
    // levels.
    game.Insert("Kingdom", {{"KingdomKey", kVargmark}, {"Name", "Vargmark"}});
    game.Insert("Kingdom", {{"KingdomKey", kOrm},
                            {"Name", "Orm"},
                            {"Throne", "Hallowmere"},
                            {"ThroneX", 2},
                            {"ThroneY", 2},
                            {"Government", 3},
                            {"Military", 2},
                            {"Economy", 1},
                            {"Religion", 4}});
    game.Insert("Kingdom", {{"KingdomKey", kSkelde}, {"Name", "Skelde"}});
    game.Insert("Player", {{"PlayerKey", kPlayer}, {"Name", "Mira"}, {"KingdomKey", kOrm}});
    game.Insert("Race", {{"RaceKey", 3}, {"Name", "Dwarf"}});
    game.Insert("Race", {{"RaceKey", 6}, {"Name", "Orc"}});
    // UnitKey makes the Iron Guard, inserted below, the zone's garrison.
    game.Insert("Zone", {{"ZoneKey", 14},
                         {"Name", "1,1"},
                         {"KingdomKey", kOrm},
                         {"PopulationGood", 12500},
                         {"RaceKeyGood", 3},
                         {"PopulationEvil", 300},
                         {"RaceKeyEvil", 6},
                         {"InfluenceOwner", 60},
                         {"InfluenceChallenger", 25},
                         {"UnitKey", kIronGuard}});
    game.Insert(
        "Zone",
        {{"ZoneKey", 6}, {"Name", "4,0"}, {"KingdomKey", -1}, {"RaceKeyGood", 3}, {"RaceKeyEvil", 6}});
    // Orm's stance is Response 1 towards Vargmark and 4 towards Skelde; the court test reads 1 as
    // Friendly and 4 as Great Enemies.
    game.Insert("KingdomEncounter", {{"KingdomKey", kOrm}, {"EncounteredKey", kVargmark}, {"Response", 1}});
    game.Insert("KingdomEncounter", {{"KingdomKey", kOrm}, {"EncounteredKey", kSkelde}, {"Response", 4}});

    // Every unit is a dwarf (race 3); only key, kingdom, name, size, troop type and hex differ.
    auto unit = [&](int32_t key, int32_t kingdom, const char* name, int number, int type, int x, int y) {
        game.Insert("Unit", {{"UnitKey", key},
                             {"KingdomKey", kingdom},
                             {"RaceKey", 3},
                             {"Name", name},
                             {"Number", number},
                             {"TroopType", type},
                             {"X", x},
                             {"Y", y}});
    };
    unit(kIronGuard, kOrm, "Iron Guard", 1500, 1, 3, 3);
    unit(kTownWatch, kOrm, "Town Watch", 200, 0, 2, 2);
    unit(kSwiftRiders, kOrm, "Swift Riders", 400, 2, 5, 4);
    unit(kVargmarkSpears, kVargmark, "Vargmark Spears", 800, 1, 4, 3);
    // Shares hex (4,3) with the Vargmark Spears, where Orm has nothing of its own.
    unit(kSkeldeRaiders, kSkelde, "Skelde Raiders", 2250, 1, 4, 3);
    // Every character is an orc (race 6).
    auto character = [&](int32_t key, int32_t kingdom, const char* name, int type, int mana, int health,
                         int x, int y) {
        game.Insert("Character", {{"CharacterKey", key},
                                  {"KingdomKey", kingdom},
                                  {"RaceKey", 6},
                                  {"Name", name},
                                  {"Type", type},
                                  {"Mana", mana},
                                  {"Health", health},
                                  {"X", x},
                                  {"Y", y}});
    };
    character(kYsolde, kOrm, "Ysolde", 2, 12, 0, 3, 3);
    character(kBrannoc, kOrm, "Brannoc", 0, 0, 1, 3, 3);
    character(kGrimwald, kSkelde, "Grimwald", 3, 0, 2, 4, 3);

    // Every sighting is Orm's and at hex (4,3); type 0 is used with unit keys, 1 with a character
    // key and 2 with key 0.
    auto sighting = [&](int type, int32_t target, int turn, int step) {
        game.Insert("Sighting", {{"KingdomKey", kOrm},
                                 {"TargetType", type},
                                 {"TargetKey", target},
                                 {"X", 4},
                                 {"Y", 3},
                                 {"TurnNumber", turn},
                                 {"Step", step}});
    };
    sighting(0, kSkeldeRaiders, 7, 3);  // too old to show
    sighting(0, kVargmarkSpears, 10, 5);
    // The Raiders are seen again at turn 9, so the unit has a newer sighting than the turn-7 one.
    sighting(0, kSkeldeRaiders, 9, 2);
    sighting(1, kGrimwald, 10, 1);
    sighting(2, 0, 10, 7);
    // Route keys start well above the troops' keys.
    game.SetLastKey(7, 200);
    game.SetLastKey(8, 300);
    game.SetLastKey(9, 14);  // zone keys go on after the last zone
}

// The world is written before the client opens the game, so the session sees it on open; then the
// player and game size are set as a logged-on client would have them.
void ClientWorldTest::SetUp() {
    BuildWorld(game);
    // A fatal failure here stops SetUp, so no test body runs against a game that did not open.
    ASSERT_TRUE(client.OpenGame("Testgame"));
    client.session().SetGameName("Testgame");
    SetCurrentPlayer(client.session(), kPlayer);
    ReadGameSize(client.session());
}

// The game is closed before the directory is restored; saved was read when the fixture was built,
// before any folder change.
void ClientWorldTest::TearDown() {
    client.CloseGame();
    std::filesystem::current_path(saved);
}

// Only orders with TurnNumber 0 count as pending; rows come back ordered by their order key, as X,
// Y pairs.
std::vector<std::pair<int, int>> ClientWorldTest::PendingRoute(bool character, int32_t key) {
    std::vector<std::pair<int, int>> route;
    for (const Row& row :
         db().Query(character ? "SELECT X, Y FROM CharacterOrder WHERE CharacterKey = ? AND "
                                "TurnNumber = 0 ORDER BY CharacterOrderKey"
                              : "SELECT X, Y FROM UnitOrder WHERE UnitKey = ? AND TurnNumber = 0 "
                                "ORDER BY UnitOrderKey",
                    key))
        route.emplace_back(row.Int32("X"), row.Int32("Y"));
    return route;
}

}  // namespace skar::client::test
