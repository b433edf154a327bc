// The record editors' rules: the keys new records get, the throne city, deleting records with what refers
// to them, and the values worked out again when a unit changes race or troop type.
#include "core/maintenance/records.h"

#include <gtest/gtest.h>

#include "core/common/password.h"
#include "core/database/keys.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempGame;

// Reads the first column of the first row as an integer. The GROUP_CONCAT checks below expect a
// single key to be left, whose text reads as that number.
int64_t Count(TempGame& g, const std::string& sql) {
    return g.db().Scalar(sql).AsInt();
}

// The new key is the first free number after the unbroken run that starts at 1. When there is no
// player 1, or no gap below the counter, the counter's next value is used instead. For example,
// keys 1, 3, 5 give 2, while keys 2, 3 give 4 even though 1 is free.
TEST(PlayerRecordTest, NewPlayerTakesTheFirstGapAfterTheRunFromOneElseTheNextKey) {
    struct Case {
        std::vector<int> keys;
        int lastKey;
        int expected;
    };
    const Case cases[] = {
        {{1, 2, 4}, 4, 3},  // the gap
        {{4, 1, 2}, 4, 3},  // in any order of writing
        {{1, 2, 3}, 3, 4},  // no gap: the counter
        {{2, 3}, 3, 4},     // no player 1: the counter
        {{1, 3, 5}, 5, 2}, {{}, 0, 1},
    };
    for (const Case& c : cases) {
        TempGame g;
        for (int key : c.keys)
            g.Insert("Player", {{"PlayerKey", key}, {"Name", "P" + std::to_string(key)}});
        // With no players, the counter is not set at all, and the first key is 1.
        if (c.lastKey > 0) g.SetLastKey(keytype::kPlayer, c.lastKey);
        // Taking a gap leaves the counter where it was, at 4 for keys 1, 2, 4. Taking the
        // counter's next value advances the counter to the new key, and with no counter it becomes
        // 1.
        int32_t key = AddPlayer(g.db());
        EXPECT_EQ(key, c.expected) << "players " << c.keys.size();
        auto row = g.db().QueryRow("SELECT * FROM Player WHERE PlayerKey = ?", key);
        ASSERT_TRUE(row);
        // A new player is a placeholder: this name, an empty password stored as a hash, and
        // kingdom 0.
        EXPECT_EQ(row->Text("Name"), "(New Player)");
        EXPECT_TRUE(VerifyPassword(row->Text("Password"), ""));
        EXPECT_EQ(row->Int("KingdomKey"), 0);
        // A gap leaves the counter alone.
        EXPECT_EQ(Count(g, "SELECT MAX(LastKey) FROM LastKey WHERE TypeKey = 1"), std::max(c.lastKey, key));
    }
}

TEST(PlayerRecordTest, StoresTrimmedTextsAndAPasswordOnlyWhenOneIsTyped) {
    TempGame g;
    g.Insert("Player",
             {{"PlayerKey", 3}, {"Name", "Mira"}, {"Password", HashPassword("Raven")}, {"KingdomKey", 2}});
    // Each text is trimmed at both ends, so the address loses only its trailing line break and
    // keeps the one inside it. The password box here holds only blanks.
    PlayerDetails details{
        "  Mira Vell ", "1 Hill Road\r\nOrm\r\n", " mira@example.org", " 555 ", "   ", 4, true};
    StorePlayer(g.db(), 3, details);
    auto row = g.db().QueryRow("SELECT * FROM Player WHERE PlayerKey = 3");
    EXPECT_EQ(row->Text("Name"), "Mira Vell");
    EXPECT_EQ(row->Text("Address"), "1 Hill Road\r\nOrm");
    EXPECT_EQ(row->Text("eMail"), "mira@example.org");
    EXPECT_TRUE(VerifyPassword(row->Text("Password"), "raven"));  // a blank box keeps the password
    EXPECT_EQ(row->Int("KingdomKey"), 4);
    EXPECT_TRUE(row->Bool("OnLine"));

    // A typed password is trimmed and hashed, then matched without regard to case ("OWL"). An
    // unset kingdom or on-line flag keeps the stored value.
    details.password = " Owl ";
    details.kingdomKey.reset();
    details.onLine.reset();
    StorePlayer(g.db(), 3, details);
    row = g.db().QueryRow("SELECT * FROM Player WHERE PlayerKey = 3");
    EXPECT_TRUE(IsPasswordHash(row->Text("Password")));
    EXPECT_TRUE(VerifyPassword(row->Text("Password"), "OWL"));
    EXPECT_EQ(row->Int("KingdomKey"), 4);
}

