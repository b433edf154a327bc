/*
 * Tests how a session opens, checks, upgrades, optimises and closes the game database, and how
 * keys, preferences and the current player are read from it. OpenDatabase works on skar.dat in the
 * current directory, so each test sets that directory with ScopedCurrentPath first. Each test then
 * reads what the RecordingUi collected to see what the user was told. The upgrade tests build an
 * old-shaped database by hand and compare its whole schema and data across two openings. The
 * optimise tests put folders on the names skar.new or skar.bak to force each failing branch.
 */
#include "core/database/session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/database/keys.h"
#include "core/database/preferences.h"
#include "core/database/schema.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::RecordingUi;
using test::ScopedCurrentPath;
using test::TempFolder;
using test::TempGame;

// Reads in binary, so the junk test can compare the file exactly with what was written, line
// endings included.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets an empty temporary folder and a session over the recording UI; no database is
// open until a test opens one.
class OpenDatabaseTest : public ::testing::Test {
  protected:
    TempFolder folder;
    RecordingUi ui;
    ScriptedRandom random;
    Session session{ui, random};
};

// With no skar.dat here, opening must fail with a single critical message and must not leave an
// empty file behind under that name.
TEST_F(OpenDatabaseTest, MissingFileIsAnErrorAndNothingIsCreated) {
    ScopedCurrentPath here(folder.Path());
    EXPECT_FALSE(OpenDatabase(session));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Open Database Error");
    EXPECT_EQ(ui.messages[0].icon, Icon::Critical);
    EXPECT_FALSE(std::filesystem::exists(folder / "skar.dat"));
    EXPECT_FALSE(session.db().IsOpen());
}

// The game's folder was deleted while the program was in it (another program, another user).
TEST_F(OpenDatabaseTest, AFolderThatIsGoneIsAnErrorNotAnEnd) {
    std::filesystem::create_directory(folder / "gone");
    ScopedCurrentPath here(folder / "gone");
    // The folder is removed only after it became the current directory, so OpenDatabase runs in a
    // working directory that no longer exists.
    std::filesystem::remove(folder / "gone");
    EXPECT_FALSE(OpenDatabase(session));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Open Database Error");
    EXPECT_FALSE(session.db().IsOpen());
}

TEST_F(OpenDatabaseTest, FileThatIsNotADatabaseIsRefusedAndLeftUntouched) {
    const std::string junk = "This is a letter to the game master, not a game.\n";
    std::ofstream(folder / "skar.dat", std::ios::binary) << junk;
    ScopedCurrentPath here(folder.Path());
    EXPECT_FALSE(OpenDatabase(session));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Open Database Error");
    // The error number leads the message text, followed by a colon and a space.
    EXPECT_EQ(ui.messages[0].text.rfind("26: ", 0), 0u) << ui.messages[0].text;
    // The file must be byte-for-byte unchanged, so the failed open wrote nothing into it.
    EXPECT_EQ(ReadFile(folder / "skar.dat"), junk);
}

TEST_F(OpenDatabaseTest, ReadGameSizeWithoutAGameShowsTheMessage) {
    CreateEmptyDatabase((folder / "skar.dat").string());
    ScopedCurrentPath here(folder.Path());
    ASSERT_TRUE(OpenDatabase(session));
    // A freshly created empty database has no Game row, so no game size can be read.
    EXPECT_FALSE(ReadGameSize(session));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error, no game found in specified database");
    // Once a Game row exists, its X and Y become the largest map coordinates.
    session.db().Exec("INSERT INTO Game (X, Y) VALUES (119, 129)");
    EXPECT_TRUE(ReadGameSize(session));
    EXPECT_EQ(session.MapMaxX(), 119);
    EXPECT_EQ(session.MapMaxY(), 129);

    // A size that no map can have (a hand-edited game) is no game either, and ends nothing at once.
    session.db().Exec("UPDATE Game SET X = 70000");
    EXPECT_FALSE(ReadGameSize(session));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Error, no game found in specified database");
    // The failed read keeps the previous size: MapMaxX stays 119, neither taking 70000 nor being
    // reset.
    EXPECT_EQ(session.MapMaxX(), 119);
}

