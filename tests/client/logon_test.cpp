// The logon dialog driven offscreen: which games and players it offers, the password checks and what a
// logon leaves behind.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <fstream>

#include "client/app/client_session.h"
#include "client/windows/frm_password.h"
#include "core/common/password.h"
#include "tests/fixtures/game_fixture.h"

namespace skar::client {
namespace {

namespace fs = std::filesystem;
using test::RecordingUi;
using test::TempGame;

// Writes one byte so that the file exists; only its name matters.
void Touch(const fs::path& file) {
    std::ofstream(file) << "x";
}

// A programs folder holding the games "Beta" (the fixture's database, turn 5, three players) and "alpha"
// (a copy), and a folder without a database. The dialog's session is a second connection, like the
// program's own.
class LogonTest : public testing::Test {
  protected:
    // Turn 5, with completed turns 6, 4 and 5 for Mira, Cole and Aldo. Only Mira has a player
    // password, stored hashed.
    void SetUp() override {
        game.db().Exec(
            "INSERT INTO Game (ControlKey, Name, Password, Turn, X, Y) VALUES (1, 'Beta', ?, 5, 3, 3)",
            std::string("\0Keep ", 6));
        game.Insert("Kingdom", {{"KingdomKey", 4}, {"Name", "Orm"}});
        game.Insert("Player", {{"PlayerKey", 12},
                               {"Name", "Mira"},
                               {"KingdomKey", 4},
                               {"TurnCompleted", 6},
                               {"Password", HashPassword("Raven")}});
        game.Insert("Player", {{"PlayerKey", 7}, {"Name", "Cole"}, {"TurnCompleted", 4}});
        game.Insert("Player", {{"PlayerKey", 3}, {"Name", "Aldo"}, {"TurnCompleted", 5}});
        programs = game.Folder().parent_path();
        fs::create_directory(programs / "alpha");
        // alpha holds the same database, so it offers the same players.
        fs::copy_file(game.Folder() / "skar.dat", programs / "alpha" / "skar.dat");
        fs::create_directory(programs / "notes");
        MostRecentlyUsed{}.Write();
    }
    void TearDown() override {
        client.CloseGame();
        fs::current_path(saved);
    }
    std::vector<std::string> Entries(QComboBox* box) {
        std::vector<std::string> entries;
        for (int i = 0; i < box->count(); ++i)
            entries.push_back(box->itemText(i).toStdString());
        return entries;
    }
    // Selects the game and then calls ChooseGame with that index, which fills the player list.
    // Calling it again reloads the list, and a missing name gives -1.
    void Choose(frmPassword& dialog, const std::string& game) {
        int index = dialog.cboGame()->findText(QString::fromStdString(game));
        dialog.cboGame()->setCurrentIndex(index);
        dialog.ChooseGame(index);
    }
    void Pick(frmPassword& dialog, const std::string& player) {
        dialog.cboPlayer()->setCurrentIndex(dialog.cboPlayer()->findText(QString::fromStdString(player)));
    }

