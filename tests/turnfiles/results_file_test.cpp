/*
 * Builds a master database just after turn 8 and a player's copy still at turn 7, then checks how
 * a results file carries the turn from one to the other. The file is written by ExportResultsFile
 * or BuildResultsFile and read by LoadResultsFile or LoadResults. The expectations pin down what
 * the copy receives: its own kingdom in full, foreign troops by identity only, and the messages
 * and reports meant for it. They also cover what is cleared before loading and what happens on a
 * missing, unwritable, damaged or cut-short file, or on a key too large to write. AddWorld must
 * run first in both builders so that the two databases share the same keys.
 */
#include "core/turnfiles/results_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/turnfiles/turn_file.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Flattens each row into one string, with every value followed by "|". A row holding 20 and Borin
// Horse becomes "20|Borin Horse|". Two databases compare equal for a query only if they give the
// same rows in the same order, so every query given to it has an ORDER BY or returns a single row.
Lines Dump(Db& db, const std::string& sql) {
    Lines lines;
    for (const auto& row : db.Query(sql)) {
        std::string line;
        for (const auto& v : row.Values())
            line += v.AsText() + "|";
        lines.push_back(line);
    }
    return lines;
}

// What both databases share: a 4 x 3 map, three kingdoms, two players, two zones.
void AddWorld(test::TempGame& g, int turn) {
    // The turn given here is 8 for the master and 7 for the copy; rows whose TurnNumber equals the
    // game's turn count as this turn's.
    g.AddGame(4, 3, 0, turn);
    g.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Aldmark"}, {"Gold", 100}, {"Development", 5}});
    g.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Borin"}, {"Gold", 100}});
    g.Insert("Kingdom", {{"KingdomKey", 3}, {"Name", "Cragh"}});
    g.Insert("Player", {{"PlayerKey", 1}, {"Name", "Ann"}, {"KingdomKey", 1}});
    g.Insert("Player", {{"PlayerKey", 2}, {"Name", "Bob"}, {"KingdomKey", 2}});
    g.Insert("Zone", {{"ZoneKey", 3}, {"Name", "Westfold"}, {"KingdomKey", 1}});
    g.Insert("Zone", {{"ZoneKey", 4}, {"Name", "Eastfold"}, {"KingdomKey", 2}});
}

