#include "core/database/db.h"

#include <gtest/gtest.h>

#include <new>

#include "core/common/errors.h"
#include "core/common/rounding.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double in;
        double out;
    } cases[] = {{2.5, 2}, {3.5, 4},    {-2.5, -2},  {-3.5, -4}, {0.5, 0},
                 {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_THROW(RoundToInt16(32767.5), RuntimeFault);  // rounds to 32768
    EXPECT_EQ(RoundToInt16(32766.5), 32766);
    EXPECT_THROW(Divide(1, 0), RuntimeFault);
}

TEST(ValueTest, ConversionsReadNullAsZeroAndTextByItsLeadingNumber) {
    EXPECT_EQ(Value().AsInt(), 0);
    EXPECT_EQ(Value("").AsText(), "");
    EXPECT_EQ(Value(" 12abc").AsInt(), 12);
    EXPECT_EQ(Value("abc").AsDouble(), 0.0);
    EXPECT_EQ(Value(2.5).AsInt(), 2);
    EXPECT_EQ(Value(-1).AsBool(), true);
    EXPECT_EQ(Value(7).AsText(), "7");
}

class DbTest : public ::testing::Test {
  protected:
    test::TempGame game;
};

TEST_F(DbTest, ColumnsAreMatchedWithoutRegardToCase) {
    game.Insert("Zone", {{"ZoneKey", 4}, {"Name", "North"}});
    game.Insert("Message", {{"KingdomFromKey", 1}, {"KingdomToKey", 2}});
    EXPECT_EQ(game.db().Exec("UPDATE Zone SET InfluenceOwner = 30 WHERE Zonekey = 4"), 1);
    auto row = game.db().QueryRow("SELECT * FROM Zone WHERE zonekey = 4");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Int("INFLUENCEOWNER"), 30);
    EXPECT_EQ(row->Text("name"), "North");
    EXPECT_EQ(game.db().Scalar("SELECT KingdomTokey FROM Message").AsInt(), 2);
}

// Fields written exactly as their columns are found by a quick path; it must agree with the plain search
// for names that differ only in case, names that share the quick path's slot, and other spellings.
TEST_F(DbTest, FieldsAreFoundByTheFirstColumnOfTheirNameWhateverTheirCase) {
    struct Case {
        const char* sql;
        const char* field;
        int64_t value;  // -1: no such field
    };
    const Case cases[] = {
        {"SELECT 1 AS a, 2 AS A, 3 AS Ab, 4 AS aB", "A", 1},  // names alike but for case: the first
        {"SELECT 1 AS a, 2 AS A, 3 AS Ab, 4 AS aB", "aB", 3},
        {"SELECT 1 AS abcd, 2 AS axxd, 3 AS Other", "axxd", 2},  // same length, first and last letters
        {"SELECT 1 AS abcd, 2 AS axxd, 3 AS Other", "abcd", 1},
        {"SELECT 1 AS abcd, 2 AS axxd, 3 AS Other", "ABCD", 1},
        {"SELECT 1 AS abcd, 2 AS axxd, 3 AS Other", "other", 3},
        {"SELECT 1 AS abcd, 2 AS axxd, 3 AS Other", "abce", -1},
        {"SELECT 1 AS abcd, 2 AS axxd, 3 AS Other", "", -1},
    };
    for (const auto& c : cases) {
        for (int run = 0; run < 2; ++run) {  // the statement is cached after its first run
            auto row = game.db().QueryRow(c.sql);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->Has(c.field), c.value >= 0) << c.sql << " / " << c.field;
            if (c.value >= 0) {
                EXPECT_EQ(row->Int(c.field), c.value) << c.sql << " / " << c.field;
            }
        }
    }
}

TEST_F(DbTest, OrderColumnIsQuotedAndBooleansCompareWithTrueFalse) {
    game.Insert("Unit", {{"UnitKey", 1}, {"Order", 3}, {"Blocked", true}});
    EXPECT_EQ(game.db().Scalar("SELECT [Order] FROM Unit").AsInt(), 3);
    EXPECT_EQ(game.db().Exec("UPDATE Unit SET Blocked = FALSE WHERE Blocked = TRUE"), 1);
    EXPECT_FALSE(game.db().Scalar("SELECT Blocked FROM Unit").AsBool());
}

