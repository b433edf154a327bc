// The court's rules: stances, letters and news by turn, the development choice against the kingdom's
// power, influence against the gold that remains, and the zones to go to.
#include "core/maintenance/court.h"

#include <gtest/gtest.h>

#include "core/database/keys.h"
#include "core/turnfiles/orders_file.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempGame;

// Three kingdoms whose keys do not run in the order they were written: Orm (7) rules zone 12, zone 3 has
// no ruler, zone 20 has no land left.
class CourtTest : public testing::Test {
  protected:
    // Zone 12 is given two hexes and zone 3 one hex; zone 20 gets none, which is what makes it
    // deletable later. Orm's name carries a trailing space that the readers are expected to trim.
    void SetUp() override {
        g.AddGame(4, 3, 0, 6);
        // Orm's 1000 gold and 25000 power are the figures behind the influence and development
        // checks below.
        g.Insert("Kingdom",
                 {{"KingdomKey", 7}, {"Name", "Orm "}, {"Alignment", 0}, {"Gold", 1000}, {"Power", 25000}});
        g.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Skelde"}, {"Alignment", 2}});
        g.Insert("Kingdom", {{"KingdomKey", 11}, {"Name", "Vargmark"}, {"Alignment", 1}});
        g.Insert("Zone", {{"ZoneKey", 12},
                          {"Name", "Northfold"},
                          {"KingdomKey", 7},
                          {"InfluenceOwner", 70},
                          {"InfluenceChallenger", 10}});
        g.Insert("Zone", {{"ZoneKey", 3},
                          {"Name", "Ashmoor"},
                          {"KingdomKey", -1},
                          {"InfluenceOwner", 20},
                          {"InfluenceChallenger", 15}});
        g.Insert("Zone", {{"ZoneKey", 20},
                          {"Name", "Barrow"},
                          {"KingdomKey", 2},
                          {"InfluenceOwner", 40},
                          {"InfluenceChallenger", 60}});
        g.SetHex(1, 1, {{"ZoneKey", 12}});
        g.SetHex(0, 2, {{"ZoneKey", 12}});
        g.SetHex(3, 0, {{"ZoneKey", 3}});
        // With the counter at 40, the next influence row is given key 41, as checked in the
        // influence test.
        g.SetLastKey(keytype::kInfluence, 40);
    }
    // Returns the first column of the first row as an integer.
    int64_t Count(const std::string& sql) { return g.db().Scalar(sql).AsInt(); }
    // Inserts the row directly, bypassing StoreLetter's trimming and checks, so tests can see how
    // the readers handle raw stored text.
    void Letter(int from, int to, int turn, const char* text) {
        g.Insert("Message",
                 {{"KingdomFromKey", from}, {"KingdomToKey", to}, {"TurnNumber", turn}, {"Message", text}});
    }

    TempGame g;
};