// The master just after turn 8 was processed.
void AddMasterAfterTurn(test::TempGame& m) {
    AddWorld(m, 8);
    Db& db = m.db();
    // The own kingdom's full state. Development is 0 here against the 5 from AddWorld, and the
    // copy is expected to end with 0 as well.
    db.Exec(
        "UPDATE Kingdom SET Name = 'Aldmark', Throne = 'Aldburg', ThroneX = 2, ThroneY = 1, Gold = 512, "
        "Power = 30000, Government = 2, Military = 3, Economy = 4, Religion = 5, Development = 0 "
        "WHERE KingdomKey = 1");
    // Borin's Gold of 900 is expected to reach the copy as 0, because only the own treasury
    // travels; Throne and Power arrive as they are.
    db.Exec("UPDATE Kingdom SET Gold = 900, Power = 7, Throne = 'Borfast' WHERE KingdomKey = 2");
    // The CRLF inside the address must survive the round trip unchanged, while the password is
    // expected to arrive empty.
    db.Exec(
        "UPDATE Player SET Address = '1 Hill Road\r\nAldburg', eMail = 'ann@ald.example', Telephone = '555', "
        "Refresh = TRUE, Password = 'secret-hash' WHERE PlayerKey = 1");
    // The padded name is expected in the copy as "Westfold" without its spaces. The negative
    // MilitiaKey of -5 must be carried with its sign.
    db.Exec(
        "UPDATE Zone SET Name = '  Westfold  ', PopulationGood = 1200, PopulationEvil = 30, InfluenceOwner = "
        "60, "
        "InfluenceChallenger = 15, MilitiaKey = -5, UnitKey = 10 WHERE ZoneKey = 3");
    // The expected copy row for zone 4 is "4|Eastfold|-1|0|0|0|0|0|0|": the -1 owner is carried
    // and the fields left unset read as 0.
    db.Exec("UPDATE Zone SET KingdomKey = -1 WHERE ZoneKey = 4");
    // Only a hex marked Changed is carried, which is why the copy's hex 1,1 must match the
    // master's.
    m.SetHex(1, 1, {{"Terrain", 4}, {"KingdomKey", 1}, {"Changed", true}});
    m.SetHex(0, 0, {{"Terrain", 9}});  // changed in an earlier turn: not carried

    // The own unit is expected in the copy exactly as here. Its Number of 95 replaces the copy's
    // 100, while the copy's StandingOrder1, absent here, stays 4.
    m.Insert("Unit", {{"UnitKey", 10},
                      {"KingdomKey", 1},
                      {"RaceKey", 2},
                      {"Name", "First Foot"},
                      {"Number", 95},
                      {"TroopType", 1},
                      {"X", 2},
                      {"Y", 1},
                      {"Movement", 12},
                      {"Order1", 4},
                      {"Condition1", 20},
                      {"Order2", 5},
                      {"Condition2", 3},
                      {"AttachedTo", 0},
                      {"Attack", 40}});
    // A foreign unit seen this turn by sighting 1. It is expected to arrive as "20|2|0|Borin
    // Horse|48|0|0|0|0|0|0|": key, kingdom, name and Number are kept, while race, troop type,
    // position, movement, orders and attachment are zeroed.
    m.Insert("Unit", {{"UnitKey", 20},
                      {"KingdomKey", 2},
                      {"RaceKey", 3},
                      {"Name", "Borin Horse"},
                      {"Number", 48},
                      {"TroopType", 2},
                      {"X", 3},
                      {"Y", 1},
                      {"Movement", 20},
                      {"Order1", 7},
                      {"AttachedTo", 0}});
    // This unit is seen only by sighting 4 of turn 7, so it must not appear in the copy at all.
    m.Insert("Unit", {{"UnitKey", 21}, {"KingdomKey", 2}, {"Name", "Seen Last Week"}, {"Number", 10}});
    m.Insert("Character", {{"CharacterKey", 5},
                           {"KingdomKey", 1},
                           {"RaceKey", 2},
                           {"Name", "Ealdred"},
                           {"Type", 2},
                           {"Mana", 70000},
                           {"Movement", 10},
                           {"X", 2},
                           {"Y", 1},
                           {"Order1", 100},
                           {"Condition1", 6},
                           {"Health", 1},
                           {"AttachedTo", 10}});
    // A foreign character seen this turn. Unlike the foreign unit, it is expected to keep RaceKey,
    // Type, Health and AttachedTo, giving "6|2|3|Brak|1|0|0|0|0|2|20|", while Mana, position and
    // orders arrive as 0.
    m.Insert("Character", {{"CharacterKey", 6},
                           {"KingdomKey", 2},
                           {"RaceKey", 3},
                           {"Name", "Brak"},
                           {"Type", 1},
                           {"Mana", 9},
                           {"X", 3},
                           {"Y", 1},
                           {"Health", 2},
                           {"AttachedTo", 20}});

    // Route rows of unit 10: row 1 was walked in turn 7, row 2 this turn with 6 movement left, and
    // row 3 is pending because it has no TurnNumber, so it reads 0. Row 4 belongs to the foreign
    // unit 20 and is expected nowhere in the copy.
    m.Insert("UnitOrder", {{"UnitOrderKey", 1}, {"UnitKey", 10}, {"X", 1}, {"Y", 1}, {"TurnNumber", 7}});
    m.Insert("UnitOrder", {{"UnitOrderKey", 2},
                           {"UnitKey", 10},
                           {"X", 2},
                           {"Y", 1},
                           {"Terrain", 3},
                           {"TurnNumber", 8},
                           {"MoveRemaining", 6}});
    m.Insert("UnitOrder", {{"UnitOrderKey", 3},
                           {"UnitKey", 10},
                           {"X", 3},
                           {"Y", 2},
                           {"Terrain", 4},
                           {"Order1", 9},
                           {"Order1Condition", 2}});
    m.Insert("UnitOrder", {{"UnitOrderKey", 4}, {"UnitKey", 20}, {"X", 0}, {"Y", 0}});
    // A pending step of the own character 5; the copy should end with exactly "5|3|1|5|0|" in
    // CharacterOrder.
    m.Insert("CharacterOrder",
             {{"CharacterOrderKey", 1}, {"CharacterKey", 5}, {"X", 3}, {"Y", 1}, {"Terrain", 5}});

    // The own kingdom's sightings of this turn, one for each TargetType 0, 1 and 2. They must
    // match in the copy when restricted to kingdom 1 and TurnNumber 8.
    m.Insert("Sighting", {{"SightingKey", 1},
                          {"KingdomKey", 1},
                          {"TargetType", 0},
                          {"TargetKey", 20},
                          {"X", 3},
                          {"Y", 1},
                          {"LastX", 3},
                          {"LastY", 2},
                          {"TurnNumber", 8},
                          {"Step", 4}});
    m.Insert("Sighting", {{"SightingKey", 2},
                          {"KingdomKey", 1},
                          {"TargetType", 1},
                          {"TargetKey", 6},
                          {"X", 3},
                          {"Y", 1},
                          {"TurnNumber", 8},
                          {"Step", 8}});
    m.Insert("Sighting", {{"SightingKey", 3},
                          {"KingdomKey", 1},
                          {"TargetType", 2},
                          {"TargetKey", 1},
                          {"X", 0},
                          {"Y", 2},
                          {"TurnNumber", 8},
                          {"Step", 1}});
    // Sighting 4 is from turn 7 and sighting 5 belongs to kingdom 2, so neither reaches kingdom
    // 1's copy.
    m.Insert(
        "Sighting",
        {{"SightingKey", 4}, {"KingdomKey", 1}, {"TargetType", 0}, {"TargetKey", 21}, {"TurnNumber", 7}});
    m.Insert(
        "Sighting",
        {{"SightingKey", 5}, {"KingdomKey", 2}, {"TargetType", 0}, {"TargetKey", 10}, {"TurnNumber", 8}});

    auto message = [&](int from, int to, int turn, const std::string& text) {
        m.Insert("Message",
                 {{"KingdomFromKey", from}, {"KingdomToKey", to}, {"TurnNumber", turn}, {"Message", text}});
    };
    // Of these nine messages the copy is expected to receive only four: the turn-8 news to all and
    // to Aldmark, and Borin's two turn-7 messages. Borin's own news, Aldmark's own two messages,
    // the turn-6 letter and the turn-7 news stay behind.
    message(0, 0, 8, "News for all");
    message(0, 1, 8, "News for Aldmark");
    message(0, 2, 8, "News for Borin");
    message(2, 1, 7, "A letter from Borin");
    message(2, 2, 7, "Borin proclaims");
    message(1, 2, 7, "Aldmark's own letter");
    message(1, 1, 7, "Aldmark proclaims");
    message(2, 1, 6, "An old letter");
    message(0, 0, 7, "Old news");

    // Only reports of this turn about kingdom 1's own troops are expected in the copy, namely unit
    // 10's and character 5's. Unit 20's report and the turn-7 report stay out.
    auto report = [&](int key, int type, int turn, const std::string& text) {
        m.Insert("Report", {{"TroopKey", key}, {"TroopType", type}, {"TurnNumber", turn}, {"Report", text}});
    };
    // The embedded CRLF must arrive byte for byte.
    report(10, 0, 8, "We marched.\r\nWe fought.");
    report(5, 1, 8, "I cast a spell.");
    report(20, 0, 8, "Borin's secret");
    report(10, 0, 7, "Last week");
}