// Three kingdoms on a map with four cities; the keys do not follow the order of the kingdom table.
class KingdomRecordTest : public testing::Test {
  protected:
    // The eight-by-six map has cities (terrain 22) at four hexes. Zone 30 covers columns 4 to 7
    // with no owner, and zone 12 covers columns 0 to 3 and is owned by Orm (9). Orm, Vale and
    // Thorn have their thrones on three of the cities; the city at (6, 5) is free.
    void SetUp() override {
        g.AddGame(8, 6);
        for (auto [x, y] : {std::pair{1, 1}, {5, 2}, {2, 4}, {6, 5}})
            g.SetHex(x, y, {{"Terrain", 22}});
        g.Insert("Zone", {{"ZoneKey", 30}, {"Name", "Ashen"}, {"KingdomKey", -1}});
        g.Insert("Zone", {{"ZoneKey", 12}, {"Name", "Fenn"}, {"KingdomKey", 9}});
        g.db().Exec("UPDATE Location SET ZoneKey = 30 WHERE X >= 4");
        g.db().Exec("UPDATE Location SET ZoneKey = 12, KingdomKey = 9 WHERE X < 4");
        g.Insert("Kingdom", {{"KingdomKey", 9}, {"Name", "Orm"}, {"ThroneX", 1}, {"ThroneY", 1}});
        g.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Vale"}, {"ThroneX", 5}, {"ThroneY", 2}});
        g.Insert("Kingdom", {{"KingdomKey", 5}, {"Name", "Thorn"}, {"ThroneX", 2}, {"ThroneY", 4}});
    }
    Row Kingdom(int key) { return *g.db().QueryRow("SELECT * FROM Kingdom WHERE KingdomKey = ?", key); }
    // Vale's details with the throne moved to the given city, 500 gold and 20000 power.
    KingdomDetails Details(Hex city) { return {"Vale", "Highseat", city, alignment::kGood, 500, 20000}; }
    TempGame g;
};

TEST_F(KingdomRecordTest, TakingAnotherKingdomsThroneLeavesThatKingdomWithoutOne) {
    // The map's order, column by column.
    EXPECT_EQ(CityHexes(g.db()), (std::vector<Hex>{{1, 1}, {2, 4}, {5, 2}, {6, 5}}));
    EXPECT_FALSE(KingdomWithoutThrone(g.db()));

    // Before the first turn a kingdom may take any city. Vale moves onto Orm's throne at (1, 1),
    // and Orm is left with -1, -1. The hex and its zone 12 pass to Vale, while zone 30, round
    // Vale's old city, stays unowned.
    StoreKingdom(g.session(), 2, Details({1, 1}));
    Row vale = Kingdom(2);
    EXPECT_EQ(vale.Int("ThroneX"), 1);
    EXPECT_EQ(vale.Int("ThroneY"), 1);
    EXPECT_EQ(vale.Text("Throne"), "Highseat");
    EXPECT_EQ(vale.Int("Alignment"), alignment::kGood);
    EXPECT_EQ(vale.Int("Power"), 20000);
    EXPECT_EQ(Kingdom(9).Int("ThroneX"), -1);
    EXPECT_EQ(Kingdom(9).Int("ThroneY"), -1);
    EXPECT_EQ(Kingdom(5).Int("ThroneX"), 2);
    // KingdomWithoutThrone names the kingdom that lost its throne; when every kingdom has one, it
    // gives nothing.
    EXPECT_EQ(KingdomWithoutThrone(g.db()), "Orm");
    EXPECT_EQ(Count(g, "SELECT KingdomKey FROM Location WHERE X = 1 AND Y = 1"), 2);
    EXPECT_EQ(Count(g, "SELECT KingdomKey FROM Zone WHERE ZoneKey = 12"), 2);
    EXPECT_EQ(Count(g, "SELECT KingdomKey FROM Zone WHERE ZoneKey = 30"), -1);

    // Orm is given the city Vale left; every kingdom has a throne again.
    StoreKingdom(g.session(), 9, {"Orm", "", Hex{5, 2}, alignment::kEvil, 0, 0});
    EXPECT_FALSE(KingdomWithoutThrone(g.db()));
}

