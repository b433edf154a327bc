// The scores, the game data, the About box and the help, offscreen; and the menu entries that open them and
// the record editors.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include "client/app/client_session.h"
#include "client/app/help.h"
#include "client/windows/frm_about.h"
#include "client/windows/frm_game_data.h"
#include "client/windows/frm_help.h"
#include "client/windows/frm_main.h"
#include "client/windows/frm_score.h"
#include "client/windows/map_window.h"
#include "tests/fixtures/game_fixture.h"

namespace skar::client {
namespace {

using test::RecordingUi;
using test::TempGame;

// Fixture that builds a small temporary game with two kingdoms and one player, opens it in a
// ClientSession, and leaves that player as the current one for each test.
class ReferenceViewTest : public testing::Test {
  protected:
    void SetUp() override {
        // The About test expects "Map: 8 x 6" and the score window expects "Turn 3", so both
        // values come from these arguments.
        game.AddGame(8, 6, 0, 3);
        // Both hexes belong to kingdom 5 (Orm); terrain 22 is the row that MovementCostRowName
        // calls "City".
        game.SetHex(1, 1, {{"Terrain", 22}, {"KingdomKey", 5}});
        game.SetHex(2, 1, {{"KingdomKey", 5}});
        // Orm's Alignment of 2 shows as the "(E)" prefix in the scores and Vale's 0 as "(G)";
        // Power 300 is part of Orm's expected 2,302.
        game.Insert("Kingdom", {{"KingdomKey", 5}, {"Name", "Orm"}, {"Alignment", 2}, {"Power", 300}});
        game.Insert("Kingdom", {{"KingdomKey", 2}, {"Name", "Vale"}, {"Alignment", 0}, {"Power", 100}});
        // Mira is the only player, so Vale has none and the scores list it as "(Neutral)".
        game.Insert("Player", {{"PlayerKey", 1}, {"Name", "Mira"}, {"KingdomKey", 5}});
        // The game is opened by folder name under the parent folder given to the session; the size
        // and the current player are read only after it is open.
        client.OpenGame("Testgame");
        ReadGameSize(client.session());
        SetCurrentPlayer(client.session(), 1);
    }
    void TearDown() override {
        // The game is closed before the working directory captured at construction is put back, so
        // the next test starts from the same directory.
        client.CloseGame();
        std::filesystem::current_path(saved);
    }

    // Initialised first among the members, so it holds the directory from before the temporary
    // game is created.
    std::filesystem::path saved = std::filesystem::current_path();
    TempGame game;
    RecordingUi ui;
    SeededRandom random{1};
    // Declared after ui, random and game because it is built from them; member order decides
    // construction order, so moving it up would hand it members not yet built.
    ClientSession client{ui, random, game.Folder().parent_path()};
};

TEST_F(ReferenceViewTest, ScoresOrderByScoreWithNeutralForAKingdomWithoutPlayer) {
    frmScore scores(client);
    scores.show();
    EXPECT_EQ(scores.windowTitle().toStdString(), "Game Scores For Turn 3");
    const auto& rows = scores.picScore()->Scores();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kingdom, "(E) Orm");  // second in the kingdom table, first by score
    EXPECT_EQ(rows[0].position, 2);
    EXPECT_EQ(rows[0].player, "Mira");
    EXPECT_EQ(rows[0].score, 2000 + 2 + 300);
    EXPECT_EQ(rows[1].kingdom, "(G) Vale");
    EXPECT_EQ(rows[1].position, 1);
    EXPECT_EQ(rows[1].player, "(Neutral)");
    // ScoreText inserts a comma every three digits from the right: 2302 becomes "2,302", 1234567
    // becomes "1,234,567", and 999 gets none.
    EXPECT_EQ(ScoreText(rows[0].score).toStdString(), "2,302");
    EXPECT_EQ(ScoreText(1234567).toStdString(), "1,234,567");
    EXPECT_EQ(ScoreText(999).toStdString(), "999");

