#include "core/turnfiles/orders_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/common/password.h"
#include "core/turnfiles/turn_file.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Two kingdoms as both the master and a player's copy hold them at turn 7: Aldmark (kingdom 1, player 1)
// and Borin (kingdom 2, player 2).
void AddTwoKingdoms(test::TempGame& g) {
    g.AddGame(4, 3, 0, 7);
    g.SetHex(2, 1, {{"Terrain", 5}, {"KingdomKey", 1}});
    g.SetHex(3, 1, {{"KingdomKey", 2}});
    g.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Aldmark"}, {"Throne", "Aldburg"}});
    g.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Borin"}, {"Throne", "Borfast"}});
    g.Insert("Player", {{"PlayerKey", 1}, {"Name", "Ann"}, {"KingdomKey", 1}});
    g.Insert("Player", {{"PlayerKey", 2}, {"Name", "Bob"}, {"KingdomKey", 2}});
    g.Insert("Unit", {{"UnitKey", 10}, {"KingdomKey", 1}, {"Name", "First Foot"}, {"Number", 100}});
    g.Insert("Unit", {{"UnitKey", 11}, {"KingdomKey", 1}, {"Name", "Second Foot"}, {"Number", 80}});
    g.Insert("Unit", {{"UnitKey", 20}, {"KingdomKey", 2}, {"Name", "Borin Horse"}, {"Number", 50}});
    g.Insert("Character", {{"CharacterKey", 5}, {"KingdomKey", 1}, {"Name", "Ealdred"}});
    g.Insert("Character", {{"CharacterKey", 6}, {"KingdomKey", 2}, {"Name", "Brak"}});
    g.Insert("Zone", {{"ZoneKey", 3}, {"Name", "Westfold"}, {"KingdomKey", 1}});
    g.Insert("Zone", {{"ZoneKey", 4}, {"Name", "Eastfold"}, {"KingdomKey", 2}});
    g.SetLastKey(4, 20);
}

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

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The rows of a query as texts, for comparing a table across two databases.
std::vector<std::string> Dump(Db& db, const std::string& sql) {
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
    p.Exec(
        "UPDATE Unit SET Name = 'First Foot of \xC3\x86lfheim', [Order] = 3, StandingOrder1 = 4, "
        "StandingCondition1 = 20, StandingOrder2 = 6, StandingCondition2 = -1, Order1 = 7, Condition1 = 30, "
        "Order2 = 8, Condition2 = 2 WHERE UnitKey = 10");
    p.Exec(
        "UPDATE Character SET Name = 'Ealdred the Bold', StandingOrder1 = 1, StandingCondition1 = 2, "
        "StandingOrder2 = 3, StandingCondition2 = 4, Order1 = 5, Condition1 = 6, Order2 = 7, Condition2 = 8 "
        "WHERE CharacterKey = 5");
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
    player.Insert("UnitOrder", {{"UnitOrderKey", 41}, {"UnitKey", 10}, {"X", 2}, {"Y", 1}, {"Terrain", 0}});
    player.Insert("UnitOrder", {{"UnitOrderKey", 42}, {"UnitKey", 10}, {"X", 9}, {"Y", 9}, {"Terrain", 0}});
    player.Insert("UnitOrder",
                  {{"UnitOrderKey", 39}, {"UnitKey", 10}, {"X", 0}, {"Y", 0}, {"TurnNumber", 6}});
    player.Insert("CharacterOrder", {{"CharacterOrderKey", 8},
                                     {"CharacterKey", 5},
                                     {"X", 3},
                                     {"Y", 2},
                                     {"Terrain", 14},
                                     {"Order1", 9},
                                     {"MoveRemaining", 2}});
    p.Exec(
        "UPDATE Kingdom SET Name = 'Greater Aldmark', Throne = 'Aldburg Keep', Development = 5 "
        "WHERE KingdomKey = 1");
    player.Insert("KingdomEncounter", {{"KingdomKey", 1}, {"EncounteredKey", 2}, {"Response", 4}});
    player.Insert("KingdomEncounter", {{"KingdomKey", 1}, {"EncounteredKey", 3}, {"Response", 0}});
    std::string hash = HashPassword("Griffin");
    p.Exec(
        "UPDATE Player SET Name = 'Ann of Ald', Password = ?, eMail = 'ann@ald.example', "
        "Address = '1 Hill Road\r\nAldburg', Telephone = '555 123' WHERE PlayerKey = 1",
        hash);
    player.Insert("Influence", {{"InfluenceKey", 1}, {"KingdomKey", 1}, {"ZoneKey", 4}, {"Influence", 250}});
    p.Exec("UPDATE Zone SET Name = 'The Western Fold of Aldmark Beyond' WHERE ZoneKey = 3");
    player.Insert("Message", {{"KingdomFromKey", 1},
                              {"KingdomToKey", 2},
                              {"TurnNumber", 7},
                              {"Message", "Yield, Borin.\r\nOr else."}});
    player.Insert("Message",
                  {{"KingdomFromKey", 1}, {"KingdomToKey", 1}, {"TurnNumber", 7}, {"Message", "Hear ye"}});
    player.Insert("Message",
                  {{"KingdomFromKey", 1}, {"KingdomToKey", 2}, {"TurnNumber", 6}, {"Message", "old"}});

    // The master: other orders, a pending route to be replaced, a walked route and Borin's route to keep.
    master.SetHex(2, 1, {{"Terrain", 17}});
    master.Insert("UnitOrder", {{"UnitOrderKey", 5}, {"UnitKey", 10}, {"X", 3}, {"Y", 0}});
    master.Insert("UnitOrder", {{"UnitOrderKey", 6}, {"UnitKey", 10}, {"X", 3}, {"Y", 1}, {"TurnNumber", 6}});
    master.Insert("UnitOrder", {{"UnitOrderKey", 7}, {"UnitKey", 20}, {"X", 1}, {"Y", 1}});
    master.SetLastKey(7, 7);

    player.session().SetCurrentPlayerKey(1);
    {
        test::ScopedCurrentPath inside(player.Folder());
        ASSERT_TRUE(WriteOrdersFile(player.session()));
    }
    EXPECT_TRUE(player.ui().messages.empty());
    ASSERT_TRUE(fs::exists(player.Folder() / "T007001U.OUT"));
    EXPECT_FALSE(fs::exists(player.Folder() / "T007001U.OUT.tmp"));
    fs::copy_file(player.Folder() / "T007001U.OUT", master.Folder() / "T007001U.OUT");

    {
        test::ScopedCurrentPath inside(master.Folder());
        ASSERT_TRUE(ImportOrdersFile(master.session(), 1));
    }
    EXPECT_TRUE(master.ui().messages.empty());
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
    for (const char* sql : same)
        EXPECT_EQ(Dump(m, sql), Dump(p, sql)) << sql;

    // Unit 10's pending route as given, with the master's terrain for steps given without one (Chasm off
    // the map); its walked step stays, and so does Borin's route.
    EXPECT_EQ(
        Dump(m,
             "SELECT UnitKey, X, Y, Terrain, Order1, Order1Condition, Order2, Order2Condition, "
             "MoveRemaining, TurnNumber FROM UnitOrder ORDER BY UnitOrderKey"),
        (std::vector<std::string>{"10|3|1|0|0|0|0|0|0|6|", "20|1|1|0|0|0|0|0|0|0|", "10|1|1|9|2|11|3|12|4|0|",
                                  "10|2|1|17|0|0|0|0|0|0|", "10|9|9|23|0|0|0|0|0|0|"}));
    EXPECT_EQ(m.Scalar("SELECT Name FROM Zone WHERE ZoneKey = 3").AsText(), "The Western Fold of Aldmark Be");
    EXPECT_EQ(Dump(m, "SELECT KingdomFromKey, KingdomToKey, TurnNumber, Message FROM Message"),
              (std::vector<std::string>{"1|2|7|Yield, Borin.\r\nOr else.|", "1|1|7|Hear ye|"}));
    EXPECT_TRUE(
        VerifyPassword(m.Scalar("SELECT Password FROM Player WHERE PlayerKey = 1").AsText(), "griffin"));
}