// The player's copy before loading turn 8: still at turn 7, with the dead and the stale to be cleared.
void AddPlayerCopy(test::TempGame& p) {
    AddWorld(p, 7);
    // StandingOrder1 exists only in the copy, and the load must leave it at 4.
    p.Insert("Unit", {{"UnitKey", 10},
                      {"KingdomKey", 1},
                      {"Name", "First Foot"},
                      {"Number", 100},
                      {"Attack", 40},
                      {"StandingOrder1", 4}});
    // A unit with Number 0; after loading it is expected to be gone, together with its route row 3
    // and sighting 2.
    p.Insert("Unit", {{"UnitKey", 12}, {"KingdomKey", 1}, {"Name", "Fallen"}, {"Number", 0}});
    // Its Number of 50 is expected to become the master's 48.
    p.Insert("Unit", {{"UnitKey", 20}, {"KingdomKey", 2}, {"Name", "Borin Horse"}, {"Number", 50}});
    // StandingOrder2 of 9 exists only in the copy and must survive the load.
    p.Insert(
        "Character",
        {{"CharacterKey", 5}, {"KingdomKey", 1}, {"Name", "Ealdred"}, {"Type", 2}, {"StandingOrder2", 9}});
    // Character 7 has Health 4, yet the file does not bring it, so it is expected to be removed
    // along with CharacterOrder 1 and sighting 3.
    p.Insert("Character", {{"CharacterKey", 7}, {"KingdomKey", 2}, {"Name", "Slain"}, {"Health", 4}});
    // A step walked in turn 7, expected to stay as the first route row.
    p.Insert("UnitOrder", {{"UnitOrderKey", 1}, {"UnitKey", 10}, {"X", 1}, {"Y", 1}, {"TurnNumber", 7}});
    p.Insert("UnitOrder", {{"UnitOrderKey", 2}, {"UnitKey", 10}, {"X", 1}, {"Y", 2}});  // pending: replaced
    p.Insert("UnitOrder", {{"UnitOrderKey", 3}, {"UnitKey", 12}, {"X", 1}, {"Y", 2}, {"TurnNumber", 6}});
    p.Insert("CharacterOrder", {{"CharacterOrderKey", 1}, {"CharacterKey", 7}, {"TurnNumber", 5}});
    // The copy's sighting of unit 20 keeps its key 1 after loading, and the turn-8 sighting of the
    // master takes that row's place.
    p.Insert(
        "Sighting",
        {{"SightingKey", 1}, {"KingdomKey", 1}, {"TargetType", 0}, {"TargetKey", 20}, {"TurnNumber", 6}});
    p.Insert(
        "Sighting",
        {{"SightingKey", 2}, {"KingdomKey", 1}, {"TargetType", 0}, {"TargetKey", 12}, {"TurnNumber", 6}});
    p.Insert("Sighting",
             {{"SightingKey", 3}, {"KingdomKey", 1}, {"TargetType", 1}, {"TargetKey", 7}, {"TurnNumber", 6}});
    // Of the two TargetType 2 sightings, the one from turn 4 is expected to be cleared and the one
    // from turn 5 kept.
    p.Insert("Sighting",
             {{"SightingKey", 4}, {"KingdomKey", 1}, {"TargetType", 2}, {"TargetKey", 8}, {"TurnNumber", 4}});
    p.Insert("Sighting",
             {{"SightingKey", 5}, {"KingdomKey", 1}, {"TargetType", 2}, {"TargetKey", 9}, {"TurnNumber", 5}});
    // The single Influence row is expected to be cleared on a successful load and left in place
    // whenever loading fails.
    p.Insert("Influence", {{"InfluenceKey", 1}, {"KingdomKey", 1}, {"ZoneKey", 4}, {"Influence", 50}});
    p.SetLastKey(7, 3);
    p.SetLastKey(8, 1);
    p.SetLastKey(10, 5);
    // Kingdom 1 is the "own" kingdom of every expectation below.
    p.session().SetCurrentPlayerKey(1);
    p.session().SetCurrentKingdomKey(1);
}

