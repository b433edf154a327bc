// New games in the programs' folder: a blank map from skar0.dat, a copy of an earlier game's world, and
// the names and files that stop a game from being made.
#include "core/maintenance/new_game.h"

#include <gtest/gtest.h>

#include "core/common/password.h"
#include "core/database/keys.h"
#include "core/database/schema.h"
#include "core/platform/folders.h"
#include "tests/fixtures/game_fixture.h"

// The options are written with designated initializers that leave the other fields at their defaults,
// which g++ 12 warns about even though every field has one.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace skar {
namespace {

namespace fs = std::filesystem;
using test::RecordingUi;
using test::TempGame;

// The programs' folder holds skar0.dat and the game "Old": turn 7 of a 6 x 5 world with two zones (keys
// 8 and 3), two races, two kingdoms with their players, troops, sightings, messages and preferences.
class NewGameTest : public testing::Test {
  protected:
    // The last-key counters match the highest keys inserted here, so the copy test can tell which
    // counters restart and which carry on: zones end at 8 and races at 2, and the copy's next keys
    // are 9 and 3.
    void SetUp() override {
        old.AddGame(6, 5, 0, 7);
        old.Insert("Race", {{"RaceKey", 1}, {"Alignment", 0}, {"Terrain", -1}});
        old.Insert("Race", {{"RaceKey", 2}, {"Alignment", 2}, {"Terrain", -1}});
        old.Insert("Zone", {{"ZoneKey", 8}, {"KingdomKey", 2}, {"UnitKey", 40}, {"MilitiaKey", -3}});
        old.Insert("Zone", {{"ZoneKey", 3}, {"KingdomKey", 1}});
        // Columns 0 to 2 lie in zone 8 under kingdom 2, and columns 3 to 5 lie in zone 3 under
        // kingdom 1, so each of the 30 hexes has an owner that a copy has to clear.
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 5; ++y)
                old.SetHex(x, y, {{"ZoneKey", x < 3 ? 8 : 3}, {"KingdomKey", x < 3 ? 2 : 1}});
        old.Insert("LocationName", {{"X", 1}, {"Y", 1}, {"Name", "Harrowdale"}});
        for (int k : {2, 1}) {
            old.Insert("Kingdom", {{"KingdomKey", k}, {"Name", "Kingdom " + std::to_string(k)}});
            old.Insert("Player",
                       {{"PlayerKey", k + 4}, {"Name", "P" + std::to_string(k)}, {"KingdomKey", k}});
        }
        old.Insert("Unit", {{"UnitKey", 40}, {"KingdomKey", 2}, {"Number", 100}});
        old.Insert("Character", {{"CharacterKey", 6}, {"KingdomKey", 1}});
        old.Insert("Sighting", {{"SightingKey", 9}, {"KingdomKey", 1}});
        old.Insert("Message", {{"KingdomFromKey", 1}, {"KingdomToKey", 2}});
        old.Insert("KingdomEncounter", {{"KingdomKey", 1}, {"EncounteredKey", 2}, {"Response", 4}});
        old.Insert("Preference", {{"User", -1}, {"Preference", 19}, {"Type", 8}, {"Value", "200"}});
        for (auto [type, last] : {std::pair{1, 6}, {2, 2}, {3, 2}, {4, 40}, {5, 6}, {9, 8}, {10, 9}})
            old.SetLastKey(type, last);
        // A creation needs skar0.dat in the programs' folder; the failure test deletes it for one
        // case and calls this again after each case.
        EnsureEmptyDatabase(programs);
    }
    // Creating a game moves the working directory into the new folder, so it is put back here.
    void TearDown() override {
        CloseDatabase(session);
        fs::current_path(saved);
    }
    // A test that gives no password gets "Crown". The checks pass with "crown" and "CROWN", so the
    // stored password is matched without regard to case.
    NewGameResult Make(NewGameOptions options) {
        if (options.password.empty()) options.password = "Crown";
        return CreateGameFolder(session, programs, options);
    }

    // Declared first so that it holds the working directory from before any other member is built.
    fs::path saved = fs::current_path();
    TempGame old{"Old"};
    // New games are made beside "Old", in the folder that holds it.
    fs::path programs = old.Folder().parent_path();
    RecordingUi ui;
    SeededRandom random{3};
    // Declared after ui and random, which it is built from, because members are initialized in
    // declaration order.
    Session session{ui, random};
};

