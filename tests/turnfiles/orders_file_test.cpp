/*
 * Tests the orders file that passes between a player's copy and the master. WriteOrdersFile writes
 * the current player's orders to T<turn><player>U.OUT in the working directory, and
 * ImportOrdersFile, or ImportOrders on raw bytes, applies them to the master. The helpers build
 * small games, encode single records with layout defaults, join them into files, write them to
 * disk, and dump tables as '|'-joined lines so that whole tables can be compared across two
 * databases. The tests pin the round trip, the refusal of records outside the player's kingdom,
 * crafted routes, ticks and letters, duplicate, damaged, empty and oversized files, a read-only
 * game, and a writer key that does not fit. A successful import leaves the file under its R name
 * instead of its U name, while a refused or failed one leaves the U file in place.
 */
#include "core/turnfiles/orders_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/common/password.h"
#include "core/database/code_tables.h"
#include "core/database/keys.h"
#include "core/turnfiles/turn_file.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Two kingdoms as both the master and a player's copy hold them at turn 7: Aldmark (kingdom 1, player 1)
// and Borin (kingdom 2, player 2).
void AddTwoKingdoms(test::TempGame& g) {
    // Each kingdom owns one hex, units, a character and a zone. Only the Aldmark rows belong to
    // player 1, so Borin's rows show what player 1's files may not touch.
    g.AddGame(4, 3, 0, 7);
    g.SetHex(2, 1, {{"Terrain", 5}, {"KingdomKey", 1}});
    g.SetHex(3, 1, {{"KingdomKey", 2}});
    g.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Aldmark"}, {"Throne", "Aldburg"}});
    g.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Borin"}, {"Throne", "Borfast"}});
    g.Insert("Player", {{"PlayerKey", 1}, {"Name", "Ann"}, {"KingdomKey", 1}});
    g.Insert("Player", {{"PlayerKey", 2}, {"Name", "Bob"}, {"KingdomKey", 2}});
    g.Insert("Unit",
             {{"UnitKey", 10}, {"KingdomKey", 1}, {"Name", "First Foot"}, {"Number", 100}, {"TroopType", 1}});
    g.Insert("Unit",
             {{"UnitKey", 11}, {"KingdomKey", 1}, {"Name", "Second Foot"}, {"Number", 80}, {"TroopType", 1}});
    g.Insert("Unit",
             {{"UnitKey", 20}, {"KingdomKey", 2}, {"Name", "Borin Horse"}, {"Number", 50}, {"TroopType", 2}});
    g.Insert("Character", {{"CharacterKey", 5}, {"KingdomKey", 1}, {"Name", "Ealdred"}});
    g.Insert("Character", {{"CharacterKey", 6}, {"KingdomKey", 2}, {"Name", "Brak"}});
    g.Insert("Zone", {{"ZoneKey", 3}, {"Name", "Westfold"}, {"KingdomKey", 1}});
    g.Insert("Zone", {{"ZoneKey", 4}, {"Name", "Eastfold"}, {"KingdomKey", 2}});
    g.SetLastKey(4, 20);
}

// Encodes one orders record of the given type. Any column missing from values gets empty text or 0
// according to its field kind, so a test names only the columns it cares about.
Bytes Record(uint8_t type, const std::map<std::string, Value>& values) {
    Bytes out;
    EncodeRecord(
        *OrdersRecordLayout(type),
        [&](const FieldSpec& f) {
            auto it = values.find(f.column);
            if (it != values.end()) return it->second;
            bool text = f.kind == FieldKind::FixedText || f.kind == FieldKind::VarText;
            return text ? Value("") : Value(0);
        },
        "Test row", out);
    return out;
}

// Concatenates the parts in the given order into a single file image.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Writes the bytes unchanged in binary mode, replacing any file of that name.
void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The rows of a query as texts, for comparing a table across two databases.
std::vector<std::string> Dump(Db& db, const std::string& sql) {
    // Each value is followed by '|', so a row reads like '10|1|First Foot|' and an empty value
    // still keeps its place.
    std::vector<std::string> lines;
    for (const auto& row : db.Query(sql)) {
        std::string line;
        for (const auto& v : row.Values())
            line += v.AsText() + "|";
        lines.push_back(line);
    }
    return lines;
}