// A database as an older version of the game left it: no Unit.Protection, no kingdom development.
void MakeOlderDatabase(const std::filesystem::path& path) {
    Db db;
    db.Open(path.string(), true);
    // The tables hold only these columns, so every other column found after OpenDatabase was added
    // by the upgrade.
    db.ExecScript(
        "CREATE TABLE Game (ControlKey INTEGER, Name TEXT, Password TEXT, Turn INTEGER, X INTEGER, Y INTEGER, "
        "Players INTEGER);"
        "INSERT INTO Game VALUES (1, 'Old', '', 4, 9, 9, 0);"
        "CREATE TABLE Unit (UnitKey INTEGER PRIMARY KEY, Name TEXT, Number INTEGER);"
        "INSERT INTO Unit VALUES (1, 'Guard', 100), (2, 'Scouts', 20);"
        "CREATE TABLE Kingdom (KingdomKey INTEGER PRIMARY KEY, Name TEXT, Gold INTEGER, Power INTEGER);"
        "INSERT INTO Kingdom VALUES (1, 'Arden', 500, 20000);");
}

// Joins every CREATE statement, in name order, with the values of the Unit and Kingdom rows into
// one string, so two openings can be compared for any change in schema or data.
std::string SchemaAndData(Db& db) {
    std::string text;
    for (const auto& r : db.Query("SELECT sql FROM sqlite_master ORDER BY name"))
        text += r.Text("sql") + "\n";
    for (const auto& r : db.Query("SELECT * FROM Unit ORDER BY UnitKey"))
        for (const auto& v : r.Values())
            text += v.AsText() + ",";
    for (const auto& r : db.Query("SELECT * FROM Kingdom ORDER BY KingdomKey"))
        for (const auto& v : r.Values())
            text += v.AsText() + ",";
    return text;
}

TEST_F(OpenDatabaseTest, OlderDatabaseIsUpgradedOnceWithZeroInEveryRow) {
    MakeOlderDatabase(folder / "skar.dat");
    ScopedCurrentPath here(folder.Path());
    ASSERT_TRUE(OpenDatabase(session));
    Db& db = session.db();
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Unit WHERE Protection = 0").AsInt(), 2);
    auto k = db.QueryRow("SELECT Government, Military, Economy, Religion, Development FROM Kingdom");
    ASSERT_TRUE(k);
    // Each of the five added Kingdom columns must hold an integer 0, not NULL or text.
    for (const auto& v : k->Values()) {
        EXPECT_TRUE(v.IsInteger());
        EXPECT_EQ(v.AsInt(), 0);
    }
    std::string upgraded = SchemaAndData(db);
    CloseDatabase(session);
    ASSERT_TRUE(OpenDatabase(session));
    // A second open must find nothing left to upgrade: schema and rows match the first result, and
    // no message was shown.
    EXPECT_EQ(SchemaAndData(session.db()), upgraded);
    EXPECT_TRUE(ui.messages.empty());
}

// Rows added after the upgrade take the same defaults as in a new database; a database that an earlier
// upgrade left with columns without a default has its NULLs set when it is opened.
TEST_F(OpenDatabaseTest, UpgradedColumnsNeverHoldNull) {
    MakeOlderDatabase(folder / "skar.dat");
    ScopedCurrentPath here(folder.Path());
    ASSERT_TRUE(OpenDatabase(session));
    Db& db = session.db();
    // These inserts name only the old columns, so the new columns must get their values from the
    // defaults the upgrade declared.
    db.Exec("INSERT INTO Unit (UnitKey, Name, Number) VALUES (3, 'Raised', 50)");
    db.Exec("INSERT INTO Kingdom (KingdomKey, Name) VALUES (2, 'Carrow')");
    EXPECT_EQ(db.Scalar("SELECT Protection FROM Unit WHERE UnitKey = 3"), Value(0));
    EXPECT_EQ(db.Scalar("SELECT Religion FROM Kingdom WHERE KingdomKey = 2"), Value(0));
    CloseDatabase(session);

    std::filesystem::remove(folder / "skar.dat");
    MakeOlderDatabase(folder / "skar.dat");
    {
        Db earlier;
        earlier.Open((folder / "skar.dat").string());
        // Some of the new columns are added here without a default, and a Unit row is inserted
        // after that, so its Protection is NULL, as an earlier upgrade could have left it.
        earlier.ExecScript(
            "ALTER TABLE Unit ADD Protection INTEGER; ALTER TABLE Kingdom ADD Government INTEGER;"
            "ALTER TABLE Kingdom ADD Economy INTEGER;"
            "INSERT INTO Unit (UnitKey, Name, Number) VALUES (4, 'Stray', 10);");
    }
    // Opening must replace those NULLs with 0, both in the new Unit row and in the Kingdom row
    // that predates the added columns.
    ASSERT_TRUE(OpenDatabase(session));
    EXPECT_EQ(session.db().Scalar("SELECT Protection FROM Unit WHERE UnitKey = 4"), Value(0));
    EXPECT_EQ(session.db().Scalar("SELECT Economy FROM Kingdom WHERE KingdomKey = 1"), Value(0));
}