TEST_F(KingdomRecordTest, AfterTheFirstTurnTheThroneStaysWhereItIs) {
    // From turn 1 on, the throne fields are not written, but the other details still are.
    g.db().Exec("UPDATE Game SET Turn = 1");
    StoreKingdom(g.session(), 2, Details({1, 1}));
    EXPECT_EQ(Kingdom(2).Int("ThroneX"), 5);
    EXPECT_EQ(Kingdom(9).Int("ThroneX"), 1);
    EXPECT_EQ(Kingdom(2).Int("Gold"), 500);
    EXPECT_EQ(Kingdom(2).Text("Throne"), "Highseat");
}

// Orm (9) is deleted while Vale (2) and Thorn (5) stay. Most tables get rows of Orm's, rows
// between Orm and another kingdom, and rows that involve only the others.
TEST_F(KingdomRecordTest, DeletingAKingdomRemovesWhatRefersToItAndKeepsItsTroops) {
    g.Insert("Player", {{"PlayerKey", 1}, {"KingdomKey", 9}});
    g.Insert("Player", {{"PlayerKey", 2}, {"KingdomKey", 2}});
    // TargetType 0 marks a unit and 1 a character, as the note on character 7 below bears out.
    g.Insert("Sighting", {{"SightingKey", 1}, {"KingdomKey", 9}, {"TargetKey", 20}, {"TargetType", 0}});
    g.Insert("Sighting", {{"SightingKey", 2}, {"KingdomKey", 2}, {"TargetKey", 7}, {"TargetType", 0}});
    g.Insert("Sighting", {{"SightingKey", 3}, {"KingdomKey", 2}, {"TargetKey", 4}, {"TargetType", 1}});
    g.Insert("Sighting", {{"SightingKey", 4}, {"KingdomKey", 2}, {"TargetKey", 7}, {"TargetType", 1}});
    g.Insert("KingdomEncounter", {{"KingdomKey", 9}, {"EncounteredKey", 2}, {"Response", 4}});
    g.Insert("KingdomEncounter", {{"KingdomKey", 2}, {"EncounteredKey", 9}, {"Response", 4}});
    g.Insert("KingdomEncounter", {{"KingdomKey", 2}, {"EncounteredKey", 5}, {"Response", 1}});
    g.Insert("Influence", {{"InfluenceKey", 1}, {"KingdomKey", 9}, {"ZoneKey", 30}});
    g.Insert("Message", {{"KingdomFromKey", 9}, {"KingdomToKey", 2}});
    g.Insert("Message", {{"KingdomFromKey", 2}, {"KingdomToKey", 9}});
    g.Insert("Message", {{"KingdomFromKey", 2}, {"KingdomToKey", 5}});
    // Orm's unit 7 carries Vale's unit 20 and Orm's character 4; Vale's character 8 has a route too.
    g.Insert("Unit", {{"UnitKey", 7}, {"KingdomKey", 9}, {"Number", 50}});
    g.Insert("Unit", {{"UnitKey", 20}, {"KingdomKey", 2}, {"AttachedTo", 7}, {"MoveMode", 5}, {"Number", 9}});
    g.Insert("Character", {{"CharacterKey", 4}, {"KingdomKey", 9}, {"AttachedTo", 7}, {"MoveMode", 5}});
    g.Insert("Character", {{"CharacterKey", 8}, {"KingdomKey", 2}});
    g.Insert("UnitOrder", {{"UnitOrderKey", 1}, {"UnitKey", 7}});
    g.Insert("UnitOrder", {{"UnitOrderKey", 2}, {"UnitKey", 20}});
    g.Insert("CharacterOrder", {{"CharacterOrderKey", 1}, {"CharacterKey", 4}});
    g.Insert("CharacterOrder", {{"CharacterOrderKey", 2}, {"CharacterKey", 8}});
    g.Insert("Report", {{"TroopKey", 7}, {"TroopType", 0}, {"TurnNumber", 1}});
    g.Insert("Report", {{"TroopKey", 7}, {"TroopType", 1}, {"TurnNumber", 1}});  // character 7: another troop
    g.Insert("Report", {{"TroopKey", 4}, {"TroopType", 1}, {"TurnNumber", 1}});

    DeleteKingdom(g.db(), 9);

    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM Kingdom"), 2);
    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM Location WHERE KingdomKey = 9"), 0);
    // Hex (0, 0) was Orm's through zone 12. The hex and the zone are left with owner -1, and Orm's
    // player is left with kingdom 0.
    EXPECT_EQ(Count(g, "SELECT KingdomKey FROM Location WHERE X = 0 AND Y = 0"), -1);
    EXPECT_EQ(Count(g, "SELECT KingdomKey FROM Zone WHERE ZoneKey = 12"), -1);
    EXPECT_EQ(Count(g, "SELECT KingdomKey FROM Player WHERE PlayerKey = 1"), 0);
    EXPECT_EQ(Count(g, "SELECT KingdomKey FROM Player WHERE PlayerKey = 2"), 2);
    // Sightings by Orm and of Orm's troops go; Vale's sighting of character 7 (none of Orm's) stays.
    EXPECT_EQ(Count(g, "SELECT GROUP_CONCAT(SightingKey) FROM Sighting"), 4);
    // The encounters and messages with Orm in either direction go; only the ones between Vale and
    // Thorn are left.
    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM KingdomEncounter"), 1);
    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM Influence"), 0);
    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM Message"), 1);
    // The orders of Orm's unit 7 and character 4 go even though those troops stay. The reports of
    // unit 7 and character 4 go, and the report of character 7 stays.
    EXPECT_EQ(Count(g, "SELECT GROUP_CONCAT(UnitOrderKey) FROM UnitOrder"), 2);
    EXPECT_EQ(Count(g, "SELECT GROUP_CONCAT(CharacterOrderKey) FROM CharacterOrder"), 2);
    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM Report WHERE TroopType = 0"), 0);
    EXPECT_EQ(Count(g, "SELECT TroopKey FROM Report WHERE TroopType = 1"), 7);
    // The troops stay, and what Orm's unit carried is free.
    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM Unit"), 2);
    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM Character"), 2);
    // Vale's unit 20 and Orm's character 4 were carried by unit 7 with move mode 5. Both are cut
    // loose, so their attachment and move mode add to 0.
    EXPECT_EQ(Count(g, "SELECT AttachedTo + MoveMode FROM Unit WHERE UnitKey = 20"), 0);
    EXPECT_EQ(Count(g, "SELECT AttachedTo + MoveMode FROM Character WHERE CharacterKey = 4"), 0);
}