// The player's copy gives orders; the master reads them back into exactly those rows.
TEST(OrdersFileTest, RoundTripFromPlayerCopyToMaster) {
    test::TempGame player;
    test::TempGame master;
    AddTwoKingdoms(player);
    AddTwoKingdoms(master);

    // The player's orders.
    Db& p = player.db();
    // A unit name with bytes outside ASCII and a value in every order column, to check they arrive
    // unchanged. [Order] is bracketed because Order is an SQL keyword.
    p.Exec(
        "UPDATE Unit SET Name = 'First Foot of \xC3\x86lfheim', [Order] = 3, StandingOrder1 = 4, "
        "StandingCondition1 = 20, StandingOrder2 = 6, StandingCondition2 = -1, Order1 = 7, Condition1 = 30, "
        "Order2 = 8, Condition2 = 2 WHERE UnitKey = 10");
    p.Exec(
        "UPDATE Character SET Name = 'Ealdred the Bold', StandingOrder1 = 1, StandingCondition1 = 2, "
        "StandingOrder2 = 3, StandingCondition2 = 4, Order1 = 5, Condition1 = 6, Order2 = 7, Condition2 = 8 "
        "WHERE CharacterKey = 5");
    // Unit 10 stands at (0,1) with the route the master gave it last turn, its first step part paid for,
    // and two steps more; Ealdred at (2,2) goes one hex east.
    for (test::TempGame* g : {&player, &master}) {
        g->db().Exec("UPDATE Unit SET X = 0, Y = 1 WHERE UnitKey = 10");
        g->db().Exec("UPDATE Character SET X = 2, Y = 2 WHERE CharacterKey = 5");
    }
    // Rows 40 to 42 form the pending route (1,1), (2,1), (3,1). Row 39, walked at turn 6, never
    // reaches the master, whose own walked step stays instead.
    player.Insert("UnitOrder", {{"UnitOrderKey", 40},
                                {"UnitKey", 10},
                                {"X", 1},
                                {"Y", 1},
                                {"Terrain", 9},
                                {"Order1", 2},
                                {"Order1Condition", 11},
                                {"Order2", 3},
                                {"Order2Condition", 12},
                                {"MoveRemaining", 4}});
    player.Insert("UnitOrder", {{"UnitOrderKey", 41}, {"UnitKey", 10}, {"X", 2}, {"Y", 1}, {"Terrain", 5}});
    player.Insert("UnitOrder", {{"UnitOrderKey", 42}, {"UnitKey", 10}, {"X", 3}, {"Y", 1}, {"Terrain", 0}});
    player.Insert("UnitOrder",
                  {{"UnitOrderKey", 39}, {"UnitKey", 10}, {"X", 0}, {"Y", 0}, {"TurnNumber", 6}});
    player.Insert("CharacterOrder",
                  {{"CharacterOrderKey", 8}, {"CharacterKey", 5}, {"X", 3}, {"Y", 2}, {"Order1", 9}});
    p.Exec(
        "UPDATE Kingdom SET Name = 'Greater Aldmark', Throne = 'Aldburg Keep', Development = 5 "
        "WHERE KingdomKey = 1");
    player.Insert("KingdomEncounter", {{"KingdomKey", 1}, {"EncounteredKey", 2}, {"Response", 4}});
    player.Insert("KingdomEncounter", {{"KingdomKey", 1}, {"EncounteredKey", 3}, {"Response", 0}});
    std::string hash = HashPassword("Griffin");
    // The address carries a CR LF pair that must survive the trip.
    p.Exec(
        "UPDATE Player SET Name = 'Ann of Ald', Password = ?, eMail = 'ann@ald.example', "
        "Address = '1 Hill Road\r\nAldburg', Telephone = '555 123' WHERE PlayerKey = 1",
        hash);
    // Influence on Borin's zone 4 is the player's to spend, so it must arrive.
    player.Insert("Influence", {{"InfluenceKey", 1}, {"KingdomKey", 1}, {"ZoneKey", 4}, {"Influence", 250}});
    // A 34-character name, which the master keeps only as its first 30 characters.
    p.Exec("UPDATE Zone SET Name = 'The Western Fold of Aldmark Beyond' WHERE ZoneKey = 3");
    player.Insert("Message", {{"KingdomFromKey", 1},
                              {"KingdomToKey", 2},
                              {"TurnNumber", 7},
                              {"Message", "Yield, Borin.\r\nOr else."}});
    // A letter to the player's own kingdom travels like any other.
    player.Insert("Message",
                  {{"KingdomFromKey", 1}, {"KingdomToKey", 1}, {"TurnNumber", 7}, {"Message", "Hear ye"}});
    // A letter of turn 6 is not sent again.
    player.Insert("Message",
                  {{"KingdomFromKey", 1}, {"KingdomToKey", 2}, {"TurnNumber", 6}, {"Message", "old"}});

    // The master: other orders, the pending route it gave unit 10 (the first step is all the player's
    // copy knows of it), a walked route and Borin's route to keep; the hex at (2,1) has changed since the
    // player's copy learnt of it.
    master.SetHex(2, 1, {{"Terrain", 17}});
    // Row 5 matches the player's row 40 in place, terrain and ticks.
    master.Insert(
        "UnitOrder",
        {{"UnitOrderKey", 5}, {"UnitKey", 10}, {"X", 1}, {"Y", 1}, {"Terrain", 9}, {"MoveRemaining", 4}});
    master.Insert("UnitOrder", {{"UnitOrderKey", 6}, {"UnitKey", 10}, {"X", 3}, {"Y", 1}, {"TurnNumber", 6}});
    master.Insert("UnitOrder", {{"UnitOrderKey", 7}, {"UnitKey", 20}, {"X", 1}, {"Y", 1}});
    master.SetLastKey(7, 7);

    // The writer writes for the session's current player, so this selects player 1.
    player.session().SetCurrentPlayerKey(1);
    {
        test::ScopedCurrentPath inside(player.Folder());
        // The file is written into the working directory, so the player's folder is made current
        // first.
        ASSERT_TRUE(WriteOrdersFile(player.session()));
    }
    EXPECT_TRUE(player.ui().messages.empty());
    // The name carries turn 7 and player 1, and no .tmp file is left beside it.
    ASSERT_TRUE(fs::exists(player.Folder() / "T007001U.OUT"));
    EXPECT_FALSE(fs::exists(player.Folder() / "T007001U.OUT.tmp"));
    // The master reads the very same bytes from its own folder.
    fs::copy_file(player.Folder() / "T007001U.OUT", master.Folder() / "T007001U.OUT");

    {
        test::ScopedCurrentPath inside(master.Folder());
        ASSERT_TRUE(ImportOrdersFile(master.session(), 1));
    }
    EXPECT_TRUE(master.ui().messages.empty());
    // After the import the U name is gone and the file exists under its R name.
    EXPECT_FALSE(fs::exists(master.Folder() / "T007001U.OUT"));
    EXPECT_TRUE(fs::exists(master.Folder() / "T007001R.OUT"));

    Db& m = master.db();
    const char* same[] = {
        "SELECT UnitKey, Name, [Order], StandingOrder1, StandingCondition1, StandingOrder2, "
        "StandingCondition2, "
        "Order1, Condition1, Order2, Condition2, Number FROM Unit ORDER BY UnitKey",
        "SELECT CharacterKey, Name, StandingOrder1, StandingCondition1, StandingOrder2, StandingCondition2, "
        "Order1, "
        "Condition1, Order2, Condition2 FROM Character ORDER BY CharacterKey",
        "SELECT KingdomKey, Name, Throne, Development FROM Kingdom ORDER BY KingdomKey",
        "SELECT KingdomKey, EncounteredKey, Response FROM KingdomEncounter ORDER BY EncounteredKey",
        "SELECT PlayerKey, Name, Password, eMail, Address, Telephone FROM Player ORDER BY PlayerKey",
        "SELECT KingdomKey, ZoneKey, Influence FROM Influence",
        "SELECT CharacterKey, X, Y, Terrain, Order1, Order1Condition, Order2, Order2Condition, "
        "MoveRemaining, "
        "TurnNumber FROM CharacterOrder ORDER BY CharacterOrderKey",
    };
    // Each listed table must match the player's copy row for row.
    for (const char* sql : same)
        EXPECT_EQ(Dump(m, sql), Dump(p, sql)) << sql;

    // Unit 10's pending route as given, its first step with the ticks already spent on it, every step with
    // the master's terrain; its walked step stays, and so does Borin's route.
    EXPECT_EQ(
        Dump(m,
             "SELECT UnitKey, X, Y, Terrain, Order1, Order1Condition, Order2, Order2Condition, "
             "MoveRemaining, TurnNumber FROM UnitOrder ORDER BY UnitOrderKey"),
        (std::vector<std::string>{"10|3|1|0|0|0|0|0|0|6|", "20|1|1|0|0|0|0|0|0|0|", "10|1|1|9|2|11|3|12|4|0|",
                                  "10|2|1|17|0|0|0|0|0|0|", "10|3|1|0|0|0|0|0|0|0|"}));
    // The 34 characters are cut to 30.
    EXPECT_EQ(m.Scalar("SELECT Name FROM Zone WHERE ZoneKey = 3").AsText(), "The Western Fold of Aldmark Be");
    // Only the two letters of turn 7 arrive, with the CR LF inside the first one kept.
    EXPECT_EQ(Dump(m, "SELECT KingdomFromKey, KingdomToKey, TurnNumber, Message FROM Message"),
              (std::vector<std::string>{"1|2|7|Yield, Borin.\r\nOr else.|", "1|1|7|Hear ye|"}));
    // The password was hashed from "Griffin" on the copy, yet the master's stored value still
    // verifies with "griffin".
    EXPECT_TRUE(
        VerifyPassword(m.Scalar("SELECT Password FROM Player WHERE PlayerKey = 1").AsText(), "griffin"));
}