    // Dark blue, with the headings in yellow.
    QImage panel = scores.picScore()->grab().toImage();
    // A pixel two in from the bottom-right corner, away from any text, shows the background
    // colour.
    EXPECT_EQ(panel.pixelColor(panel.width() - 2, panel.height() - 2), QColor(0, 0, 128));
    bool yellow = false;
    // Searches the left ninth of the top 20 pixel rows for one yellow heading pixel and stops at
    // the first one found.
    for (int x = 0; x < panel.width() / 9 && !yellow; ++x)
        for (int y = 0; y < 20 && !yellow; ++y)
            yellow = panel.pixelColor(x, y) == QColor(255, 255, 0);
    EXPECT_TRUE(yellow);
}

TEST_F(ReferenceViewTest, GameDataShowsNotAvailableWhereATroopTypeCannotEnter) {
    // A cost of -1 means the troop type cannot enter, shown as "N/A"; the row names for 20 and 21
    // are indented by a leading space and 22 is not.
    EXPECT_EQ(MovementCostText(-1), "N/A");
    EXPECT_EQ(MovementCostText(16), "16");
    EXPECT_EQ(MovementCostRowName(20), " Cross River");
    EXPECT_EQ(MovementCostRowName(21), " Cairn");
    EXPECT_EQ(MovementCostRowName(22), "City");

    // The game data window is built without the client session.
    frmGameData data;
    data.show();
    EXPECT_EQ(data.windowTitle().toStdString(), "Game Data");
    int notAvailable = 0;
    bool teleport = false;
    // Counts "N/A" over every label in the window, so the total of 13 covers all troop types at
    // once.
    for (QLabel* label : data.findChildren<QLabel*>()) {
        notAvailable += label->text() == QStringLiteral("N/A");
        teleport = teleport || label->text() == QStringLiteral("Mass Teleport ");
    }
    // Foot and horse on lake, ocean and the three islands, and on the chasm; ships on the chasm.
    EXPECT_EQ(notAvailable, 13);
    EXPECT_TRUE(teleport);
    // Escape sent straight to the window must hide it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&data, &escape);
    EXPECT_FALSE(data.isVisible());
}

TEST_F(ReferenceViewTest, AboutBoxAndTheFactsOfTheSystem) {
    frmAbout about(client);
    EXPECT_EQ(about.windowTitle().toStdString(), "About Skarnhold");
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblVersion"))->text().toStdString(),
              std::string("Version ") + SKAR_VERSION_TEXT);
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblDescription"))->text().toStdString(),
              "Skarnhold fantasy play by mail strategy wargame.");
    // The icon label must have a pixmap loaded.
    EXPECT_FALSE(about.findChild<QLabel*>(QStringLiteral("picIcon"))->pixmap().isNull());

    // The facts are joined into one string so that each check can look for its line anywhere in
    // the list.
    const QString facts = SystemFacts(client).join(QLatin1Char('\n'));
    EXPECT_TRUE(facts.contains(QStringLiteral("Qt: ") + QString::fromLatin1(qVersion())));
    EXPECT_TRUE(facts.contains(QStringLiteral("Game: Testgame")));
    EXPECT_TRUE(facts.contains(QStringLiteral("Map: 8 x 6")));
    EXPECT_TRUE(facts.contains(QStringLiteral("SQLite: ")));
}

TEST_F(ReferenceViewTest, HelpHasContentsSearchAndThePageOfEachWindow) {
    frmHelp help;
    // Twelve pages, each with a title and more than 500 characters of text, and one top-level
    // contents item per page.
    ASSERT_EQ(help.Pages().size(), 12u);
    for (const frmHelp::Page& page : help.Pages()) {
        EXPECT_FALSE(page.title.isEmpty()) << page.file.toStdString();
        EXPECT_GT(page.text.size(), 500) << page.file.toStdString();
    }
    EXPECT_EQ(help.treContents()->topLevelItemCount(), 12);

    // A topic may carry a fragment after '#'; the page is shown and the fragment becomes the
    // source URL's fragment.
    help.ShowTopic(QStringLiteral("editors.html#kingdom"));
    EXPECT_TRUE(help.txtPage()->toPlainText().contains(QStringLiteral("The record editors")));
    EXPECT_EQ(help.txtPage()->source().fragment().toStdString(), "kingdom");
    // A topic that names no known page falls back to the welcome page.
    help.ShowTopic(QStringLiteral("nowhere.html"));
    EXPECT_TRUE(help.txtPage()->toPlainText().contains(QStringLiteral("Welcome to Skarnhold")));

    // Every word must be on the page; the page that uses them most comes first.
    help.Search(QStringLiteral("throne  CITY"));
    ASSERT_GT(help.lstResults()->count(), 1);
    EXPECT_EQ(help.lstResults()->item(0)->data(Qt::UserRole).toString().toStdString(), "editors.html");
    // When one word matches nowhere, a single entry with no flags is listed, which cannot be
    // selected or opened.
    help.Search(QStringLiteral("throne zzyzx"));
    ASSERT_EQ(help.lstResults()->count(), 1);
    EXPECT_EQ(help.lstResults()->item(0)->flags(), Qt::NoItemFlags);

    // The links between the pages lead somewhere.
    for (const frmHelp::Page& page : help.Pages()) {
        help.ShowTopic(page.file);
        const QString html = help.txtPage()->toHtml();
        // Only links to lower-case .html page names are checked; static, so the pattern is
        // compiled once.
        static const QRegularExpression link(QStringLiteral("href=\"([a-z]+\\.html)"));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            bool known = false;
            for (const frmHelp::Page& other : help.Pages())
                known = known || other.file == target;
            EXPECT_TRUE(known) << page.file.toStdString() << " -> " << target.toStdString();
        }
    }
}