TEST_F(KingdomRecordTest, AddedKingdomIsNeutralWithoutAThroneAndCountsItsHoldings) {
    g.SetLastKey(keytype::kKingdom, 9);
    int32_t key = AddKingdom(g.db());
    // The key is the counter's next value, 9 + 1.
    EXPECT_EQ(key, 10);
    Row added = Kingdom(key);
    EXPECT_EQ(added.Text("Name"), "(New Kingdom)");
    EXPECT_EQ(added.Int("Alignment"), alignment::kNeutral);
    // A new kingdom has no throne, so it is the one named.
    EXPECT_EQ(KingdomWithoutThrone(g.db()), "(New Kingdom)");

    g.Insert("Unit", {{"UnitKey", 3}, {"KingdomKey", 9}});
    g.Insert("Character", {{"CharacterKey", 3}, {"KingdomKey", 9}});
    g.Insert("Character", {{"CharacterKey", 6}, {"KingdomKey", 9}});
    KingdomHoldings orm = CountHoldings(g.db(), 9);
    EXPECT_EQ(orm.zones, 1);
    // Orm owns zone 12, which covers columns 0 to 3 of the eight-by-six map: 4 × 6 = 24 hexes.
    EXPECT_EQ(orm.territory, 24);
    EXPECT_EQ(orm.units, 1);
    EXPECT_EQ(orm.characters, 2);
}

TEST_F(KingdomRecordTest, ProducingUnitsRaisesThemOnlyForThatKingdomWithNewsForTheComingTurn) {
    g.db().Exec("UPDATE Game SET Turn = 3");
    g.Insert("Race", {{"RaceKey", 1}, {"Name", "Men"}, {"Alignment", 1}, {"Attack", 2}, {"Defence", 2}});
    // Every zone is given to Orm with people of race 1. Zone 30 is then handed to Vale, so only
    // zone 30 should raise a unit for Vale.
    g.db().Exec(
        "UPDATE Zone SET KingdomKey = 9, InfluenceOwner = 100, PopulationGood = 4000, PopulationEvil = 4000, "
        "RaceKeyGood = 1, RaceKeyEvil = 1");
    g.db().Exec("UPDATE Zone SET KingdomKey = 2 WHERE ZoneKey = 30");
    g.random().Push(0.0);  // the zone's chance

    EXPECT_EQ(ProduceKingdomUnits(g.session(), 2), "");

    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM Unit WHERE KingdomKey = 2"), 1);
    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM Unit WHERE KingdomKey <> 2"), 0);
    EXPECT_GT(Count(g, "SELECT UnitKey FROM Zone WHERE ZoneKey = 30"), 0);
    EXPECT_EQ(Count(g, "SELECT UnitKey FROM Zone WHERE ZoneKey = 12"), 0);
    // The news of the levy is dated turn 4, the one after the current turn 3, and it comes from
    // kingdom 0.
    EXPECT_EQ(Count(g, "SELECT TurnNumber FROM Message WHERE KingdomToKey = 2 AND KingdomFromKey = 0"), 4);
}