TEST(OrdersFileTest, AFileSpeaksOnlyForItsPlayerAndKingdom) {
    test::TempGame g;
    AddTwoKingdoms(g);
    // The last issued key of type 4 is raised to 25, so unit 25 counts as issued earlier and 26 as
    // not yet issued.
    g.SetLastKey(4, 25);
    std::string before = HashPassword("bob");
    g.db().Exec("UPDATE Player SET Password = ? WHERE PlayerKey = 2", before);
    // A place name on Borin's hex (3,1), which the file tries to rename.
    g.Insert("LocationName", {{"X", 3}, {"Y", 1}, {"Name", "Borin Ford"}});

    Bytes file = Join({
        Record(orders_record::kUnit, {{"UnitKey", 20}, {"Name", "Traitors"}, {"Order1", 11}}),
        Record(orders_record::kUnitRouteStep, {{"UnitKey", 20}, {"X", 0}, {"Y", 0}}),
        Record(orders_record::kCharacter, {{"CharacterKey", 6}, {"Name", "Fool"}}),
        Record(orders_record::kCharacterRouteStep, {{"CharacterKey", 6}, {"X", 0}, {"Y", 0}}),
        Record(orders_record::kKingdom, {{"KingdomKey", 2}, {"Name", "Conquered"}}),
        Record(orders_record::kPlayer,
               {{"PlayerKey", 2}, {"Name", "Mallory"}, {"Password", HashPassword("x")}}),
        Record(orders_record::kZoneName, {{"ZoneKey", 4}, {"Name", "Mine Now"}}),
        Record(orders_record::kPlaceName, {{"X", 3}, {"Y", 1}, {"Name", "Mallory Ford"}}),
        Record(orders_record::kInfluence, {{"ZoneKey", 4}, {"Influence", -5000}}),
        // A key the game has not issued yet would be taken from a unit raised later.
        Record(orders_record::kUnit, {{"UnitKey", 26}, {"Name", "Claim"}}),
        Record(orders_record::kUnit, {{"UnitKey", -3}, {"Name", "Marker"}}),
        // Allowed: the kingdom's own rows, and a unit key issued earlier that the master no longer has.
        Record(orders_record::kUnit, {{"UnitKey", 25}, {"Name", " Lost Patrol "}, {"Order1", 3}}),
        Record(orders_record::kPlaceName, {{"X", 2}, {"Y", 1}, {"Name", "Ald Crossing"}}),
        Record(orders_record::kZoneName, {{"ZoneKey", 3}, {"Name", "Westmarch"}}),
        Record(orders_record::kInfluence, {{"ZoneKey", 4}, {"Influence", 300}}),
        Record(orders_record::kMessage, {{"KingdomToKey", 2}, {"Message", "Greetings"}}),
        {11},
    });
    OrdersImportResult result = ImportOrders(g.session(), 1, file);
    // The first eleven records are refused: unit 20 and its step, character 6 and its step,
    // kingdom 2, player 2, zone 4, the place at (3,1), the negative influence, and units 26 and
    // -3. The five records after them apply.
    EXPECT_EQ(result.refused.Total(), 11);
    EXPECT_EQ(result.failures, 0);
    EXPECT_EQ(result.unknownTypes, 0);

    Db& db = g.db();
    // Unit 25 returns as a one-man unit of kingdom 1, with its name trimmed and with orders that
    // differ from the file's Order1 of 3. Borin's unit 20 keeps its name and orders.
    EXPECT_EQ(
        Dump(db,
             "SELECT UnitKey, KingdomKey, Name, [Order], Number, StandingOrder1, StandingOrder2, Order1, "
             "Order2 FROM Unit ORDER BY UnitKey"),
        (std::vector<std::string>{"10|1|First Foot|0|100|0|0|0|0|", "11|1|Second Foot|0|80|0|0|0|0|",
                                  "20|2|Borin Horse|0|50|0|0|0|0|", "25|1|Lost Patrol|0|1|11|10|11|10|"}));
    EXPECT_EQ(db.Scalar("SELECT Name FROM Character WHERE CharacterKey = 6").AsText(), "Brak");
    // Every route step in the file named Borin's troops, so no route row is created.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM UnitOrder").AsInt() +
                  db.Scalar("SELECT COUNT(*) FROM CharacterOrder").AsInt(),
              0);
    EXPECT_EQ(db.Scalar("SELECT Name FROM Kingdom WHERE KingdomKey = 2").AsText(), "Borin");
    EXPECT_EQ(db.Scalar("SELECT Name FROM Player WHERE PlayerKey = 2").AsText(), "Bob");
    EXPECT_EQ(db.Scalar("SELECT Password FROM Player WHERE PlayerKey = 2").AsText(), before);
    EXPECT_EQ(Dump(db, "SELECT ZoneKey, Name FROM Zone ORDER BY ZoneKey"),
              (std::vector<std::string>{"3|Westmarch|", "4|Eastfold|"}));
    // Aldmark's hex (2,1) gains a name, while Borin's place keeps its own.
    EXPECT_EQ(Dump(db, "SELECT X, Y, Name FROM LocationName ORDER BY X"),
              (std::vector<std::string>{"2|1|Ald Crossing|", "3|1|Borin Ford|"}));
    // Influence on another kingdom's zone is allowed; only the negative amount was refused.
    EXPECT_EQ(Dump(db, "SELECT KingdomKey, ZoneKey, Influence FROM Influence"),
              (std::vector<std::string>{"1|4|300|"}));
    EXPECT_EQ(
        Dump(db, "SELECT KingdomFromKey, KingdomToKey, TurnNumber, Message FROM Message ORDER BY rowid"),
        (std::vector<std::string>{
            "1|2|7|Greetings|",
            // The player hears of it in the kingdom's news of the coming turn, without a word on whose
            // rows the refused records named.
            "0|1|8|The game master refused 11 of the orders the kingdom sent: 10 named troops, places or "
            "details that are not the kingdom's; 1 spent influence below zero.|"}));

    // A player without a kingdom cannot add anything in a kingdom's name (kingdom 0 is the system), nor
    // take away the routes of troops that belong to no kingdom.
    g.db().Exec("UPDATE Player SET KingdomKey = 0 WHERE PlayerKey = 1");
    g.Insert("Unit",
             {{"UnitKey", 15}, {"KingdomKey", 0}, {"Name", "Stray Band"}, {"Number", 30}, {"TroopType", 1}});
    // These are routes of troops that belong to no kingdom, and an import by a player without a
    // kingdom must leave them in place.
    g.Insert("UnitOrder", {{"UnitOrderKey", 40}, {"UnitKey", 15}, {"X", 1}, {"Y", 0}});
    g.Insert("Character", {{"CharacterKey", 7}, {"KingdomKey", 0}, {"Name", "Hermit"}});
    g.Insert("CharacterOrder", {{"CharacterOrderKey", 41}, {"CharacterKey", 7}, {"X", 1}, {"Y", 0}});
    result = ImportOrders(g.session(), 1,
                          Join({Record(orders_record::kMessage, {{"Message", "News!"}}),
                                Record(orders_record::kReaction, {{"EncounteredKey", 2}}),
                                Record(orders_record::kInfluence, {{"ZoneKey", 4}, {"Influence", 1}})}));
    // The letter, the stance and the influence are all refused, so Message still holds only the
    // two earlier rows.
    EXPECT_EQ(result.refused.Total(), 3);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Message").AsInt(), 2);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM UnitOrder WHERE UnitKey = 15").AsInt(), 1);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM CharacterOrder WHERE CharacterKey = 7").AsInt(), 1);
}

