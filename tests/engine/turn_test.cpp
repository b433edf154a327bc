/*
 * Tests the week's timing helpers as pure functions, then runs ProcessTurn end to end on a
 * temporary game database and checks what it leaves behind. TimeToMove and GetDay are checked over
 * the 21 steps of a week. TurnTest sets up one kingdom and two players, only one of whose turns is
 * in, then checks the game row's Turn, the Ui's recorded messages and captions, and the error log,
 * with and without batch mode. One test forks a child that dies mid-turn and compares Digest
 * snapshots taken before and after. ReportTest covers how WriteReport and WriteSystemReport append
 * lines to stored reports and messages.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "core/engine/engine.h"
#include "tests/fixtures/game_fixture.h"

namespace skar {
namespace {

using test::TempGame;

// For movement up to 21, the expected steps are floor(21 * k / movement) for k below movement,
// plus step 21. For movement 4 that gives 21 * 1 / 4 = 5.25, so step 5, then 10 and 15, then 21.
// The movement 42 row instead expects only steps 1 to 10.
TEST(TimeToMoveTest, MovesAreSpreadOverTheWeek) {
    struct Case {
        int16_t movement;
        std::vector<int16_t> steps;
    } cases[] = {
        {0, {}},
        {1, {21}},
        {2, {10, 21}},
        {3, {7, 14, 21}},
        {4, {5, 10, 15, 21}},
        {5, {4, 8, 12, 16, 21}},
        {6, {3, 7, 10, 14, 17, 21}},
        {7, {3, 6, 9, 12, 15, 18, 21}},
        {10, {2, 4, 6, 8, 10, 12, 14, 16, 18, 21}},
        {21, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {42, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    // Asks TimeToMove about every step of the week, so a movement of 0 must produce no steps at
    // all.
    for (const auto& c : cases) {
        std::vector<int16_t> steps;
        for (int16_t step = 1; step <= 21; ++step)
            if (TimeToMove(step, c.movement)) steps.push_back(step);
        EXPECT_EQ(steps, c.steps) << "movement " << c.movement;
    }
}

// Steps 1 to 3 fall on Monday and 4 to 6 on Tuesday, up to 19 to 21 on Sunday. Steps 0 and 22 lie
// outside the week and give an empty string.
TEST(GetDayTest, ThreeStepsADay) {
    EXPECT_EQ(GetDay(1), "Monday");
    EXPECT_EQ(GetDay(3), "Monday");
    EXPECT_EQ(GetDay(4), "Tuesday");
    EXPECT_EQ(GetDay(21), "Sunday");
    EXPECT_EQ(GetDay(0), "");
    EXPECT_EQ(GetDay(22), "");
}

// Aldric plays kingdom 1 and has his turn in. Brenna has no kingdom and her turn is not in, so
// every unbatched run asks about her first.
class TurnTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.AddGame(4, 4);
        game.Insert("Race", {{"RaceKey", 1}, {"Name", "Men"}, {"Terrain", 1}});
        game.Insert("Kingdom", {{"KingdomKey", 1}, {"Name", "Arden"}, {"Gold", 100}, {"Power", 0}});
        game.Insert("Player",
                    {{"PlayerKey", 1}, {"Name", "Aldric"}, {"KingdomKey", 1}, {"TurnCompleted", 1}});
        game.Insert("Player",
                    {{"PlayerKey", 2}, {"Name", "Brenna"}, {"KingdomKey", 0}, {"TurnCompleted", 0}});
    }
    // Reads the turn counter of the single Game row; it stays 0 until a turn is processed.
    int64_t Turn() { return game.db().Scalar("SELECT Turn FROM Game").AsInt(); }
    TempGame game;
};

// Answering No stops the run before the turn starts: only the missing player is named, Turn stays
// 0 and no progress caption is ever shown.
TEST_F(TurnTest, MissingOrdersAreAskedAboutAndNoChangesNothing) {
    game.ui().answers.push_back(Answer::No);
    EXPECT_FALSE(ProcessTurn(game.session()));
    ASSERT_EQ(game.ui().messages.size(), 1u);
    EXPECT_EQ(game.ui().messages[0].text,
              "The following player(s) turns are not in. Do you want to continue?\r\n\r\nBrenna\r\n");
    EXPECT_EQ(game.ui().messages[0].title, "Process Turn");
    EXPECT_EQ(game.ui().messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(Turn(), 0);
    EXPECT_TRUE(game.ui().captions.empty());
}

// Batch mode skips the question about missing turns. The turn counter goes to 1, every player's
// Refresh flag is cleared, and the step counter ends one past the week's last step.
TEST_F(TurnTest, BatchModeDoesNotAskAndTheTurnAdvances) {
    game.session().SetBatchMode(true);
    game.db().Exec("UPDATE Player SET Refresh = TRUE");
    EXPECT_TRUE(ProcessTurn(game.session()));
    EXPECT_EQ(Turn(), 1);
    EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Player WHERE Refresh = TRUE").AsInt(), 0);
    EXPECT_EQ(game.session().CurrentStep(), 22);
    for (const auto& m : game.ui().messages)
        EXPECT_NE(m.buttons, Buttons::YesNo);
}

// The turn shows four captions for each of the 21 steps plus four more, 88 in all. Index 12 * 4 -
// 3 = 45 is the caption after step 12's encounters, and it reads 46%; DyingUi below depends on
// that caption.
TEST_F(TurnTest, ProgressCaptionsRunFromOneToAHundred) {
    game.session().SetBatchMode(true);
    ASSERT_TRUE(ProcessTurn(game.session()));
    const auto& captions = game.ui().captions;
    ASSERT_EQ(captions.size(), 21u * 4 + 4);
    EXPECT_EQ(captions.front(), "Testgame - Turn 1:1%");
    EXPECT_EQ(captions[12 * 4 - 3], "Testgame - Turn 1:46%");  // after the encounters of step 12
    EXPECT_EQ(captions[83], "Testgame - Turn 1:84%");
    EXPECT_EQ(captions.back(), "Testgame - Turn 1:100%");
}

// A clean turn logs no errors, pops up no message and never writes the clipboard.
TEST_F(TurnTest, ATurnWithoutErrorsShowsNothingAndLeavesTheClipboardAlone) {
    game.session().SetBatchMode(true);
    ASSERT_TRUE(ProcessTurn(game.session()));
    EXPECT_EQ(game.session().errors().ErrorCount(), 0) << game.session().errors().ErrorLogText();
    EXPECT_TRUE(game.ui().messages.empty());
    EXPECT_EQ(game.ui().clipboardWrites, 0);
}

// With the Game row deleted there is no turn to advance, so ProcessTurn returns false and shows a
// single error message.
TEST_F(TurnTest, WithoutAGameRowNothingHappens) {
    game.db().Exec("DELETE FROM Game");
    EXPECT_FALSE(ProcessTurn(game.session()));
    ASSERT_EQ(game.ui().messages.size(), 1u);
    EXPECT_EQ(game.ui().messages[0].text, "Error, no game turn record found");
}

// Arden has 100 gold and 0 power, so an influence of 300 and a development of 3 make it overspend.
// Both complaints must appear only in the game master's final message and never in the Message
// table, and Development is set back to 0.
TEST_F(TurnTest, OverspendingIsToldToTheGameMasterOnly) {
    game.session().SetBatchMode(true);
    game.Insert("Influence", {{"InfluenceKey", 1}, {"ZoneKey", 1}, {"KingdomKey", 1}, {"Influence", 300}});
    game.db().Exec("UPDATE Kingdom SET Development = 3");
    ASSERT_TRUE(ProcessTurn(game.session()));
    ASSERT_FALSE(game.ui().messages.empty());
    const std::string& text = game.ui().messages.back().text;
    EXPECT_NE(text.find("Arden attempted to spend more gold than it had.\r\n"), std::string::npos);
    EXPECT_NE(text.find("Arden attempted to develop more than it has power to do so.\r\n"),
              std::string::npos);
    EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Message WHERE Message LIKE '%attempted%'").AsInt(), 0);
    EXPECT_EQ(game.db().Scalar("SELECT Development FROM Kingdom").AsInt(), 0);
}

// What goes wrong while the map, races and reactions load is kept in the log the game master is shown.
TEST_F(TurnTest, FailuresWhileLoadingAreKeptInTheLog) {
    // A kingdom key of 5,000,000,000 is too large for 32 bits. The turn still completes, but the
    // log must begin with ProcessTurn's overflow line, and the final message shows it.
    game.session().SetBatchMode(true);
    game.Insert("Kingdom", {{"KingdomKey", int64_t{5000000000}}, {"Name", "Forged"}});
    ASSERT_TRUE(ProcessTurn(game.session()));
    EXPECT_EQ(game.session().errors().ErrorLogText().rfind("ProcessTurn : [6] Overflow\r\n", 0), 0u)
        << game.session().errors().ErrorLogText();
    ASSERT_FALSE(game.ui().messages.empty());
    EXPECT_NE(game.ui().messages.back().text.find("ProcessTurn : [6] Overflow"), std::string::npos);
}

// The resets that open a turn are statements of their own: one that fails is logged, the others run.
TEST_F(TurnTest, TheOpeningResetsRunEachOnItsOwn) {
    game.session().SetBatchMode(true);
    game.Insert("Character", {{"CharacterKey", 1}, {"KingdomKey", 1}, {"Fly", true}, {"Spell", 1}});
    game.Insert("Unit", {{"UnitKey", 1}, {"KingdomKey", 1}, {"RaceKey", 1}, {"Number", 10}, {"Fly", true}});
    game.db().Exec("UPDATE Player SET Refresh = TRUE");
    // The trigger only fires on rows that are actually updated, so one hex must already be Changed
    // for the map reset to hit it and fail.
    game.db().Exec("UPDATE Location SET Changed = TRUE WHERE X = 0 AND Y = 0");
    game.db().Exec(
        "CREATE TRIGGER Frozen BEFORE UPDATE OF Changed ON Location BEGIN SELECT RAISE(ABORT, 'the map is "
        "frozen'); END");
    // The trigger aborts every update of Location.Changed. The other resets must still clear
    // Refresh, character and unit Fly, and character Spell, leaving exactly one ProcessTurn error
    // that carries the trigger's text.
    ASSERT_TRUE(ProcessTurn(game.session()));
    Db& db = game.db();
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Player WHERE Refresh = TRUE").AsInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Character WHERE Fly = TRUE OR Spell <> 0").AsInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Unit WHERE Fly = TRUE").AsInt(), 0);
    const std::string& log = game.session().errors().ErrorLogText();
    EXPECT_EQ(game.session().errors().ErrorCount(), 1) << log;
    EXPECT_EQ(log.rfind("ProcessTurn : [", 0), 0u) << log;
    EXPECT_NE(log.find("the map is frozen"), std::string::npos) << log;
}

// Everything a turn can change, as text, to compare a database before and after.
std::string Digest(Db& db) {
    // Sorting each table's rows makes the text independent of the order the query returns them in.
    // Values are joined with "|" after AsText, so two databases match only if every listed table
    // holds the same rows.
    std::string text;
    for (const char* table :
         {"Game", "Player", "Kingdom", "Location", "Zone", "Unit", "UnitOrder", "Character", "CharacterOrder",
          "Sighting", "Beast", "Report", "Message", "Influence", "LastKey"}) {
        std::vector<std::string> rows;
        for (const auto& row : db.Query(std::string("SELECT * FROM ") + table)) {
            std::string line = table;
            for (const auto& v : row.Values())
                line += "|" + v.AsText();
            rows.push_back(line);
        }
        std::sort(rows.begin(), rows.end());
        for (const auto& line : rows)
            text += line + "\n";
    }
    return text;
}

// A Ui that ends the process in the middle of the turn, as a power cut would.
class DyingUi : public test::RecordingUi {
  public:
    void SetCaption(std::string_view caption) override {
        // _exit ends the process without running destructors or exit handlers, so nothing pending
        // is flushed or committed. Exit code 3 tells the parent the turn died here and did not
        // finish.
        if (caption.find(":46%") != std::string_view::npos) _exit(3);
    }
};

// The Unit row with 0 men and the Refresh flags give the turn work to change. The child opens the
// same database file through its own Session and Ui, so only the file on disk links the two
// processes. The parent reopens the game afterwards and expects the Digest to equal the one taken
// before the fork.
TEST_F(TurnTest, ATurnKilledHalfWayLeavesTheGameAsItWas) {
    game.Insert("Unit", {{"UnitKey", 1}, {"KingdomKey", 1}, {"RaceKey", 1}, {"Number", 0}});
    game.db().Exec("UPDATE Player SET Refresh = TRUE");
    std::string before = Digest(game.db());
    std::string path = (game.Folder() / "skar.dat").string();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DyingUi ui;
        ScriptedRandom random;
        Session session(ui, random);
        session.SetBatchMode(true);
        session.SetGameName("Testgame");
        session.db().Open(path);
        session.SetMapSize(3, 3);
        ProcessTurn(session);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 3 proves the child died at the 46% caption, not at its normal exit, so the comparison
    // that follows really checks a half-done turn.
    ASSERT_EQ(WEXITSTATUS(status), 3);

    game.Reopen();
    EXPECT_EQ(Digest(game.db()), before);
}

// The engine runs at turn 3, and ReportOf reads only unit reports (TroopType 0) of that turn.
class ReportTest : public ::testing::Test {
  protected:
    void SetUp() override { e.CurrentTurn = 3; }
    std::string ReportOf(int key) {
        return game.db()
            .Scalar("SELECT Report FROM Report WHERE TroopKey = ? AND TroopType = 0 AND TurnNumber = 3", key)
            .AsText();
    }
    TempGame game;
    Engine e{game.session()};
};

// Only a line equal to the one just before it is dropped. A line seen earlier but not last is
// appended again, and lines are joined with CRLF.
TEST_F(ReportTest, ARepeatedLineIsNotWrittenTwice) {
    WriteReport(e, 0, 7, "We are moving.");
    WriteReport(e, 0, 7, "We are moving.");
    EXPECT_EQ(ReportOf(7), "We are moving.");
    WriteReport(e, 0, 7, "We have halted.");
    WriteReport(e, 0, 7, "We are moving.");
    EXPECT_EQ(ReportOf(7), "We are moving.\r\nWe have halted.\r\nWe are moving.");
    WriteReport(e, 1, 7, "I am here.");  // a character of the same key has a report of its own
    EXPECT_EQ(game.db().Scalar("SELECT COUNT(*) FROM Report").AsInt(), 2);
}

// Unlike unit reports, a repeated system line is appended again. All news for one kingdom in one
// turn gathers in a single Message row with sender 0, giving two rows here, one for kingdom 0 and
// one for kingdom 2.
TEST_F(ReportTest, SystemNewsGathersInOneMessagePerKingdomAndTurn) {
    WriteSystemReport(e, 0, "A new beast is spawned in the wilderness");
    WriteSystemReport(e, 0, "A new beast is spawned in the wilderness");
    WriteSystemReport(e, 2, "Arden has fallen.");
    auto rows = game.db().Query("SELECT * FROM Message ORDER BY KingdomToKey");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Text("Message"),
              "A new beast is spawned in the wilderness\r\nA new beast is spawned in the wilderness");
    EXPECT_EQ(rows[0].Int("KingdomFromKey"), 0);
    EXPECT_EQ(rows[0].Int("TurnNumber"), 3);
    EXPECT_EQ(rows[1].Int("KingdomToKey"), 2);
}

}  // namespace
}  // namespace skar