// Two races; units and characters of both, one unit carrying another, one a zone's garrison.
class TroopRecordTest : public testing::Test {
  protected:
    // Elves (race 4) add 2 to cavalry movement. Orcs have -99, the "(NA)" value in the
    // move-modifier list. Elf unit 11, of troop type 1, carries orc unit 6 and orc character 3
    // (move mode 5). Unit 11 is zone 1's garrison, and unit 6 is its militia.
    void SetUp() override {
        g.AddGame(4, 4);
        g.Insert("Race", {{"RaceKey", 4},
                          {"Name", "Elves"},
                          {"Alignment", 0},
                          {"Attack", 3},
                          {"Defence", 2},
                          {"MoveCavalry", 2}});
        g.Insert("Race", {{"RaceKey", 2},
                          {"Name", "Orcs"},
                          {"Alignment", 2},
                          {"Attack", 4},
                          {"Defence", 1},
                          {"MoveCavalry", -99}});
        g.Insert("Unit", {{"UnitKey", 11},
                          {"RaceKey", 4},
                          {"TroopType", 1},
                          {"Number", 100},
                          {"Movement", 4},
                          {"Attack", 5},
                          {"Defence", 4}});
        g.Insert("Unit",
                 {{"UnitKey", 6}, {"RaceKey", 2}, {"TroopType", 0}, {"AttachedTo", 11}, {"MoveMode", 5}});
        g.Insert("Character", {{"CharacterKey", 3}, {"RaceKey", 2}, {"AttachedTo", 11}, {"MoveMode", 5}});
        g.Insert("Character", {{"CharacterKey", 9}, {"RaceKey", 4}});
        g.Insert("Zone", {{"ZoneKey", 1}, {"UnitKey", 11}, {"MilitiaKey", 6}});
        g.Insert("UnitOrder", {{"UnitOrderKey", 5}, {"UnitKey", 11}});
        g.Insert("UnitOrder", {{"UnitOrderKey", 2}, {"UnitKey", 6}});
        g.Insert("CharacterOrder", {{"CharacterOrderKey", 1}, {"CharacterKey", 3}});
        g.Insert("Report", {{"TroopKey", 11}, {"TroopType", 0}, {"TurnNumber", 2}});
        g.Insert("Sighting", {{"SightingKey", 1}, {"KingdomKey", 1}, {"TargetKey", 11}, {"TargetType", 0}});
        g.Insert("Sighting", {{"SightingKey", 2}, {"KingdomKey", 1}, {"TargetKey", 3}, {"TargetType", 1}});
    }
    Row Unit(int key) { return *g.db().QueryRow("SELECT * FROM Unit WHERE UnitKey = ?", key); }
    TempGame g;
};

TEST_F(TroopRecordTest, ChangingRaceOrTroopTypeWorksOutMovementAndFightingValuesAgain) {
    // Name and number only: the values the unit earned in battle stay.
    StoreUnit(g.session(), 11, {" Greenriders ", 1, 2, 3, 80, 4, 1});
    EXPECT_EQ(Unit(11).Text("Name"), "Greenriders");
    EXPECT_EQ(Unit(11).Int("Number"), 80);
    EXPECT_EQ(Unit(11).Int("Attack"), 5);
    EXPECT_EQ(Unit(11).Int("Movement"), 4);

    // The last two values are the race and the troop type. Only a change of either works the
    // values out again: a type factor times the race's value, in tenths.
    StoreUnit(g.session(), 11, {"Greenriders", 1, 2, 3, 80, 4, 2});  // mounted elves: 8 + 2
    EXPECT_EQ(Unit(11).Int("Movement"), 10);
    EXPECT_EQ(Unit(11).Int("Attack"), 6);   // 20 x 3 / 10
    EXPECT_EQ(Unit(11).Int("Defence"), 3);  // 15 x 2 / 10

    StoreUnit(g.session(), 11, {"Greenriders", 1, 2, 3, 80, 2, 4});  // airborne orcs: 50 x 4 / 10, 100 / 10
    EXPECT_EQ(Unit(11).Int("Attack"), 20);
    EXPECT_EQ(Unit(11).Int("Defence"), 10);
    EXPECT_EQ(Unit(11).Int("Movement"), 20);
}