TEST(OrdersFileTest, AFileSpeaksOnlyForItsPlayerAndKingdom) {
    test::TempGame g;
    AddTwoKingdoms(g);
    g.SetLastKey(4, 25);
    std::string before = HashPassword("bob");
    g.db().Exec("UPDATE Player SET Password = ? WHERE PlayerKey = 2", before);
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
    EXPECT_EQ(result.refused.Total(), 11);
    EXPECT_EQ(result.failures, 0);
    EXPECT_EQ(result.unknownTypes, 0);

    Db& db = g.db();
    EXPECT_EQ(
        Dump(db,
             "SELECT UnitKey, KingdomKey, Name, [Order], Number, StandingOrder1, StandingOrder2, Order1, "
             "Order2 FROM Unit ORDER BY UnitKey"),
        (std::vector<std::string>{"10|1|First Foot|0|100|0|0|0|0|", "11|1|Second Foot|0|80|0|0|0|0|",
                                  "20|2|Borin Horse|0|50|0|0|0|0|", "25|1|Lost Patrol|0|1|11|10|11|10|"}));
    EXPECT_EQ(db.Scalar("SELECT Name FROM Character WHERE CharacterKey = 6").AsText(), "Brak");
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM UnitOrder").AsInt() +
                  db.Scalar("SELECT COUNT(*) FROM CharacterOrder").AsInt(),
              0);
    EXPECT_EQ(db.Scalar("SELECT Name FROM Kingdom WHERE KingdomKey = 2").AsText(), "Borin");
    EXPECT_EQ(db.Scalar("SELECT Name FROM Player WHERE PlayerKey = 2").AsText(), "Bob");
    EXPECT_EQ(db.Scalar("SELECT Password FROM Player WHERE PlayerKey = 2").AsText(), before);
    EXPECT_EQ(Dump(db, "SELECT ZoneKey, Name FROM Zone ORDER BY ZoneKey"),
              (std::vector<std::string>{"3|Westmarch|", "4|Eastfold|"}));
    EXPECT_EQ(Dump(db, "SELECT X, Y, Name FROM LocationName ORDER BY X"),
              (std::vector<std::string>{"2|1|Ald Crossing|", "3|1|Borin Ford|"}));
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

    // A player without a kingdom cannot add anything in a kingdom's name (kingdom 0 is the system).
    g.db().Exec("UPDATE Player SET KingdomKey = 0 WHERE PlayerKey = 1");
    result = ImportOrders(g.session(), 1,
                          Join({Record(orders_record::kMessage, {{"Message", "News!"}}),
                                Record(orders_record::kReaction, {{"EncounteredKey", 2}}),
                                Record(orders_record::kInfluence, {{"ZoneKey", 4}, {"Influence", 1}})}));
    EXPECT_EQ(result.refused.Total(), 3);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Message").AsInt(), 2);
}