TEST_F(ReferenceViewTest, FunctionKeyOneOpensThePageOfTheWindow) {
    // Context help is installed before F1 can reach a widget.
    InstallContextHelp();
    QWidget window;
    // The topic is set on the window only; the child line edit inherits it, and a null widget gets
    // "index.html".
    SetHelpTopic(&window, QStringLiteral("orders.html#spells"));
    auto* box = new QLineEdit(&window);
    EXPECT_EQ(HelpTopicOf(box).toStdString(), "orders.html#spells");
    EXPECT_EQ(HelpTopicOf(nullptr).toStdString(), "index.html");
    window.show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // F1 goes to the child, and the viewer it opens is looked up among the top-level widgets.
    QApplication::sendEvent(box, &f1);
    frmHelp* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<frmHelp*>(w)) viewer = help;
    }
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    // The viewer loads the topic from the qrc:/help/ resources, with the fragment kept.
    EXPECT_EQ(viewer->txtPage()->source().toString().toStdString(), "qrc:/help/orders.html#spells");
    // Closed so that the viewer does not remain open for the following tests.
    viewer->close();
}

// The help is a companion of the program's windows: left open, it does not keep the program running once
// the main window has closed.
TEST_F(ReferenceViewTest, AnOpenHelpViewerDoesNotOutliveTheProgram) {
    QWidget window;
    window.show();
    // Opens the help viewer while the window is still open.
    ShowHelp();
    // The program's event loop: closing the window must end it; the guard ends it otherwise.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    bool stillRunning = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [&stillRunning] {
        stillRunning = true;
        QCoreApplication::quit();
    });
    guard.start(3000);
    // Returns when closing the window ends the event loop, or after three seconds when the guard
    // quits instead; in the second case stillRunning is set and the check fails.
    QApplication::exec();
    guard.stop();
    EXPECT_FALSE(stillRunning);
    // Any viewer still open is closed so that later tests do not find it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<frmHelp*>(w)) help->close();
}

TEST_F(ReferenceViewTest, MenuEntriesOfTheEditorsViewsAndHelpAreConnected) {
    frmMain window(client);
    const MainMenus& m = window.mnu();
    // With a game open and a current player, each of these entries must be enabled.
    for (QAction* entry :
         {m.mnuFilePlayerDetails, m.mnuAdminPlayer, m.mnuAdminKingdom, m.mnuAdminRace, m.mnuAdminUnit,
          m.mnuAdminCharacter, m.mnuViewScores, m.mnuHelpContents, m.mnuHelpSearch, m.mnuHelpWhatsThis,
          m.mnuHelpGameData, m.mnuHelpRaceData, m.mnuHelpAbout}) {
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    }
    // The map widget carries the "map.html" help topic.
    EXPECT_EQ(HelpTopicOf(window.picMap()).toStdString(), "map.html");

    // The entries open their windows; each is closed again as soon as it shows.
    for (auto [entry, name] : {std::pair{m.mnuViewScores, "frmScore"},
                               {m.mnuHelpGameData, "frmGameData"},
                               {m.mnuAdminKingdom, "frmKingdom"},
                               {m.mnuHelpRaceData, "frmRace"}}) {
        QString opened;
        // Queued before the trigger, this runs inside the modal window's own event loop, records
        // its name and closes it so that trigger() returns; if nothing modal opens, opened stays
        // empty and the check fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        entry->trigger();
        EXPECT_EQ(opened.toStdString(), name);
    }
}

}  // namespace
}  // namespace skar::client