// Opened in binary mode so the file holds exactly the given bytes, with no newline translation.
void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ResultsFileTest, RoundTripFromMasterToPlayerCopy) {
    test::TempGame master;
    test::TempGame player;
    AddMasterAfterTurn(master);
    AddPlayerCopy(player);
    {
        // The export writes into the current folder, so the path is switched to the master's
        // folder and restored when the block ends.
        test::ScopedCurrentPath inside(master.Folder());
        ASSERT_TRUE(ExportResultsFile(master.session(), 1));
    }
    EXPECT_TRUE(master.ui().messages.empty());
    // T008001U.IN is the name the export is expected to produce for turn 8; it is copied into the
    // player's folder for loading.
    fs::copy_file(master.Folder() / "T008001U.IN", player.Folder() / "T008001U.IN");
    {
        test::ScopedCurrentPath inside(player.Folder());
        // The copy is at turn 7, and the load finds the turn-8 file. On success that file is
        // renamed to T008001R.IN, which the next two checks confirm.
        EXPECT_EQ(LoadResultsFile(player.session(), 7), kResultsLoaded);
    }
    EXPECT_TRUE(player.ui().messages.empty());
    EXPECT_TRUE(fs::exists(player.Folder() / "T008001R.IN"));
    EXPECT_FALSE(fs::exists(player.Folder() / "T008001U.IN"));
    Db& m = master.db();
    Db& p = player.db();

    // The kingdom's own troops in full (standing orders stay the player's own).
    const char* own[] = {
        "SELECT UnitKey, KingdomKey, Name, Number, X, Y, Movement, Order1, Condition1, Order2, Condition2, "
        "AttachedTo FROM Unit WHERE KingdomKey = 1 ORDER BY UnitKey",
        "SELECT CharacterKey, KingdomKey, Name, Mana, X, Y, Movement, Order1, Condition1, Order2, "
        "Condition2, "
        "AttachedTo, Health FROM Character WHERE KingdomKey = 1 ORDER BY CharacterKey",
        "SELECT KingdomKey, Name, Throne, ThroneX, ThroneY, Gold, Power, Government, Military, Economy, "
        "Religion, "
        "Development FROM Kingdom WHERE KingdomKey = 1",
        "SELECT X, Y, KingdomKey, Terrain FROM Location WHERE X = 1 AND Y = 1",
        "SELECT TargetType, TargetKey, X, Y, LastX, LastY, TurnNumber, Step FROM Sighting WHERE KingdomKey = "
        "1 AND TurnNumber = 8 "
        "ORDER BY TargetType, TargetKey",
    };
    // Runs the same query on both databases, so each of the own rows must match the master field
    // by field.
    for (const char* sql : own)
        EXPECT_EQ(Dump(p, sql), Dump(m, sql)) << sql;
    EXPECT_EQ(p.Scalar("SELECT StandingOrder1 FROM Unit WHERE UnitKey = 10").AsInt(), 4);
    EXPECT_EQ(p.Scalar("SELECT StandingOrder2 FROM Character WHERE CharacterKey = 5").AsInt(), 9);

    // Foreign troops seen this turn: who they are, not where they are or what they do.
    EXPECT_EQ(Dump(p,
                   "SELECT UnitKey, KingdomKey, RaceKey, Name, Number, TroopType, X, Y, Movement, Order1, "
                   "AttachedTo FROM Unit WHERE KingdomKey <> 1 ORDER BY UnitKey"),
              (Lines{"20|2|0|Borin Horse|48|0|0|0|0|0|0|"}));
    EXPECT_EQ(
        Dump(p,
             "SELECT CharacterKey, KingdomKey, RaceKey, Name, Type, Mana, X, Y, Order1, Health, AttachedTo "
             "FROM Character WHERE KingdomKey <> 1 ORDER BY CharacterKey"),
        (Lines{"6|2|3|Brak|1|0|0|0|0|2|20|"}));

    // Routes: the pending steps and the steps walked this turn, beside the steps walked before.
    EXPECT_EQ(Dump(p,
                   "SELECT UnitKey, X, Y, Terrain, Order1, Order1Condition, MoveRemaining, TurnNumber FROM "
                   "UnitOrder ORDER BY UnitOrderKey"),
              (Lines{"10|1|1|0|0|0|0|7|", "10|2|1|3|0|0|6|8|", "10|3|2|4|9|2|0|0|"}));
    EXPECT_EQ(Dump(p, "SELECT CharacterKey, X, Y, Terrain, TurnNumber FROM CharacterOrder"),
              (Lines{"5|3|1|5|0|"}));

    // Every kingdom's public state; only the own treasury.
    EXPECT_EQ(Dump(p, "SELECT KingdomKey, Throne, Gold, Power FROM Kingdom ORDER BY KingdomKey"),
              (Lines{"1|Aldburg|512|30000|", "2|Borfast|0|7|", "3||0|0|"}));
    // Hex 0,0 was not marked Changed, so the copy keeps its Terrain of 0.
    EXPECT_EQ(Dump(p, "SELECT X, Y, Terrain FROM Location WHERE X = 0 AND Y = 0"), (Lines{"0|0|0|"}));

    EXPECT_EQ(Dump(p, "SELECT KingdomFromKey, KingdomToKey, TurnNumber, Message FROM Message ORDER BY rowid"),
              (Lines{"0|0|8|News for all|", "0|1|8|News for Aldmark|", "2|1|7|A letter from Borin|",
                     "2|2|7|Borin proclaims|"}));
    // Of the four messages loaded, two are expected to count as new.
    EXPECT_EQ(player.session().NewMessageCount(), 2);

    // The password arrives empty. Bob, who has no contact details in the master, shows empty
    // fields and a Refresh of 0.
    EXPECT_EQ(
        Dump(p,
             "SELECT PlayerKey, Name, Password, eMail, Address, Telephone, Refresh FROM Player ORDER BY 1"),
        (Lines{"1|Ann||ann@ald.example|1 Hill Road\r\nAldburg|555|1|", "2|Bob|||||0|"}));
    EXPECT_EQ(Dump(p, "SELECT TroopKey, TroopType, TurnNumber, Report FROM Report ORDER BY TroopType"),
              (Lines{"10|0|8|We marched.\r\nWe fought.|", "5|1|8|I cast a spell.|"}));
    EXPECT_EQ(Dump(p,
                   "SELECT ZoneKey, Name, KingdomKey, PopulationGood, PopulationEvil, InfluenceOwner, "
                   "InfluenceChallenger, MilitiaKey, UnitKey FROM Zone ORDER BY ZoneKey"),
              (Lines{"3|Westfold|1|1200|30|60|15|-5|10|", "4|Eastfold|-1|0|0|0|0|0|0|"}));

    // Cleared before loading: the dead with their routes and the sightings of them, beasts seen long ago,
    // the influence and development of the turn gone by.
    EXPECT_EQ(Dump(p, "SELECT UnitKey FROM Unit ORDER BY 1"), (Lines{"10|", "20|"}));
    EXPECT_EQ(Dump(p, "SELECT CharacterKey FROM Character ORDER BY 1"), (Lines{"5|", "6|"}));
    // Sightings 2, 3 and 4 are gone; 6 and 7 are the newly loaded ones, numbered after the copy's
    // highest key of 5.
    EXPECT_EQ(Dump(p, "SELECT SightingKey, TargetType, TargetKey FROM Sighting ORDER BY 1"),
              (Lines{"1|0|20|", "5|2|9|", "6|1|6|", "7|2|1|"}));
    EXPECT_EQ(p.Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 0);
}