TEST(OrdersFileTest, ImportOfAFileTwiceReplacesRoutesButAddsInfluenceAndMessagesAgain) {
    test::TempGame g;
    AddTwoKingdoms(g);
    Bytes file = Join({Record(orders_record::kUnitRouteStep, {{"UnitKey", 10}, {"X", 1}, {"Y", 1}}),
                       Record(orders_record::kInfluence, {{"ZoneKey", 3}, {"Influence", 10}}),
                       Record(orders_record::kMessage, {{"KingdomToKey", 2}, {"Message", "Hi"}})});
    ImportOrders(g.session(), 1, file);
    ImportOrders(g.session(), 1, file);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM UnitOrder").AsInt(), 1);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Influence").AsInt(), 2);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Message").AsInt(), 2);
}

// Damaged files: each message once, with how often it happened; the rest of the file still counts.
TEST(OrdersFileTest, DamagedFilesAreReadAsFarAsTheyGo) {
    test::TempGame g;
    AddTwoKingdoms(g);
    test::ScopedCurrentPath inside(g.Folder());

    Bytes unit = Record(orders_record::kUnit, {{"UnitKey", 10}, {"Name", "Renamed"}});
    Bytes file = Join({{200, 201, 202}, unit, {77}, Record(orders_record::kMessage, {{"Message", "cut"}})});
    file.resize(file.size() - 2);  // the message's text runs past the end
    WriteFile(g.Folder() / "T007001U.OUT", file);
    ASSERT_TRUE(ImportOrdersFile(g.session(), 1));

    ASSERT_EQ(g.ui().messages.size(), 2u);
    EXPECT_EQ(g.ui().messages[0].text, "Oops (4 times)");
    EXPECT_EQ(g.ui().messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(g.ui().messages[1].text.rfind("Import error occured. Continuing...\r\n", 0), 0u)
        << g.ui().messages[1].text;
    EXPECT_EQ(g.ui().messages[1].icon, Icon::Information);
    EXPECT_EQ(g.db().Scalar("SELECT Name FROM Unit WHERE UnitKey = 10").AsText(), "Renamed");
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM Message").AsInt(), 0);
    EXPECT_TRUE(fs::exists("T007001R.OUT"));

    // One unknown byte: the message exactly as the game shows it.
    g.ui().messages.clear();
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

TEST(OrdersFileTest, MissingOrOversizedFile) {
    test::TempGame g;
    AddTwoKingdoms(g);
    g.Insert("UnitOrder", {{"UnitOrderKey", 1}, {"UnitKey", 10}});
    test::ScopedCurrentPath inside(g.Folder());
    EXPECT_FALSE(ImportOrdersFile(g.session(), 1));
    ASSERT_EQ(g.ui().messages.size(), 1u);
    EXPECT_EQ(g.ui().messages[0].text, "Could not find file T007001U.OUT");
    EXPECT_EQ(g.ui().messages[0].icon, Icon::Information);
    EXPECT_EQ(g.db().Scalar("SELECT COUNT(*) FROM UnitOrder").AsInt(), 1);  // nothing changed

    g.session().SetBatchMode(true);
    EXPECT_FALSE(ImportOrdersFile(g.session(), 2));
    EXPECT_EQ(g.ui().messages.size(), 1u);

    // A file far larger than any game writes is refused unread, and left where it is.
    WriteFile(g.Folder() / "T007001U.OUT", {});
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
    g.Insert("UnitOrder", {{"UnitOrderKey", 9}, {"UnitKey", 10}, {"X", 1}, {"Y", 1}});
    g.Insert("Unit", {{"UnitKey", 40000}, {"KingdomKey", 1}, {"Name", "Late Levy"}});
    g.session().SetCurrentPlayerKey(1);
    test::ScopedCurrentPath inside(g.Folder());
    WriteFile(g.Folder() / "T007001U.OUT", {1, 2, 3});  // an earlier save of this turn

    EXPECT_FALSE(WriteOrdersFile(g.session()));
    ASSERT_EQ(g.ui().messages.size(), 1u);
    EXPECT_NE(g.ui().messages[0].text.find("Unit 40000"), std::string::npos) << g.ui().messages[0].text;
    EXPECT_EQ(g.ui().messages[0].icon, Icon::Critical);
    EXPECT_FALSE(fs::exists("T007001U.OUT"));
    EXPECT_FALSE(fs::exists("T007001U.OUT.tmp"));
}

}  // namespace
}  // namespace skar