TEST(UnitFightingValuesTest, TroopTypeTimesRaceInTenthsAndOneWithoutARace) {
    TempGame g;
    g.Insert("Race", {{"RaceKey", 1}, {"Attack", 3}, {"Defence", 5}});
    // Type 2 uses the factors 20 and 15, so defence 15 × 5 / 10 = 7.5 comes out as 8. Race 99 does
    // not exist, so both race values count as 1: 20 / 10 = 2, and 15 / 10 = 1.5 rounded to 2. Type
    // 3 gives defence 100 × 5 / 10 = 50, and type 4 gives attack 50 × 3 / 10 = 15.
    struct Case {
        int16_t type;
        int32_t race;
        int32_t attack, defence;
    } cases[] = {{0, 1, 3, 5},   {1, 1, 3, 5}, {2, 1, 6, 8}, {3, 1, 3, 50},
                 {4, 1, 15, 50}, {7, 1, 3, 4}, {2, 99, 2, 2}};
    for (const Case& c : cases) {
        FightingValues v = UnitFightingValues(g.db(), c.type, c.race);
        EXPECT_EQ(v.attack, c.attack) << c.type << " " << c.race;
        EXPECT_EQ(v.defence, c.defence) << c.type << " " << c.race;
    }
}

TEST_F(TroopRecordTest, DeletingAUnitFreesWhatItCarriedAndItsZoneWaits) {
    // Deleting unit 11 frees what it carried. It also sets zone 1's garrison key to -5 rather than
    // 0 and leaves the militia, 6, as it was. The orders, reports and sightings of unit 11 go,
    // while those of unit 6 and character 3 stay.
    DeleteUnit(g.db(), 11);
    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM Unit WHERE UnitKey = 11"), 0);
    EXPECT_EQ(Count(g, "SELECT AttachedTo + MoveMode FROM Unit WHERE UnitKey = 6"), 0);
    EXPECT_EQ(Count(g, "SELECT AttachedTo + MoveMode FROM Character WHERE CharacterKey = 3"), 0);
    EXPECT_EQ(Count(g, "SELECT UnitKey FROM Zone"), -5);
    EXPECT_EQ(Count(g, "SELECT MilitiaKey FROM Zone"), 6);
    EXPECT_EQ(Count(g, "SELECT GROUP_CONCAT(UnitOrderKey) FROM UnitOrder"), 2);
    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM Report"), 0);
    EXPECT_EQ(Count(g, "SELECT GROUP_CONCAT(SightingKey) FROM Sighting"), 2);
}

TEST_F(TroopRecordTest, DeletingARaceTakesItsUnitsAndCharactersWithThem) {
    // Orc unit 6 and orc character 3 go with race 2. Unit 6 was zone 1's militia, so that key
    // becomes -5. The order of unit 6, the order of character 3 and the sighting of character 3 go
    // too.
    DeleteRace(g.db(), 2);
    EXPECT_EQ(Count(g, "SELECT GROUP_CONCAT(RaceKey) FROM Race"), 4);
    EXPECT_EQ(Count(g, "SELECT GROUP_CONCAT(UnitKey) FROM Unit"), 11);
    EXPECT_EQ(Count(g, "SELECT GROUP_CONCAT(CharacterKey) FROM Character"), 9);
    EXPECT_EQ(Count(g, "SELECT MilitiaKey FROM Zone"), -5);
    EXPECT_EQ(Count(g, "SELECT GROUP_CONCAT(UnitOrderKey) FROM UnitOrder"), 5);
    EXPECT_EQ(Count(g, "SELECT COUNT(*) FROM CharacterOrder"), 0);
    EXPECT_EQ(Count(g, "SELECT GROUP_CONCAT(SightingKey) FROM Sighting"), 1);
}