TEST(ResultsFileTest, MissingFileAsksForTheNextTurn) {
    test::TempGame g;
    AddPlayerCopy(g);
    test::ScopedCurrentPath inside(g.Folder());
    // The UI answers Yes to the first question and No to the second.
    g.ui().answers = {Answer::Yes, Answer::No};
    // T008001U.IN is missing and Yes is answered, so the result asks for the next turn; called
    // with 9, the second load looks for T009001U.IN.
    EXPECT_EQ(LoadResultsFile(g.session(), 7), kResultsMissingNextTurn);
    EXPECT_EQ(LoadResultsFile(g.session(), 8), kResultsMissingStop);
    ASSERT_EQ(g.ui().messages.size(), 2u);
    EXPECT_EQ(g.ui().messages[0].text,
              "Could not find file T008001U.IN\r\n\r\nDo you want to load the next turn's file?");
    EXPECT_EQ(g.ui().messages[0].title, "Load Result File");
    EXPECT_EQ(g.ui().messages[0].icon, Icon::Question);
    EXPECT_EQ(g.ui().messages[0].buttons, Buttons::YesNo);
    // The second prompt differs only in the turn number, so the check stops at the first CR.
    EXPECT_EQ(g.ui().messages[1].text.substr(0, 32), "Could not find file T009001U.IN\r");
    // Nothing was cleared.
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 1);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Unit").AsInt(), 3);
}