// A small war for the tricks below, at turn 7 (as master): Aldmark's foot (unit 10) at (1,1) with the
// route the master gave it last turn, (2,1) over a mountain with 2 ticks already spent, then (3,1); its
// militia (unit 12) at (0,0); Borin's horse (unit 20) at (4,3). Unit keys up to 25 have been issued.
void AddSmallWar(test::TempGame& g) {
    // A plain map at turn 7, with mountains at (2,1) and (1,2).
    g.AddGame(6, 5, terrain::kPlain, 7);
    g.SetHex(2, 1, {{"Terrain", terrain::kMountain}, {"KingdomKey", 1}});
    g.SetHex(1, 2, {{"Terrain", terrain::kMountain}, {"KingdomKey", 1}});
    g.SetHex(4, 3, {{"KingdomKey", 2}});
    g.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Aldmark"}});
    g.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Borin"}});
    g.Insert("Player", {{"PlayerKey", 1}, {"Name", "Ann"}, {"KingdomKey", 1}});
    g.Insert("Player", {{"PlayerKey", 2}, {"Name", "Bob"}, {"KingdomKey", 2}});
    g.Insert("Unit",
             {{"UnitKey", 20}, {"KingdomKey", 2}, {"Number", 50}, {"TroopType", 2}, {"X", 4}, {"Y", 3}});
    g.Insert("Unit",
             {{"UnitKey", 12}, {"KingdomKey", 1}, {"Number", 300}, {"TroopType", 0}, {"X", 0}, {"Y", 0}});
    g.Insert("Unit",
             {{"UnitKey", 10}, {"KingdomKey", 1}, {"Number", 100}, {"TroopType", 1}, {"X", 1}, {"Y", 1}});
    // Row 6 is inserted before row 5. The route still runs in key order: 5 at (2,1), then 6 at
    // (3,1).
    g.Insert("UnitOrder",
             {{"UnitOrderKey", 6}, {"UnitKey", 10}, {"X", 3}, {"Y", 1}, {"Terrain", terrain::kPlain}});
    g.Insert("UnitOrder", {{"UnitOrderKey", 5},
                           {"UnitKey", 10},
                           {"X", 2},
                           {"Y", 1},
                           {"Terrain", terrain::kMountain},
                           {"MoveRemaining", 2}});
    // Units up to 25 count as issued, so unit 25 is a lost unit, and new route keys continue after
    // 6.
    g.SetLastKey(keytype::kUnit, 25);
    g.SetLastKey(keytype::kUnitOrder, 6);
}