TEST_F(NewGameTest, ANewMapOfOneTerrainIsOpenedForTheAdministrator) {
    ASSERT_EQ(Make({.name = "Iron Crown", .width = 20, .height = 20, .defaultTerrain = 5}),
              NewGameResult::Created);
    // A successful creation leaves the working directory in the new game's folder.
    EXPECT_EQ(fs::current_path(), programs / "Iron Crown");
    EXPECT_TRUE(session.IsAdministrator());
    // The map's largest coordinates are one less than its size: 20 columns give 19.
    EXPECT_EQ(session.MapMaxX(), 19);
    EXPECT_EQ(session.MapMaxY(), 19);
    Db& db = session.db();
    // 20 × 20 = 400 hexes, every one of the chosen terrain.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Location WHERE Terrain = 5").AsInt(), 400);
    auto game = db.QueryRow("SELECT * FROM Game");
    EXPECT_EQ(game->Text("Name"), "Iron Crown");
    EXPECT_EQ(game->Int("Turn"), 0);
    EXPECT_TRUE(IsPasswordHash(game->Text("Password")));
    EXPECT_TRUE(VerifyPassword(game->Text("Password"), "crown"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(NewGameTest, ACopyKeepsTheWorldWithoutItsPeopleAndRestartsTheirKeys) {
    ASSERT_EQ(Make({.name = "Second Age", .copyFrom = "Old", .width = 5, .height = 5}),
              NewGameResult::Created);
    Db& db = session.db();
    auto game = db.QueryRow("SELECT * FROM Game");
    EXPECT_EQ(game->Text("Name"), "Second Age");
    EXPECT_EQ(game->Int("Turn"), 0);
    EXPECT_EQ(game->Int("X"), 5);  // the copied map's size, whatever the boxes said
    EXPECT_TRUE(VerifyPassword(game->Text("Password"), "CROWN"));
    for (const char* table : {"Unit", "Character", "Sighting", "Message", "KingdomEncounter", "Preference",
                              "Player", "Kingdom", "ImportedOrders", "PendingResults"})
        EXPECT_EQ(db.Scalar(std::string("SELECT COUNT(*) FROM ") + table).AsInt(), 0) << table;
    // All 6 × 5 = 30 hexes of the copied map have kingdom key -1, because no kingdom is copied.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Location WHERE KingdomKey = -1").AsInt(), 30);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM LocationName").AsInt(), 1);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Race").AsInt(), 2);
    // The zones stay, with no ruler or garrison and with fresh people.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Zone WHERE KingdomKey = -1 AND UnitKey = 0 AND MilitiaKey = 0 "
                        "AND PopulationGood + PopulationEvil > 0")
                  .AsInt(),
              2);
    // The kingdom counter starts again at 1 because no kingdom is copied. The zone and race
    // counters carry on from 8 and 2 because those records stay.
    EXPECT_EQ(NextKey(db, keytype::kKingdom), 1);
    EXPECT_EQ(NextKey(db, keytype::kZone), 9);
    EXPECT_EQ(NextKey(db, keytype::kRace), 3);
    // The copy leaves no New.dat in the new game's folder, which is now the working directory.
    EXPECT_FALSE(fs::exists("New.dat"));
    // The game copied from is as it was.
    EXPECT_EQ(old.db().Scalar("SELECT COUNT(*) FROM Unit").AsInt(), 1);
}

// Each case must be refused before anything is made: the name of an existing game, two names that
// would climb out of the programs' folder, a missing skar0.dat, and a copy from a game that does
// not exist.
TEST_F(NewGameTest, ANameOrFileThatFailsLeavesNoGameFolderBehind) {
    struct Case {
        NewGameOptions options;
        bool withoutEmptyDatabase;
        const char* message;
    };
    const Case cases[] = {
        {{.name = "Old", .width = 20, .height = 20},
         false,
         "Could not create game. Please select another name"},
        {{.name = "../Escape", .width = 20, .height = 20},
         false,
         "Could not create game. Please select another name"},
        {{.name = "..", .width = 20, .height = 20},
         false,
         "Could not create game. Please select another name"},
        {{.name = "Fresh", .width = 20, .height = 20},
         true,
         "Could not create new game. Please select another name"},
        {{.name = "Fresh", .copyFrom = "Lost", .width = 20, .height = 20},
         false,
         "Could not copy game. Please select another name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.name + " " + c.message);
        // Only the fourth case removes the empty database; the call at the end of the loop puts it
        // back for the next case.
        if (c.withoutEmptyDatabase) fs::remove(programs / kEmptyDatabaseFile);
        ui.messages.clear();
        EXPECT_EQ(Make(c.options), NewGameResult::NameRefused);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].title, "New Game");
        EXPECT_EQ(ui.messages[0].icon, Icon::Warning);
        // A refusal leaves the working directory where it was, and leaves no folder inside or
        // above the programs' folder.
        EXPECT_EQ(fs::current_path(), programs);
        EXPECT_FALSE(fs::exists(programs / "Fresh"));
        EXPECT_FALSE(fs::exists(programs.parent_path() / "Escape"));
        EnsureEmptyDatabase(programs);
    }
    // None of the cases touched the game "Old", which is still at turn 7.
    EXPECT_EQ(old.db().Scalar("SELECT Turn FROM Game").AsInt(), 7);
}

TEST_F(NewGameTest, ACopyOfAGameWithoutAGameRowIsRefused) {
    // Without its Game row, "Old" cannot be copied. This is reported as Failed rather than
    // NameRefused, under another title, and still nothing is left behind.
    old.db().Exec("DELETE FROM Game");
    EXPECT_EQ(Make({.name = "Hollow", .copyFrom = "Old"}), NewGameResult::Failed);
    EXPECT_EQ(ui.messages.back().text, "Invalid game selected, no game details");
    EXPECT_EQ(ui.messages.back().title, "Copy From Game");
    EXPECT_FALSE(fs::exists(programs / "Hollow"));
    EXPECT_EQ(fs::current_path(), programs);
}

}  // namespace
}  // namespace skar