// A failure of the database itself (here: a copy that can only be read) loads nothing and keeps the file.
TEST(ResultsFileTest, ACopyThatCannotBeWrittenLoadsNothing) {
    test::TempGame g;
    AddPlayerCopy(g);
    test::ScopedCurrentPath inside(g.Folder());
    // The file exists so that the failure can only come from the read-only database, not from a
    // missing file.
    WriteFile(g.Folder() / "T008001U.IN", {11});
    g.db().Close();
    g.db().OpenReadOnly("skar.dat");
    // The database failure gives the stop result, and the file stays in place to be tried again.
    EXPECT_EQ(LoadResultsFile(g.session(), 7), kResultsMissingStop);
    ASSERT_EQ(g.ui().messages.size(), 1u);
    EXPECT_EQ(
        g.ui().messages[0].text.rfind("The file T008001U.IN could not be loaded and nothing was changed.", 0),
        0u)
        << g.ui().messages[0].text;
    EXPECT_TRUE(fs::exists("T008001U.IN"));
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 1);
}

// Bytes that name no record are skipped one by one ("Oops") and the load goes on; the kingdom's own
// letters are not loaded again. A file cut short is not loaded at all and stays to be sent again.
TEST(ResultsFileTest, DamagedFilesAndTheKingdomsOwnMessages) {
    // Encodes one record of the given type with its results layout. Fields not named in the map
    // get an empty string if they are text and 0 otherwise.
    auto record = [](uint8_t type, const std::map<std::string, Value>& values) {
        Bytes out;
        EncodeRecord(
            *ResultsRecordLayout(type),
            [&](const FieldSpec& f) {
                auto it = values.find(f.column);
                if (it != values.end()) return it->second;
                return f.kind == FieldKind::VarText || f.kind == FieldKind::FixedText ? Value("") : Value(0);
            },
            "Test row", out);
        return out;
    };
    Bytes whole;
    // The stream holds Aldmark's own message, a message from Cragh to Aldmark, two stray bytes, a
    // hex record and a report, in that order.
    for (const Bytes& part :
         {record(results_record::kMessage, {{"KingdomFromKey", 1}, {"Message", "mine"}}),
          record(results_record::kMessage,
                 {{"KingdomFromKey", 3}, {"KingdomToKey", 1}, {"Message", "from Cragh"}}),
          Bytes{12, 13}, record(results_record::kHex, {{"X", 1}, {"Y", 1}, {"Terrain", 7}}),
          record(results_record::kReport, {{"TroopKey", 10}, {"Report", "long"}})})
        whole.insert(whole.end(), part.begin(), part.end());
    Bytes withEnd = whole;
    withEnd.push_back(results_record::kEnd);
    // Drops the last byte, so the final report record is incomplete.
    Bytes lastRecordCut(whole.begin(), whole.end() - 1);

    {
        SCOPED_TRACE("whole, with bytes that name no record");
        test::TempGame g;
        AddPlayerCopy(g);
        test::ScopedCurrentPath inside(g.Folder());
        WriteFile(g.Folder() / "T008001U.IN", withEnd);
        // With the end record present the load succeeds. Aldmark's own message is dropped, Cragh's
        // message gets TurnNumber 7, and each stray byte is counted once, giving "Oops (2 times)".
        EXPECT_EQ(LoadResultsFile(g.session(), 7), kResultsLoaded);
        EXPECT_EQ(Dump(g.db(), "SELECT KingdomFromKey, TurnNumber, Message FROM Message"),
                  (Lines{"3|7|from Cragh|"}));
        EXPECT_EQ(g.session().NewMessageCount(), 1);
        EXPECT_EQ(g.db().Scalar("SELECT Terrain FROM Location WHERE X = 1 AND Y = 1").AsInt(), 7);
        EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Report").AsInt(), 1);
        ASSERT_EQ(g.ui().messages.size(), 1u);
        EXPECT_EQ(g.ui().messages[0].text, "Oops (2 times)");
        EXPECT_TRUE(fs::exists("T008001R.IN"));
    }
    // Both a truncated last record and a missing end record count as cut short. Nothing is
    // applied, a critical message names the byte, and the U file is kept without being renamed.
    for (const Bytes& cut : {lastRecordCut, whole}) {
        SCOPED_TRACE(cut.size() == whole.size() ? "without its end record" : "its last record cut");
        test::TempGame g;
        AddPlayerCopy(g);
        test::ScopedCurrentPath inside(g.Folder());
        WriteFile(g.Folder() / "T008001U.IN", cut);
        EXPECT_EQ(LoadResultsFile(g.session(), 7), kResultsMissingStop);
        EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Message WHERE KingdomFromKey = 3").AsInt(), 0);
        EXPECT_NE(g.db().Scalar("SELECT Terrain FROM Location WHERE X = 1 AND Y = 1").AsInt(), 7);
        EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 1);
        EXPECT_EQ(g.session().NewMessageCount(), 0);
        ASSERT_EQ(g.ui().messages.size(), 1u);
        EXPECT_EQ(g.ui().messages[0].text.rfind("The file T008001U.IN is damaged at byte ", 0), 0u)
            << g.ui().messages[0].text;
        EXPECT_NE(g.ui().messages[0].text.find("was not loaded; nothing was changed"), std::string::npos);
        EXPECT_EQ(g.ui().messages[0].icon, Icon::Critical);
        EXPECT_TRUE(fs::exists("T008001U.IN"));
        EXPECT_FALSE(fs::exists("T008001R.IN"));
    }
}