// NextStance steps through 0 to 5 and wraps from 5 back to 0. StoreStance updates Orm's existing
// row for Vargmark rather than adding one, so the count stays at 1.
TEST_F(CourtTest, TheStanceCyclesThroughAllSixAndIsStoredAtEachStep) {
    g.Insert("KingdomEncounter", {{"KingdomKey", 7}, {"EncounteredKey", 11}, {"Response", 0}});
    g.Insert("KingdomEncounter", {{"KingdomKey", 11}, {"EncounteredKey", 7}, {"Response", 4}});
    int16_t stance = 0;
    for (int16_t expected : {1, 2, 3, 4, 5, 0}) {
        stance = NextStance(stance);
        EXPECT_EQ(stance, expected);
        ASSERT_TRUE(StoreStance(g.db(), 7, 11, stance));
        EXPECT_EQ(Count("SELECT Response FROM KingdomEncounter WHERE KingdomKey = 7 AND EncounteredKey = 11"),
                  expected);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KingdomEncounter WHERE KingdomKey = 7"), 1);
    // The other kingdom's stance is its own.
    EXPECT_EQ(Count("SELECT Response FROM KingdomEncounter WHERE KingdomKey = 11"), 4);
    // A missing row is added.
    ASSERT_TRUE(StoreStance(g.db(), 7, 2, 3));
    EXPECT_EQ(Count("SELECT Response FROM KingdomEncounter WHERE KingdomKey = 7 AND EncounteredKey = 2"), 3);
    // Refused: the kingdom itself, a kingdom the game does not have, a stance beyond the six.
    EXPECT_FALSE(StoreStance(g.db(), 7, 7, 1));
    EXPECT_FALSE(StoreStance(g.db(), 7, 99, 1));
    EXPECT_FALSE(StoreStance(g.db(), 7, 2, 6));
    EXPECT_FALSE(StoreStance(g.db(), 7, 2, -1));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KingdomEncounter"), 3);
}

TEST_F(CourtTest, ALetterIsOnePerAddresseeAndTurnAndBlankingTakesItBack) {
    Letter(7, 2, 5, "Sent last week");
    // Outer whitespace is trimmed and the inner line break is stored as "\r\n": "
    // Greetings,\nneighbour.  \n" becomes "Greetings,\r\nneighbour.".
    ASSERT_TRUE(StoreLetter(g.db(), 7, 2, 6, "  Greetings,\nneighbour.  \n"));
    EXPECT_EQ(g.db().Scalar("SELECT Message FROM Message WHERE KingdomToKey = 2 AND TurnNumber = 6").AsText(),
              "Greetings,\r\nneighbour.");
    // A second letter with the same sender, addressee and turn replaces the first rather than
    // adding a row.
    ASSERT_TRUE(StoreLetter(g.db(), 7, 2, 6, "Second thoughts"));
    EXPECT_EQ(ReadLetter(g.db(), 7, 2, 6), "Second thoughts");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Message WHERE KingdomFromKey = 7 AND TurnNumber = 6"), 1);
    // Blanks take this turn's letter back; the letter of an earlier turn stays.
    ASSERT_TRUE(StoreLetter(g.db(), 7, 2, 6, " \r\n\t "));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Message WHERE KingdomFromKey = 7 AND TurnNumber = 6"), 0);
    EXPECT_EQ(ReadLetter(g.db(), 7, 2, 5), "Sent last week");
    // A proclamation is a letter to the kingdom itself; a letter to no kingdom is refused.
    ASSERT_TRUE(StoreLetter(g.db(), 7, 7, 6, "Hear ye"));
    EXPECT_EQ(ReadLetter(g.db(), 7, 7, 6), "Hear ye");
    EXPECT_FALSE(StoreLetter(g.db(), 7, 0, 6, "To the gods"));
    EXPECT_FALSE(StoreLetter(g.db(), 7, 99, 6, "To nobody"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Message WHERE KingdomToKey IN (0, 99)"), 0);
}

// LetterText cuts text to kMaxLetterLength characters. In the third case, the line break sits at
// position kMaxLetterLength - 1; it is dropped whole rather than half kept, leaving
// kMaxLetterLength - 1 'b's.
TEST_F(CourtTest, ALetterIsCutToTheLongestTheOrdersFileCarriesWithoutSplittingALineBreak) {
    struct Case {
        std::string text;
        size_t expectedCharacters;
        std::string ending;
    };
    const std::string full(kMaxLetterLength, 'a');
    const Case cases[] = {
        {full, kMaxLetterLength, "a"},
        {full + "overflow", kMaxLetterLength, "a"},
        // A line break falling on the limit goes whole.
        {std::string(kMaxLetterLength - 1, 'b') + "\nmore", kMaxLetterLength - 1, "b"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string letter = LetterText(cases[i].text);
        EXPECT_EQ(letter.size(), cases[i].expectedCharacters) << "case " << i;
        // Only the last byte is compared, which shows where the cut fell.
        EXPECT_EQ(letter.substr(letter.size() - 1), cases[i].ending) << "case " << i;
    }
    // Characters of two bytes count once.
    std::string accented;
    // The input is kMaxLetterLength + 5 two-byte characters. The cut counts characters, so it
    // keeps kMaxLetterLength of them, which is twice that many bytes, and it never splits a
    // character.
    for (size_t i = 0; i < kMaxLetterLength + 5; ++i)
        accented += "\xC3\xA9";  // é
    const std::string letter = LetterText(accented);
    EXPECT_EQ(letter.size(), 2 * kMaxLetterLength);
    // What the court stores, the game master's import takes.
    ASSERT_TRUE(StoreLetter(g.db(), 7, 11, 6, full + "overflow"));
    // The stored text is all 'a', so SQLite's LENGTH in characters equals the byte count here.
    EXPECT_EQ(g.db().Scalar("SELECT LENGTH(Message) FROM Message").AsInt(),
              static_cast<int64_t>(kMaxLetterLength));
}

// CourtNews joins, for one turn, the news addressed to the kingdom and the world news
// (KingdomToKey 0). Each part is trimmed; the kingdom's own news comes first, and parts are joined
// by "\r\n". Other kingdoms' news and other turns are left out, and a turn with nothing gives "".
TEST_F(CourtTest, NewsAndProclamationsOfATurn) {
    g.Insert("Message",
             {{"KingdomFromKey", 0}, {"KingdomToKey", 7}, {"TurnNumber", 6}, {"Message", " Our news \r\n"}});
    g.Insert("Message",
             {{"KingdomFromKey", 0}, {"KingdomToKey", 0}, {"TurnNumber", 6}, {"Message", "World news "}});
    g.Insert("Message",
             {{"KingdomFromKey", 0}, {"KingdomToKey", 2}, {"TurnNumber", 6}, {"Message", "Not ours"}});
    g.Insert("Message",
             {{"KingdomFromKey", 0}, {"KingdomToKey", 7}, {"TurnNumber", 5}, {"Message", "Old news"}});
    EXPECT_EQ(CourtNews(g.db(), 7, 6), "Our news\r\nWorld news");
    EXPECT_EQ(CourtNews(g.db(), 11, 6), "World news");
    EXPECT_EQ(CourtNews(g.db(), 7, 4), "");

    // Proclamations lists only the letters a kingdom sent to itself in the given turn. Each is
    // headed by the sender's name in brackets, trimmed, and ends with "\r\n". The 2-to-7 letter
    // and the turn-4 proclamation are excluded.
    Letter(11, 11, 5, "Vargmark stands ");
    Letter(2, 2, 5, " Skelde rises");
    Letter(2, 2, 4, "Too old");
    Letter(2, 7, 5, "Not a proclamation");
    EXPECT_EQ(Proclamations(g.db(), 5), "[Skelde]\r\nSkelde rises\r\n[Vargmark]\r\nVargmark stands\r\n");
    EXPECT_EQ(ReadLetter(g.db(), 2, 7, 5), "Not a proclamation");
    // ReadLetter matches the turn exactly, so the turn-5 letter is not found under turn 6.
    EXPECT_EQ(ReadLetter(g.db(), 2, 7, 6), "");
}

// For kingdom 7 the list starts with the news entry, then a global entry carrying -7, then the
// other kingdoms. Each is prefixed by alignment: here 0 shows as G, 1 as N and 2 as E. The kingdom
// itself is not listed among the others.
TEST_F(CourtTest, TheKingdomListAndItsNames) {
    const std::vector<ListItem> expected = {
        {"(News)", kNewsEntry}, {"(Global)", -7}, {"(E) Skelde", 2}, {"(N) Vargmark", 11}};
    EXPECT_EQ(CourtKingdomList(g.db(), 7), expected);
    // In Skelde's list, Orm follows the two fixed entries, and its stored trailing space is
    // trimmed.
    EXPECT_EQ(CourtKingdomList(g.db(), 2)[2], (ListItem{"(G) Orm", 7}));

    g.db().Exec("UPDATE Kingdom SET Throne = 'Hallow' WHERE KingdomKey = 7");
    // A blank name makes the whole store a no-op: the throne stays "Hallow" rather than taking
    // "Lost".
    StoreKingdomNames(g.db(), 7, "   ", "Lost");
    EXPECT_EQ(ReadCourtKingdom(g.db(), 7)->name, "Orm");
    EXPECT_EQ(ReadCourtKingdom(g.db(), 7)->throne, "Hallow");
    StoreKingdomNames(g.db(), 7, " Ormland ", " Hallowmere ");
    EXPECT_EQ(g.db().Scalar("SELECT Name FROM Kingdom WHERE KingdomKey = 7").AsText(), "Ormland");
    EXPECT_EQ(g.db().Scalar("SELECT Throne FROM Kingdom WHERE KingdomKey = 7").AsText(), "Hallowmere");
    // An unknown kingdom gives an empty result.
    EXPECT_FALSE(ReadCourtKingdom(g.db(), 99));
}

// The cases fit a cost of 10000 power per chosen area: two areas need 20000, and 19999 is refused.
// A refused choice leaves Development at the 2 set before each case.
TEST_F(CourtTest, DevelopmentIsRefusedBeyondThePowerOfTheKingdom) {
    struct Case {
        int64_t power;
        int16_t areas;
        bool stored;
    };
    const Case cases[] = {
        {20000, development::kGovernment | development::kReligion, true},
        {19999, development::kGovernment | development::kReligion, false},
        {10000, development::kEconomy, true},
        {40000,
         development::kGovernment | development::kMilitary | development::kEconomy | development::kReligion,
         true},
        {0, 0, true},  // choosing nothing costs nothing
    };
    for (const Case& c : cases) {
        g.db().Exec("UPDATE Kingdom SET Power = ?, Development = 2 WHERE KingdomKey = 7", c.power);
        EXPECT_EQ(ChooseDevelopment(g.db(), 7, c.areas), c.stored) << c.power << " " << c.areas;
        EXPECT_EQ(Count("SELECT Development FROM Kingdom WHERE KingdomKey = 7"), c.stored ? c.areas : 2);
    }
    // Level 10 closes an area, while 9 leaves it open; the text lists all four levels in the order
    // G, M, E, R.
    g.db().Exec("UPDATE Kingdom SET Government = 10, Military = 9 WHERE KingdomKey = 7");
    auto kingdom = ReadCourtKingdom(g.db(), 7);
    EXPECT_FALSE(DevelopmentAreaOpen(*kingdom, development::kGovernment));
    EXPECT_TRUE(DevelopmentAreaOpen(*kingdom, development::kMilitary));
    EXPECT_EQ(DevelopmentLevelsText(*kingdom), "G10:M9:E0:R0");
}

// Remaining is gold less the kingdom's spending on other zones. For zone 12: 1000 - 300 (zone 3) =
// 700. Kingdom 2's 900 does not count against Orm.
TEST_F(CourtTest, InfluenceIsCutToTheGoldThatRemains) {
    g.Insert("Influence", {{"InfluenceKey", 5}, {"ZoneKey", 3}, {"KingdomKey", 7}, {"Influence", 300}});
    g.Insert("Influence", {{"InfluenceKey", 6}, {"ZoneKey", 12}, {"KingdomKey", 2}, {"Influence", 900}});
    EXPECT_EQ(ReadInfluenceBudget(g.db(), 7, 12).Remaining(), 700);
    EXPECT_FALSE(InfluenceOnZone(g.db(), 7, 12));

    // 701 exceeds the 700 available, so it is refused; the available amount is still reported and
    // no row is written.
    InfluenceSpending beyond = SpendInfluence(g.db(), 7, 12, 701);
    EXPECT_FALSE(beyond.stored);
    EXPECT_EQ(beyond.remaining, 700);
    EXPECT_FALSE(InfluenceOnZone(g.db(), 7, 12));

    // Exactly the remainder is accepted, and the new row takes key 41, one past the counter of 40.
    InfluenceSpending all = SpendInfluence(g.db(), 7, 12, 700);
    EXPECT_TRUE(all.stored);
    EXPECT_EQ(InfluenceOnZone(g.db(), 7, 12), 700);
    EXPECT_EQ(Count("SELECT InfluenceKey FROM Influence WHERE ZoneKey = 12 AND KingdomKey = 7"), 41);
    // Spending on the same zone again replaces what was spent there.
    EXPECT_TRUE(SpendInfluence(g.db(), 7, 12, 250).stored);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Influence WHERE ZoneKey = 12 AND KingdomKey = 7"), 1);
    // The budget for zone 3 leaves out zone 3's own 300: 1000 - 250 spent on zone 12 = 750.
    EXPECT_EQ(ReadInfluenceBudget(g.db(), 7, 3).Remaining(), 750);
    // Nothing below zero; 0 takes the spending back.
    EXPECT_FALSE(SpendInfluence(g.db(), 7, 12, -100).stored);
    EXPECT_TRUE(SpendInfluence(g.db(), 7, 12, 0).stored);
    EXPECT_FALSE(InfluenceOnZone(g.db(), 7, 12));
    // Taking spending back is allowed even when the treasury has shrunk below what is spent elsewhere.
    g.db().Exec("UPDATE Kingdom SET Gold = 100 WHERE KingdomKey = 7");
    EXPECT_TRUE(SpendInfluence(g.db(), 7, 3, 0).stored);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Influence WHERE KingdomKey = 7"), 0);
    // Another kingdom's spending is never touched.
    EXPECT_EQ(Count("SELECT Influence FROM Influence WHERE KingdomKey = 2"), 900);
}

TEST_F(CourtTest, ZonesToGoToAndEmptyZonesDeleted) {
    auto texts = [](const std::vector<ListItem>& items) {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(item.text);
        return out;
    };
    using Texts = std::vector<std::string>;
    // With both flags false, all three zones are listed; the order seen here is by name.
    EXPECT_EQ(texts(ZoneChoices(g.db(), 7, false, false)), (Texts{"Ashmoor", "Barrow", "Northfold"}));
    // The smallest lead of the ruler over the challenger first.
    EXPECT_EQ(texts(ZoneChoices(g.db(), 7, false, true)), (Texts{"Barrow", "Ashmoor", "Northfold"}));
    g.Insert("Influence", {{"InfluenceKey", 5}, {"ZoneKey", 12}, {"KingdomKey", 7}, {"Influence", 150}});
    g.Insert("Influence", {{"InfluenceKey", 8}, {"ZoneKey", 20}, {"KingdomKey", 7}, {"Influence", 40}});
    g.Insert("Influence", {{"InfluenceKey", 9}, {"ZoneKey", 3}, {"KingdomKey", 2}, {"Influence", 10}});
    // With the first flag set, only zones where Orm has spent are listed, as "amount - name". Zone
    // 3 is excluded because only kingdom 2 spent there.
    EXPECT_EQ(texts(ZoneChoices(g.db(), 7, true, false)), (Texts{"40 - Barrow", "150 - Northfold"}));
    // Sorted by lead, Barrow (-20) comes before Northfold (60), so entry 1 carries Northfold's
    // key, 12.
    EXPECT_EQ(ZoneChoices(g.db(), 7, true, true)[1].data, 12);

    // Zone 12 still has hexes, so it is kept. Zone 20 has none, so it is deleted together with its
    // influence row, leaving rows 5 and 9.
    EXPECT_FALSE(DeleteEmptyZone(g.db(), 12));
    EXPECT_TRUE(DeleteEmptyZone(g.db(), 20));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Zone WHERE ZoneKey = 20"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Influence WHERE ZoneKey = 20"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Influence"), 2);
}

TEST_F(CourtTest, OnlyTheRulerOrTheGameMasterRenamesAZone) {
    Session& s = g.session();
    s.SetCurrentKingdomKey(7);
    // Kingdom 7 rules zone 12 only; zone 3 has no ruler and zone 99 does not exist.
    EXPECT_TRUE(MayRenameZone(s, 12));
    EXPECT_FALSE(MayRenameZone(s, 3));
    EXPECT_FALSE(MayRenameZone(s, 99));
    s.SetCurrentKingdomKey(-1);
    s.SetAdministrator(true);
    EXPECT_TRUE(MayRenameZone(s, 3));
    // A blank name is ignored; a real name is stored trimmed. A zone with KingdomKey -1 reports
    // "Neutral" as its owner.
    RenameZone(g.db(), 3, "  ");
    EXPECT_EQ(ReadZoneSummary(g.db(), 3)->name, "Ashmoor");
    RenameZone(g.db(), 3, " Ashen Moor ");
    auto zone = ReadZoneSummary(g.db(), 3);
    EXPECT_EQ(zone->name, "Ashen Moor");
    EXPECT_EQ(zone->owner, "Neutral");
    EXPECT_EQ(ReadZoneSummary(g.db(), 12)->owner, "Orm");
}

}  // namespace
}  // namespace skar