TEST(NextKeyTest, CountsEachTypeFromOneAndNestsInATransaction) {
    TempGame g;
    // Each key type keeps its own count starting at 1, so the first zone key is 1 even after two
    // unit keys.
    EXPECT_EQ(NextKey(g.db(), keytype::kUnit), 1);
    EXPECT_EQ(NextKey(g.db(), keytype::kUnit), 2);
    EXPECT_EQ(NextKey(g.db(), keytype::kZone), 1);
    {
        Db::Savepoint turn(g.db());
        EXPECT_EQ(NextKey(g.db(), keytype::kUnit), 3);
    }  // the turn is abandoned: its keys are never issued
    // The key drawn inside the savepoint was rolled back with it, because the savepoint ended
    // without Commit, so 3 is issued again.
    EXPECT_EQ(NextKey(g.db(), keytype::kUnit), 3);
    // Only unit keys have reached 3, so TypeKey 4 is the row that keytype::kUnit counts in.
    EXPECT_EQ(g.db().Scalar("SELECT LastKey FROM LastKey WHERE TypeKey = 4").AsInt(), 3);
}

TEST(PreferenceTest, TypesAndDefaultsFollowTheTable) {
    struct Case {
        int16_t number;
        int16_t type;
        std::string defaultText;
    } cases[] = {{0, 11, "-1"}, {1, 3, "0"},    {2, 3, "7200"}, {6, 11, "-1"}, {11, 3, "2"},
                 {12, 8, "-1"}, {19, 8, "100"}, {20, 8, "3"},   {25, 8, "0"},  {32, 8, ""}};
    // Each case pairs a preference number with its type code and default text. Number 32 has an
    // empty default.
    for (const auto& c : cases) {
        EXPECT_EQ(PreferenceType(c.number), c.type) << c.number;
        EXPECT_EQ(PreferenceDefault(c.number).AsText(), c.defaultText) << c.number;
    }
}

TEST(PreferenceTest, StoredValuesAreReadBackPerUserAndDefaultsFillTheGaps) {
    TempGame g;
    Session& s = g.session();
    // Preferences are stored per user, and user -1 is the game master, as the query at the end of
    // the test shows.
    s.SetCurrentPlayerKey(-1);
    EXPECT_EQ(GetPreference(s, pref::kCasualtyRate).AsInt(), 100);
    SavePreference(s, pref::kCasualtyRate, 200);
    SavePreference(s, 0, false);  // a Boolean saved as false reads false, not its default true
    SavePreference(s, 9, 150);
    SavePreference(s, 9, 160);  // saving again edits the row
    EXPECT_EQ(GetPreference(s, pref::kCasualtyRate).AsInt(), 200);
    EXPECT_FALSE(GetPreference(s, 0).AsBool());
    EXPECT_EQ(GetPreference(s, 9).AsInt(), 160);
    // Saving number 9 twice left a single row, holding the later value.
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Preference WHERE Preference = 9").AsInt(), 1);
    // False is stored as the text "0", which is why it reads back as false and not as its default.
    EXPECT_EQ(g.db().Scalar("SELECT Value FROM Preference WHERE Preference = 0").AsText(), "0");

    s.SetCurrentPlayerKey(0);  // the host never logs on: its own preferences are the defaults...
    EXPECT_EQ(GetPreference(s, pref::kCasualtyRate).AsInt(), 100);
    EXPECT_TRUE(GetPreference(s, 0).AsBool());
    // ...but the game options are the game master's, whoever reads or stores them.
    EXPECT_EQ(GetGameOption(s, pref::kCasualtyRate).AsInt(), 200);
    // Storm chance was never saved, so its default of 50 is returned.
    EXPECT_EQ(GetGameOption(s, pref::kStormChance).AsInt(), 50);
    // The current player is still 0 here, yet the value must land in user -1's row, as the
    // following query checks.
    SaveGameOption(s, pref::kStormChance, 0);
    EXPECT_EQ(
        g.db()
            .Scalar("SELECT Value FROM Preference WHERE User = -1 AND Preference = ?", pref::kStormChance)
            .AsText(),
        "0");
}