// One route step for a unit, with terrain and ticks defaulting to 0.
Bytes Step(int unit, int x, int y, int terrain = 0, int ticks = 0) {
    return Record(orders_record::kUnitRouteStep,
                  {{"UnitKey", unit}, {"X", x}, {"Y", y}, {"Terrain", terrain}, {"MoveRemaining", ticks}});
}

Bytes Letter(int to, const std::string& text) {
    return Record(orders_record::kMessage, {{"KingdomToKey", to}, {"Message", text}});
}

// One orders file per trick a player with a hex editor might try: each has no effect beyond what an honest
// file could have, and every refused record is counted and told to the player.
TEST(OrdersFileTest, TricksHaveNoEffectBeyondAnHonestFile) {
    // Exactly kMaxLetterLength characters, the longest letter allowed.
    const std::string longest(kMaxLetterLength, 'x');
    // Each case starts from a new AddSmallWar game. routes lists kingdom 1's pending steps in key
    // order, and refused holds the count expected under each Refusal kind. The letters and ghost
    // fields stay empty unless a case fills them.
    struct Case {
        const char* trick;
        Bytes file;
        std::vector<std::string> routes;  // the kingdom's pending steps afterwards: unit|x|y|terrain|ticks
        std::map<Refusal, int> refused;
        std::vector<std::string> letters = {};  // the kingdom's letters afterwards: to|length
        std::string ghost = "";                 // unit 25 afterwards: Number|orders|standing orders
    };
    // In these rows the 6 is the master's mountain terrain, replacing any terrain the file gives.
    // Ticks above what the master counted become 0: the file's 32767 on (2,1) becomes 0, its 1 is
    // kept, and 5 on the file's own step (1,2) becomes 0. A far waypoint or a first step away from
    // (1,1) is refused together with every step after it.
    const Case cases[] = {
        {"the honest route: the master's two steps, the ticks spent, one step more",
         Join({Step(10, 2, 1, terrain::kMountain, 2), Step(10, 3, 1), Step(10, 4, 1)}),
         {"10|2|1|6|2|", "10|3|1|0|0|", "10|4|1|0|0|"},
         {}},
        {"a waypoint far from the previous one ends the route there",
         Join({Step(10, 2, 1, terrain::kMountain, 2), Step(10, 5, 4), Step(10, 5, 3), Step(10, 3, 1)}),
         {"10|2|1|6|2|"},
         {{Refusal::RouteStep, 3}}},
        {"a first step away from the troop",
         Join({Step(10, 4, 3), Step(10, 4, 2)}),
         {},
         {{Refusal::RouteStep, 2}}},
        {"a mountain marked as scrub: the terrain is the master's, on its own step and on a new one",
         Join({Step(10, 1, 2, terrain::kScrub)}),
         {"10|1|2|6|0|"},
         {}},
        {"ticks the master never counted",
         Join({Step(10, 2, 1, terrain::kScrub, 32767)}),
         {"10|2|1|6|0|"},
         {}},
        {"fewer ticks than the master counted are kept", Join({Step(10, 2, 1, 0, 1)}), {"10|2|1|6|1|"}, {}},
        {"ticks on a step of the file's own", Join({Step(10, 1, 2, 0, 5)}), {"10|1|2|6|0|"}, {}},
        {"a route for militia", Join({Step(12, 0, 1), Step(12, 1, 1)}), {}, {{Refusal::RouteStep, 2}}},
        {"a unit brought back from the dead, then given orders",
         Join({Record(orders_record::kUnit, {{"UnitKey", 25}, {"Name", "Ghost"}}),
               Record(orders_record::kUnit, {{"UnitKey", 25},
                                             {"Name", "Ghost"},
                                             {"Order1", 3},
                                             {"Order2", 0},
                                             {"StandingOrder1", 0},
                                             {"StandingOrder2", 0}}),
               Step(25, 0, 0)}),
         {},
         {{Refusal::Disbanding, 2}},
         {},
         "1|11|10|11|10|"},
        {"letters: one per addressee, the last kept; none to nobody; none too long",
         Join({Letter(2, "Yield."), Letter(2, longest), Letter(2, longest + "x"), Letter(1, "Hear ye"),
               Letter(99, "To nobody"), Letter(0, "To everyone")}),
         {},
         {{Refusal::Letter, 3}},
         {"1|7|", "2|8000|"}},
        {"a blank letter takes the earlier one back",
         Join({Letter(2, "Yield."), Letter(2, "   ")}),
         {},
         {},
         {}},
    };
    for (const auto& c : cases) {
        test::TempGame g;
        AddSmallWar(g);
        // In the letter case three of the six letters are refused: the one over the limit, the one
        // to kingdom 99 and the one to kingdom 0. Of the letters to Borin the last one accepted is
        // kept, so '1|7|' and '2|8000|' remain.
        OrdersImportResult result = ImportOrders(g.session(), 1, c.file);
        Db& db = g.db();
        EXPECT_EQ(result.failures, 0) << c.trick << ": " << result.firstFailure;
        // Only pending steps (TurnNumber 0) of kingdom 1's units are compared, in key order.
        EXPECT_EQ(
            Dump(db,
                 "SELECT o.UnitKey, o.X, o.Y, o.Terrain, o.MoveRemaining FROM UnitOrder o, Unit u WHERE "
                 "u.UnitKey = o.UnitKey AND u.KingdomKey = 1 AND o.TurnNumber = 0 ORDER BY o.UnitOrderKey"),
            c.routes)
            << c.trick;
        // Every Refusal kind is checked, so a record refused for a different reason also fails the
        // case.
        for (size_t why = 0; why < kRefusalKinds; ++why) {
            auto it = c.refused.find(static_cast<Refusal>(why));
            EXPECT_EQ(result.refused.counts[why], it == c.refused.end() ? 0 : it->second) << c.trick;
        }
        EXPECT_EQ(Dump(db,
                       "SELECT KingdomToKey, LENGTH(Message) FROM Message WHERE KingdomFromKey = 1 ORDER BY "
                       "KingdomToKey"),
                  c.letters)
            << c.trick;
        auto ghost = Dump(
            db, "SELECT Number, Order1, Order2, StandingOrder1, StandingOrder2 FROM Unit WHERE UnitKey = 25");
        // Cases other than the ghost expect no row for unit 25.
        EXPECT_EQ(ghost.empty() ? "" : ghost.front(), c.ghost) << c.trick;
        // The player is told in the kingdom's news of the coming turn how many orders were refused.
        std::string news =
            db.Scalar(
                  "SELECT Message FROM Message WHERE KingdomFromKey = 0 AND KingdomToKey = 1 AND TurnNumber = 8")
                .AsText();
        // News is written for turn 8 only when something was refused.
        if (result.refused.Total() == 0)
            EXPECT_EQ(news, "") << c.trick;
        else
            EXPECT_EQ(
                news.rfind("The game master refused " + std::to_string(result.refused.Total()) + " of", 0),
                0u)
                << c.trick << ": " << news;
    }
}