// The game master allows five wounds: a hero with four is alive in the master and in the file. The copy
// forgets only the heroes the file no longer brings (slain the turn before, since removed by the master);
// one the file brings again keeps what only the copy holds (its standing orders, its trail), so that the
// next orders file does not wipe its standing orders in the master.
TEST(ResultsFileTest, AWoundedHeroTheFileBringsAgainIsKept) {
    test::TempGame master;
    test::TempGame player;
    AddMasterAfterTurn(master);
    AddPlayerCopy(player);
    // Health 4 is still alive, so both heroes are in the master and in the file.
    master.db().Exec("UPDATE Character SET Health = 4 WHERE CharacterKey IN (5, 6)");
    player.db().Exec("UPDATE Character SET Health = 4 WHERE CharacterKey = 5");
    player.Insert("Character", {{"CharacterKey", 6}, {"KingdomKey", 2}, {"Name", "Brak"}, {"Health", 4}});
    // A turn-6 trail row kept only by the copy; it must remain beside the newly loaded pending
    // step.
    player.Insert("CharacterOrder", {{"CharacterOrderKey", 2}, {"CharacterKey", 5}, {"TurnNumber", 6}});
    player.Insert(
        "Sighting",
        {{"SightingKey", 6}, {"KingdomKey", 1}, {"TargetType", 1}, {"TargetKey", 6}, {"TurnNumber", 7}});
    player.SetLastKey(8, 2);
    player.SetLastKey(10, 6);

    // Loads the built bytes directly, with no file on disk, and returns what the read found.
    TurnFileReadResult read = LoadResults(player.session(), 7, BuildResultsFile(master.session(), 1));
    EXPECT_FALSE(read.cutShort);
    EXPECT_EQ(read.failures, 0);
    Db& p = player.db();
    // Character 5 keeps StandingOrder2 9, and character 6 is updated from the file.
    EXPECT_EQ(Dump(p, "SELECT CharacterKey, Health, StandingOrder2 FROM Character ORDER BY 1"),
              (Lines{"5|4|9|", "6|4|0|"}));  // 7, slain the turn before, is gone
    EXPECT_EQ(Dump(p, "SELECT CharacterKey, TurnNumber FROM CharacterOrder ORDER BY CharacterOrderKey"),
              (Lines{"5|6|", "5|0|"}));
    EXPECT_EQ(Dump(p, "SELECT SightingKey, TargetKey, TurnNumber FROM Sighting WHERE TargetType = 1"),
              (Lines{"6|6|8|"}));
}

TEST(ResultsFileTest, WriterRefusesAKeyThatDoesNotFitAndLeavesNoFile) {
    test::TempGame g;
    AddMasterAfterTurn(g);
    // A MilitiaKey of 40000 is expected to be refused by the writer.
    g.db().Exec("UPDATE Zone SET MilitiaKey = 40000 WHERE ZoneKey = 4");
    test::ScopedCurrentPath inside(g.Folder());
    // The export fails and names the zone, the field and the value. It also leaves neither the
    // results file nor its .tmp file behind.
    EXPECT_FALSE(ExportResultsFile(g.session(), 1));
    ASSERT_EQ(g.ui().messages.size(), 1u);
    EXPECT_NE(g.ui().messages[0].text.find("Zone 4: MilitiaKey 40000"), std::string::npos)
        << g.ui().messages[0].text;
    EXPECT_FALSE(fs::exists("T008001U.IN"));
    EXPECT_FALSE(fs::exists("T008001U.IN.tmp"));
}

}  // namespace
}  // namespace skar