    fs::path saved = fs::current_path();
    TempGame game{"Beta"};
    fs::path programs;
    RecordingUi ui;
    SeededRandom random{1};
    ClientSession client{ui, random, game.Folder().parent_path()};
};

// Sorted case-sensitively, so "Beta" comes before "alpha". The notes folder has no database and is
// left out.
TEST_F(LogonTest, GamesAreTheSortedFoldersHoldingADatabase) {
    frmPassword dialog(client);
    EXPECT_EQ(Entries(dialog.cboGame()), (std::vector<std::string>{"Beta", "alpha"}));
    EXPECT_EQ(dialog.cboGame()->currentIndex(), -1);
}

// "beta" does not match "Beta", so nothing is selected: the saved choice is used only on an exact
// match.
TEST_F(LogonTest, SavedGameAndPlayerAreSelectedOnlyWhenTheyMatchExactly) {
    MostRecentlyUsed{"beta", "Mira"}.Write();
    {
        frmPassword dialog(client);
        EXPECT_EQ(dialog.cboGame()->currentIndex(), -1);
    }
    MostRecentlyUsed{"Beta", "Mira"}.Write();
    frmPassword dialog(client);
    EXPECT_EQ(dialog.cboGame()->currentText().toStdString(), "Beta");
    EXPECT_EQ(dialog.cboPlayer()->currentText().toStdString(), "Mira");
}

// A player is offered if his completed turn is at least the game's turn 5, or if a results file
// exists for him. "(Administrator)" is listed first and the players after it in name order.
TEST_F(LogonTest, PlayersAreOfferedWithAResultsFileOrACompletedTurn) {
    frmPassword dialog(client);
    Choose(dialog, "Beta");
    // Mira saved this turn's orders (6), Aldo completed turn 5; Cole (4) has no results file yet.
    EXPECT_EQ(Entries(dialog.cboPlayer()), (std::vector<std::string>{"(Administrator)", "Aldo", "Mira"}));
    EXPECT_EQ(dialog.cboPlayer()->currentIndex(), -1);
    // A results file for Cole's key 7 puts him on the list although his completed turn is 4.
    // Choosing the game again rereads the folder.
    Touch(game.Folder() / "B006007U.IN");
    Touch(game.Folder() / "B00607U.IN");  // a key needs three digits
    Choose(dialog, "Beta");
    EXPECT_EQ(Entries(dialog.cboPlayer()),
              (std::vector<std::string>{"(Administrator)", "Aldo", "Cole", "Mira"}));
}

// With one player left, the dialog selects Mira without being asked.
TEST_F(LogonTest, ASinglePlayerIsPreselected) {
    game.db().Exec("DELETE FROM Player WHERE PlayerKey <> 12");
    frmPassword dialog(client);
    Choose(dialog, "Beta");
    EXPECT_EQ(dialog.cboPlayer()->currentText().toStdString(), "Mira");
}

// "Raven " fails although "rAVEN" succeeds in the next test: case is ignored, but a typed blank
// counts.
TEST_F(LogonTest, WrongPasswordKeepsTheDialogWithItsMessage) {
    frmPassword dialog(client);
    Choose(dialog, "Beta");
    Pick(dialog, "Mira");
    for (const char* typed : {"Crow", "Raven "}) {  // stored trimmed, typed as typed
        ui.messages.clear();
        dialog.txtPassword()->setText(QString::fromUtf8(typed));
        dialog.Confirm();
        ASSERT_EQ(ui.messages.size(), 1u) << typed;
        EXPECT_EQ(ui.messages[0].text, "Incorrect Loggin. Please re enter.");
        EXPECT_EQ(ui.messages[0].icon, Icon::Critical);
        EXPECT_EQ(ui.messages[0].title, "Player Log On");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(client.session().CurrentPlayerKey(), 0);
    }
}

// A successful logon sets the player and his kingdom, moves into the game's folder and records the
// choice for the next logon.
TEST_F(LogonTest, PlayerLogonSetsTheUserAndSavesTheChoice) {
    frmPassword dialog(client);
    Choose(dialog, "Beta");
    Pick(dialog, "Mira");
    dialog.txtPassword()->setText(QStringLiteral("rAVEN"));
    dialog.Confirm();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    Session& session = client.session();
    EXPECT_EQ(session.CurrentPlayerKey(), 12);
    EXPECT_EQ(session.CurrentKingdomKey(), 4);
    EXPECT_FALSE(session.IsAdministrator());
    EXPECT_EQ(session.GameName(), "Beta");
    EXPECT_EQ(fs::current_path(), game.Folder());
    MostRecentlyUsed saved = MostRecentlyUsed::Read();
    EXPECT_EQ(saved.game, "Beta");
    EXPECT_EQ(saved.player, "Mira");
}

// "keep" fails and "KEEP " passes, so the administrator's password ignores case but must include
// the stored trailing blank.
TEST_F(LogonTest, AdministratorPasswordIsComparedUntrimmed) {
    // The game's password of an older database: a NUL and the text, here with a trailing blank.
    struct Case {
        const char* typed;
        bool accepted;
    } cases[] = {{"keep", false}, {"KEEP ", true}};
    for (const Case& c : cases) {
        ui.messages.clear();
        frmPassword dialog(client);
        Choose(dialog, "Beta");
        Pick(dialog, "(Administrator)");
        dialog.txtPassword()->setText(QString::fromUtf8(c.typed));
        dialog.Confirm();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.typed;
        EXPECT_EQ(ui.messages.empty(), c.accepted) << c.typed;
    }
    // The administrator logs on with -1 as both the player key and the kingdom key.
    EXPECT_EQ(client.session().CurrentPlayerKey(), -1);
    EXPECT_EQ(client.session().CurrentKingdomKey(), -1);
    EXPECT_TRUE(client.session().IsAdministrator());
    // A player's stored password is trimmed first.
    EXPECT_TRUE(PlayerPasswordMatches(std::string("\0Keep ", 6), "keep"));
}

// Mira logs on in Beta first. Choosing alpha in a new dialog opens alpha at once, and cancelling
// must reopen Beta with the same user and folder.
TEST_F(LogonTest, CancelAfterPickingAnotherGameReturnsToTheGameOfTheUser) {
    {
        frmPassword dialog(client);
        Choose(dialog, "Beta");
        Pick(dialog, "Mira");
        dialog.txtPassword()->setText(QStringLiteral("raven"));
        dialog.Confirm();
    }
    frmPassword again(client);
    Choose(again, "alpha");
    EXPECT_EQ(client.OpenGameName(), "alpha");
    again.reject();
    EXPECT_EQ(client.OpenGameName(), "Beta");
    EXPECT_EQ(client.session().GameName(), "Beta");
    EXPECT_EQ(fs::current_path(), game.Folder());
    EXPECT_EQ(client.session().CurrentPlayerKey(), 12);
}

}  // namespace
}  // namespace skar::client