// A file imported before is known by its bytes, under its own name or any other, and never applied again.
TEST(OrdersFileTest, AFileIsNeverImportedTwice) {
    test::TempGame g;
    AddTwoKingdoms(g);
    test::ScopedCurrentPath inside(g.Folder());
    // A route step, an influence and a letter, each of which would add a row if the file were
    // applied a second time.
    Bytes file = Join({Record(orders_record::kUnitRouteStep, {{"UnitKey", 10}, {"X", 0}, {"Y", 0}}),
                       Record(orders_record::kInfluence, {{"ZoneKey", 3}, {"Influence", 10}}),
                       Record(orders_record::kMessage, {{"KingdomToKey", 2}, {"Message", "Hi"}}),
                       {11}});
    WriteFile(g.Folder() / "T007001U.OUT", file);
    ASSERT_TRUE(ImportOrdersFile(g.session(), 1));
    EXPECT_TRUE(fs::exists("T007001R.OUT"));

    // The same bytes, first under this turn's name and then under turn 8's name once the game is
    // at turn 8, are recognised both times.
    for (const char* copy : {"T007001U.OUT", "T008001U.OUT"}) {
        WriteFile(g.Folder() / copy, file);
        if (std::string(copy) == "T008001U.OUT") g.db().Exec("UPDATE Game SET Turn = 8");
        g.ui().messages.clear();
        EXPECT_FALSE(ImportOrdersFile(g.session(), 1)) << copy;
        ASSERT_EQ(g.ui().messages.size(), 1u) << copy;
        EXPECT_EQ(g.ui().messages[0].text, "The file " + std::string(copy) +
                                               " was imported before, at turn 7. It was not applied again.");
        // A refused duplicate stays on disk.
        EXPECT_TRUE(fs::exists(copy)) << copy;
    }
    // One row each, from the first import only.
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM UnitOrder").AsInt(), 1);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 1);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Message").AsInt(), 1);
}