TEST_F(DbTest, IntegerColumnsRefuseFractionsAndBroundRoundsHalfToEven) {
    game.Insert("Zone", {{"ZoneKey", 1}, {"PopulationGood", 5}});
    EXPECT_THROW(game.db().Exec("UPDATE Zone SET PopulationGood = PopulationGood / 2.0"), SqlError);
    game.db().Exec("UPDATE Zone SET PopulationGood = bround(PopulationGood / 2.0)");
    EXPECT_EQ(game.db().Scalar("SELECT PopulationGood FROM Zone").AsInt(), 2);
    EXPECT_EQ(game.db().Scalar("SELECT bround(3.5)").AsInt(), 4);
    EXPECT_TRUE(game.db().Scalar("SELECT bround(NULL)").IsNull());
}

TEST_F(DbTest, TextIsBoundNeverSpliced) {
    const std::string hostile = "x'); DROP TABLE Unit; --";
    game.Insert("Unit", {{"UnitKey", 1}, {"Name", hostile}});
    EXPECT_EQ(game.db().Scalar("SELECT Name FROM Unit WHERE Name = ?", hostile).AsText(), hostile);
}

TEST_F(DbTest, SavepointsNestAndRollBackWhenNotCommitted) {
    {
        Db::Savepoint outer(game.db());
        game.Insert("Race", {{"RaceKey", 1}});
        {
            Db::Savepoint inner(game.db());
            game.Insert("Race", {{"RaceKey", 2}});
            inner.Commit();
        }
        {
            Db::Savepoint inner(game.db());
            game.Insert("Race", {{"RaceKey", 3}});
        }  // rolled back
        EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Race").AsInt(), 2);
    }  // outer rolled back
    EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Race").AsInt(), 0);
    EXPECT_FALSE(game.db().InTransaction());
}

TEST_F(DbTest, FailuresCarryNumberAndDescription) {
    try {
        game.db().Query("SELECT Missing FROM Unit");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.Number(), 1);
        EXPECT_NE(e.Description().find("no such column"), std::string::npos) << e.Description();
    }
    auto row = game.db().QueryRow("SELECT 1 AS One");
    EXPECT_THROW((void)(*row)["Two"], RuntimeFault);
}

// A fault of the rules or the data is trapped, logged and gone past; a failure of the database itself
// (another connection's lock, a full disk, no memory) is neither trapped nor logged.
TEST_F(DbTest, AFailureOfTheDatabaseItselfIsNeverTrapped) {
    ErrorLog log;
    EXPECT_FALSE(Trap(log, "Rule", [] { ThrowFault(fault::kDivisionByZero); }));
    EXPECT_FALSE(Trap(log, "Data", [&] { game.db().Query("SELECT Missing FROM Unit"); }));
    EXPECT_EQ(log.ErrorCount(), 2);

    Db other;
    other.Open((game.Folder() / "skar.dat").string());
    other.Exec("BEGIN IMMEDIATE");
    try {
        Db::WriteTransaction lock(game.db(), /*waitForLock=*/false);
        FAIL() << "the lock of another connection was taken";
    } catch (const DatabaseFailure& e) {
        EXPECT_EQ(e.Number(), 5);  // busy
    }
    EXPECT_THROW(Trap(log, "Rule", [] { throw DatabaseFailure(13, "database or disk is full"); }),
                 DatabaseFailure);
    EXPECT_THROW(Trap(log, "Rule", [] { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_EQ(log.ErrorCount(), 2);
    other.Exec("ROLLBACK");
}

// When SQLite ends a transaction on its own (as it does after some failures), no later statement of ours
// may run outside it and be saved by itself.
TEST_F(DbTest, NothingRunsAfterTheDatabaseEndedTheTransaction) {
    Db& db = game.db();
    {
        Db::WriteTransaction turn(db);
        game.Insert("Race", {{"RaceKey", 1}});
        db.ExecScript("ROLLBACK");  // what SQLite does by itself after a full disk
        EXPECT_THROW(game.Insert("Race", {{"RaceKey", 2}}), DatabaseFailure);
        EXPECT_THROW(turn.Commit(), DatabaseFailure);
    }
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Race").AsInt(), 0);
    EXPECT_FALSE(db.InTransaction());
    game.Insert("Race", {{"RaceKey", 3}});  // and afterwards all is as usual
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Race").AsInt(), 1);
}

}  // namespace
}  // namespace skar
