// A letter through the whole turn cycle: written in one player's court, saved with the turn into the orders
// file, imported and adjudicated by the game master's batch step, carried by the results file of the
// addressee and read in the addressee's court a turn later.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <filesystem>

#include "client/app/client_session.h"
#include "client/windows/court_panel.h"
#include "client/windows/frm_main.h"
#include "core/batch/batch_turn.h"
#include "core/database/db.h"
#include "core/database/session.h"
#include "core/rules/lookups.h"
#include "core/turnfiles/results_file.h"
#include "core/turnfiles/turn_file.h"
#include "tests/client/client_world.h"

namespace skar::client {
namespace {

namespace fs = std::filesystem;
using skar::test::RecordingUi;
using skar::test::TempGame;

constexpr int32_t kSven = 7;  // plays Skelde by files, as Mira plays Orm

// One copy of the world: the master's, or a player's own.
struct WorldCopy {
    WorldCopy() {
        test::BuildWorld(game);
        game.Insert("Player", {{"PlayerKey", kSven}, {"Name", "Sven"}, {"KingdomKey", test::kSkelde}});
    }
    fs::path Folder() const { return game.Folder(); }
    TempGame game;
};

// The player's program on a copy: logged on, with the main window showing the court.
struct PlayerAtCourt {
    PlayerAtCourt(WorldCopy& copy, int32_t player) : client(ui, random, copy.Folder().parent_path()) {
        EXPECT_TRUE(client.OpenGame("Testgame"));
        client.session().SetGameName("Testgame");
        SetCurrentPlayer(client.session(), player);
        ReadGameSize(client.session());
    }
    ~PlayerAtCourt() {
        window.reset();
        client.CloseGame();
    }
    CourtPanel* Court() {
        if (!window) {
            window = std::make_unique<frmMain>(client);
            window->picWindow()->SetGlidePause(0);
            window->show();
            window->ShowSidePanel(SidePanel::Court);
        }
        return static_cast<CourtPanel*>(window->Panel(SidePanel::Court));
    }
    void Choose(int32_t kingdom) {
        QListWidget* list = Court()->lstKingdom();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == kingdom) list->setCurrentRow(i);
    }

    RecordingUi ui;
    SeededRandom random{5};
    ClientSession client;
    std::unique_ptr<frmMain> window;
};

TEST(LetterCycleTest, ALetterWrittenInOneCourtIsReadInTheAddresseesCourtNextTurn) {
    const fs::path saved = fs::current_path();
    WorldCopy master, mira, sven;
    const std::string letter = "To the lords of Skelde:\nlet the river be our border.";

    // Mira writes at turn 10 and saves the turn.
    std::string ordersFile;
    {
        PlayerAtCourt orm(mira, test::kPlayer);
        orm.Choose(test::kSkelde);
        orm.Court()->txtMessageOut()->setPlainText(QString::fromStdString(letter));
        orm.window->mnu().mnuFileSaveTurn->trigger();
        ordersFile = TurnFileName("Testgame", 10, test::kPlayer, "U.OUT");
        ASSERT_TRUE(fs::exists(mira.Folder() / ordersFile))
            << (orm.ui.messages.empty() ? "" : orm.ui.messages[0].text);
    }
    fs::copy_file(mira.Folder() / ordersFile, master.Folder() / ordersFile);

    // The game master's batch step.
    {
        skar::test::ScopedCurrentPath inside(master.Folder());
        RecordingUi ui;
        SeededRandom random(11);
        Session session(ui, random);
        session.SetGameName("Testgame");
        session.db().Open("skar.dat");
        ASSERT_TRUE(ReadGameSize(session));
        session.SetBatchMode(true);
        BatchTurnReport report = RunBatchTurn(session);
        ASSERT_EQ(report.outcome, BatchOutcome::Processed) << report.failure;
        bool imported = false;
        for (const OrdersFileImport& import : report.imports)
            imported = imported || (import.playerKey == test::kPlayer && import.Applied());
        EXPECT_TRUE(imported);
        EXPECT_TRUE(report.AllResultsWritten());
        session.db().Close();
    }
    fs::current_path(saved);
    const std::string resultsFile = TurnFileName("Testgame", 11, kSven, "U.IN");
    fs::copy_file(master.Folder() / resultsFile, sven.Folder() / resultsFile);

    // Sven loads the turn and reads the letter from Orm, and nothing in the letter box of this turn.
    {
        PlayerAtCourt skelde(sven, kSven);
        Session& session = skelde.client.session();
        ASSERT_EQ(LoadResultsFile(session, GameTurn(session)), kResultsLoaded);
        session.db().Exec("UPDATE Game SET Turn = 11");
        skelde.Choose(test::kOrm);
        EXPECT_EQ(skelde.Court()->lblTurnMessage()->text(), "Turn: 11");
        EXPECT_EQ(skelde.Court()->txtMessageIn()->toPlainText().toStdString(), letter);
        EXPECT_EQ(skelde.Court()->txtMessageOut()->toPlainText(), "");
        // The letter is Orm's alone.
        skelde.Choose(test::kVargmark);
        EXPECT_EQ(skelde.Court()->txtMessageIn()->toPlainText(), "");
    }
    fs::current_path(saved);
}

}  // namespace
}  // namespace skar::client