// Damaged files: each message once, with how often it happened; the rest of the file still counts.
TEST(OrdersFileTest, DamagedFilesAreReadAsFarAsTheyGo) {
    test::TempGame g;
    AddTwoKingdoms(g);
    test::ScopedCurrentPath inside(g.Folder());

    Bytes unit = Record(orders_record::kUnit, {{"UnitKey", 10}, {"Name", "Renamed"}});
    // Bytes 200, 201, 202 and 77 name no record, four in all, which are reported once as "Oops (4
    // times)". The unit record between them still applies.
    Bytes file = Join({{200, 201, 202}, unit, {77}, Record(orders_record::kMessage, {{"Message", "cut"}})});
    file.resize(file.size() - 2);  // the message's text runs past the end
    WriteFile(g.Folder() / "T007001U.OUT", file);
    ASSERT_TRUE(ImportOrdersFile(g.session(), 1));

    ASSERT_EQ(g.ui().messages.size(), 2u);
    EXPECT_EQ(g.ui().messages[0].text, "Oops (4 times)");
    EXPECT_EQ(g.ui().messages[0].buttons, Buttons::Ok);
    // The cut message produces a second message, distinct from the first, shown as information.
    EXPECT_EQ(g.ui().messages[1].text.rfind("Import error occured. Continuing...\r\n", 0), 0u)
        << g.ui().messages[1].text;
    EXPECT_EQ(g.ui().messages[1].icon, Icon::Information);
    EXPECT_EQ(g.db().Scalar("SELECT Name FROM Unit WHERE UnitKey = 10").AsText(), "Renamed");
    // The cut message is not inserted, yet the file still counts as read.
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Message").AsInt(), 0);
    EXPECT_TRUE(fs::exists("T007001R.OUT"));

    // One unknown byte: the message exactly as the game shows it.
    g.ui().messages.clear();
    // A single unknown byte gives the message without a count.
    WriteFile(g.Folder() / "T007001U.OUT", Join({{250}, unit, {11}}));
    ASSERT_TRUE(ImportOrdersFile(g.session(), 1));
    ASSERT_EQ(g.ui().messages.size(), 1u);
    EXPECT_EQ(g.ui().messages[0].text, "Oops");

    // An empty file is read (nothing in it) and marked as read.
    g.ui().messages.clear();
    WriteFile(g.Folder() / "T007001U.OUT", {});
    EXPECT_TRUE(ImportOrdersFile(g.session(), 1));
    EXPECT_TRUE(g.ui().messages.empty());
    EXPECT_FALSE(fs::exists("T007001U.OUT"));
}