TEST_F(TroopRecordTest, UnlockClearsOrdersAndDetaches) {
    g.db().Exec(
        "UPDATE Unit SET Order1 = 4, Condition1 = 2, Order2 = 10, Condition2 = 1, StandingOrder1 = 1");
    // Unlocking clears the attachment, move mode, orders and conditions of that one unit, but
    // keeps its standing order. Unit 11 was given the same orders and keeps them.
    UnlockUnit(g.db(), 6);
    Row unit = Unit(6);
    for (const char* field : {"MoveMode", "AttachedTo", "Order1", "Order2", "Condition1", "Condition2"})
        EXPECT_EQ(unit.Int(field), 0) << field;
    EXPECT_EQ(unit.Int("StandingOrder1"), 1);
    EXPECT_EQ(Unit(11).Int("Order1"), 4);

    UnlockCharacter(g.db(), 3);
    EXPECT_EQ(Count(g, "SELECT AttachedTo + MoveMode FROM Character WHERE CharacterKey = 3"), 0);
}

TEST_F(TroopRecordTest, RacesOfferedByTheKingdomsAlignment) {
    g.Insert("Race", {{"RaceKey", 3}, {"Name", "Men"}, {"Alignment", 1}});
    auto keys = [&](int16_t alignment) {
        std::vector<int32_t> result;
        for (const ListItem& item : RacesForAlignment(g.db(), alignment))
            result.push_back(item.data);
        return result;
    };
    // Race 3, with alignment 1, is offered to every alignment. Race 4 (alignment 0) appears for
    // good and neutral, and race 2 (alignment 2) for evil and neutral. The keys come back in
    // ascending order.
    EXPECT_EQ(keys(alignment::kGood), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(keys(alignment::kEvil), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(keys(alignment::kNeutral), (std::vector<int32_t>{2, 3, 4}));
}

TEST(RaceRecordTest, MoveModifiersRunFromOneLeftToPlusTenAfterNotAllowed) {
    std::vector<ListItem> foot = MoveModifierChoices(trooptype::kFoot);
    // Foot troops are offered "(NA)" as -99, then -3 to +10 in 14 steps. A negative label carries
    // a leading blank and two digits, and the airborne list starts at -19.
    ASSERT_EQ(foot.size(), 15u);  // (NA), -3 ... +10
    EXPECT_EQ(foot[0], (ListItem{"(NA)", -99}));
    EXPECT_EQ(foot[1], (ListItem{" -03", -3}));
    EXPECT_EQ(foot[4], (ListItem{"+00", 0}));
    EXPECT_EQ(foot[14], (ListItem{"+10", 10}));
    EXPECT_EQ(MoveModifierChoices(trooptype::kAirborn)[1], (ListItem{" -19", -19}));

    TempGame g;
    g.SetLastKey(keytype::kRace, 6);
    // The counter stood at 6, so the new race gets key 7, which is read back below.
    int32_t key = AddRace(g.db());
    RaceDetails race = *ReadRace(g.db(), key);
    EXPECT_EQ(race.name, "(New Race)");
    race.name = "Dwarves ";
    race.move[trooptype::kAirborn] = static_cast<int16_t>(kNotFielded);
    race.habitat2 = terrainclass::kMountain;
    // The name is stored trimmed, and the airborne move is stored as -99.
    StoreRace(g.db(), key, race);
    RaceDetails stored = *ReadRace(g.db(), 7);
    EXPECT_EQ(stored.name, "Dwarves");
    EXPECT_EQ(stored.move[4], -99);
    EXPECT_EQ(stored.habitat2, terrainclass::kMountain);
}

TEST(StoreFieldsTest, AFieldThatCannotBeWrittenIsSkipped) {
    TempGame g;
    g.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Orm"}});
    // Two of the four fields are written. "lots" cannot go into Gold, which stays 0, and
    // NoSuchColumn is skipped. Name and Power are written, and the return value counts the fields
    // written.
    int written = StoreFields(g.db(), "Kingdom", "KingdomKey", 1,
                              {{"Name", "Orm Reach"}, {"Gold", "lots"}, {"NoSuchColumn", 3}, {"Power", 40}});
    EXPECT_EQ(written, 2);
    auto row = g.db().QueryRow("SELECT * FROM Kingdom");
    EXPECT_EQ(row->Text("Name"), "Orm Reach");
    EXPECT_EQ(row->Int("Gold"), 0);
    EXPECT_EQ(row->Int("Power"), 40);
}

}  // namespace
}  // namespace skar