TEST(SetCurrentPlayerTest, LooksUpTheKingdom) {
    TempGame g;
    g.Insert("Player", {{"PlayerKey", 3}, {"KingdomKey", 7}});
    SetCurrentPlayer(g.session(), 3);
    EXPECT_EQ(g.session().CurrentKingdomKey(), 7);
    // Player -1 has no Player row yet gets kingdom -1 and no message.
    SetCurrentPlayer(g.session(), -1);
    EXPECT_EQ(g.session().CurrentKingdomKey(), -1);
    // Player 9 has no row either; it gets kingdom 0 and the single message checked below.
    SetCurrentPlayer(g.session(), 9);
    EXPECT_EQ(g.session().CurrentKingdomKey(), 0);
    ASSERT_EQ(g.ui().messages.size(), 1u);
    EXPECT_EQ(g.ui().messages[0].text, "No kindom set up for this player");
}

TEST_F(OpenDatabaseTest, OptimiseKeepsThePreviousStateInTheBackup) {
    CreateEmptyDatabase((folder / "skar.dat").string());
    ScopedCurrentPath here(folder.Path());
    ASSERT_TRUE(OpenDatabase(session));
    // Opens skar.bak anew on each call, so each read sees the backup file that the latest optimise
    // left.
    auto backupName = [&] {
        Db backup;
        backup.Open((folder / "skar.bak").string());
        return backup.Scalar("SELECT Name FROM Game").AsText();
    };
    session.db().Exec("INSERT INTO Game (Name, X, Y) VALUES ('First', 1, 1)");
    OptimiseDatabase(session);
    EXPECT_EQ(backupName(), "First");
    session.db().Exec("UPDATE Game SET Name = 'Second'");
    // The rename to Second is done before this run, so the backup this run makes already carries
    // it.
    OptimiseDatabase(session);

    ASSERT_TRUE(session.db().IsOpen());
    EXPECT_EQ(session.db().Scalar("SELECT Name FROM Game").AsText(), "Second");
    EXPECT_EQ(backupName(), "Second");  // the backup is the state just before the latest run
    EXPECT_FALSE(std::filesystem::exists(folder / "skar.new"));
    // One message per optimise run; the second is checked to be an information note naming the
    // backup.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Backup complete. The old database is in a file called skar.bak");
    EXPECT_EQ(ui.messages[1].icon, Icon::Information);
}

TEST_F(OpenDatabaseTest, OptimiseFailureLeavesTheDatabaseInPlace) {
    CreateEmptyDatabase((folder / "skar.dat").string());
    ScopedCurrentPath here(folder.Path());
    ASSERT_TRUE(OpenDatabase(session));
    std::filesystem::create_directory(folder / "skar.new");  // nothing can be written under that name
    std::ofstream(folder / "skar.new" / "keep") << "x";
    OptimiseDatabase(session);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().icon, Icon::Warning);
    EXPECT_EQ(ui.messages.back().text.rfind("An error occured whilst optimising the data.\r\n\r\n", 0), 0u);
    EXPECT_NE(ui.messages.back().text.find("\r\n\r\nTry freeing more disk space and try again."),
              std::string::npos);
    // The session's database is still open after the failure, and no backup was made, so the old
    // file was never moved.
    EXPECT_TRUE(session.db().IsOpen());
    EXPECT_FALSE(std::filesystem::exists(folder / "skar.bak"));
}

// The old file cannot become the backup (here a folder holds the name): nothing is replaced and the game
// master is told so, not that the backup is complete.
TEST_F(OpenDatabaseTest, OptimiseWithoutABackupReplacesNothing) {
    CreateEmptyDatabase((folder / "skar.dat").string());
    ScopedCurrentPath here(folder.Path());
    ASSERT_TRUE(OpenDatabase(session));
    session.db().Exec("INSERT INTO Game (Name, X, Y) VALUES ('Kept', 1, 1)");
    // A non-empty folder on the backup name makes the step that moves the old file aside fail.
    std::filesystem::create_directory(folder / "skar.bak");
    std::ofstream(folder / "skar.bak" / "keep") << "x";
    OptimiseDatabase(session);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().icon, Icon::Warning);
    EXPECT_EQ(ui.messages.back().text.rfind("An error occured whilst optimising the data.\r\n\r\n", 0), 0u)
        << ui.messages.back().text;
    ASSERT_TRUE(session.db().IsOpen());
    EXPECT_EQ(session.db().Scalar("SELECT Name FROM Game").AsText(), "Kept");
    EXPECT_TRUE(std::filesystem::exists(folder / "skar.bak" / "keep"));
    // The open database still holds the inserted row, the folder's file is intact and no skar.new
    // is left, so the failed optimise changed nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(folder / "skar.new"));
}

}  // namespace
}  // namespace skar