// A failure of the database itself (here: a game that can only be read) imports nothing and keeps the file.
TEST(OrdersFileTest, AGameThatCannotBeWrittenImportsNothing) {
    test::TempGame g;
    AddTwoKingdoms(g);
    test::ScopedCurrentPath inside(g.Folder());
    WriteFile(g.Folder() / "T007001U.OUT",
              Join({Record(orders_record::kInfluence, {{"ZoneKey", 3}, {"Influence", 10}}), {11}}));
    // Reopened read-only, relative to the working directory (the game's folder), so every write
    // the import tries fails.
    g.db().Close();
    g.db().OpenReadOnly("skar.dat");
    EXPECT_FALSE(ImportOrdersFile(g.session(), 1));
    ASSERT_EQ(g.ui().messages.size(), 1u);
    EXPECT_EQ(g.ui().messages[0].text.rfind(
                  "The orders file of player 1 could not be imported and nothing was changed.", 0),
              0u)
        << g.ui().messages[0].text;
    // Nothing changed, and the file stays on disk.
    EXPECT_TRUE(fs::exists("T007001U.OUT"));
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 0);
}

TEST(OrdersFileTest, MissingOrOversizedFile) {
    test::TempGame g;
    AddTwoKingdoms(g);
    // A route row, used to show that a failed import leaves the table unchanged.
    g.Insert("UnitOrder", {{"UnitOrderKey", 1}, {"UnitKey", 10}});
    test::ScopedCurrentPath inside(g.Folder());
    EXPECT_FALSE(ImportOrdersFile(g.session(), 1));
    ASSERT_EQ(g.ui().messages.size(), 1u);
    EXPECT_EQ(g.ui().messages[0].text, "Could not find file T007001U.OUT");
    EXPECT_EQ(g.ui().messages[0].icon, Icon::Information);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM UnitOrder").AsInt(), 1);  // nothing changed

    // In batch mode a missing file produces no message, so the count stays at 1.
    g.session().SetBatchMode(true);
    EXPECT_FALSE(ImportOrdersFile(g.session(), 2));
    EXPECT_EQ(g.ui().messages.size(), 1u);

    // A file far larger than any game writes is refused unread, and left where it is.
    WriteFile(g.Folder() / "T007001U.OUT", {});
    // One byte over kMaxTurnFileSize.
    fs::resize_file(g.Folder() / "T007001U.OUT", kMaxTurnFileSize + 1);
    EXPECT_FALSE(ImportOrdersFile(g.session(), 1));
    ASSERT_EQ(g.ui().messages.size(), 2u);
    EXPECT_EQ(g.ui().messages[1].text,
              "The file T007001U.OUT is too large to be an orders file. It was not imported.");
    EXPECT_TRUE(fs::exists("T007001U.OUT"));
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM UnitOrder").AsInt(), 1);
}

TEST(OrdersFileTest, WriterRefusesAKeyThatDoesNotFitAndLeavesNoFile) {
    test::TempGame g;
    AddTwoKingdoms(g);
    // A route row for unit 10 and a unit of the same kingdom with key 40000.
    g.Insert("UnitOrder", {{"UnitOrderKey", 9}, {"UnitKey", 10}, {"X", 1}, {"Y", 1}});
    g.Insert("Unit", {{"UnitKey", 40000}, {"KingdomKey", 1}, {"Name", "Late Levy"}});
    g.session().SetCurrentPlayerKey(1);
    test::ScopedCurrentPath inside(g.Folder());
    WriteFile(g.Folder() / "T007001U.OUT", {1, 2, 3});  // an earlier save of this turn

    // The write fails on that key, and afterwards neither the earlier file of this turn nor a .tmp
    // file remains.
    EXPECT_FALSE(WriteOrdersFile(g.session()));
    ASSERT_EQ(g.ui().messages.size(), 1u);
    EXPECT_NE(g.ui().messages[0].text.find("Unit 40000"), std::string::npos) << g.ui().messages[0].text;
    EXPECT_EQ(g.ui().messages[0].icon, Icon::Critical);
    EXPECT_FALSE(fs::exists("T007001U.OUT"));
    EXPECT_FALSE(fs::exists("T007001U.OUT.tmp"));
}

}  // namespace
}  // namespace skar
