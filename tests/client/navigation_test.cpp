// The main window's navigation offscreen: scrolling and MoveMapTo, the floating panels, the toolbar, the
// navigator and the tabs, on a map large enough to scroll.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>

#include "client/app/client_session.h"
#include "client/map/geometry.h"
#include "client/windows/frm_help.h"
#include "client/windows/frm_main.h"
#include "client/windows/label_button.h"
#include "client/windows/navigator_panel.h"
#include "client/windows/side_panel.h"
#include "client/windows/tab_strip.h"
#include "client/windows/toolbar_panel.h"
#include "client/windows/trail_menu.h"
#include "client/windows/zoom_panel.h"
#include "core/database/preferences.h"
#include "tests/fixtures/game_fixture.h"

namespace skar::client {
namespace {

using skar::test::RecordingUi;
using skar::test::TempGame;

// A side panel that counts what the window asks of it.
class CountingPanel : public SidePanelWidget {
  public:
    // Each call only adds one to a counter. The tabs test reads these counters to prove that a
    // panel's edits are stored once when it is left, and that the panel shown is filled once.
    void StoreEdits() override { ++stored; }
    void Fill() override { ++filled; }
    int stored = 0;
    int filled = 0;
};

// Builds a small game with one kingdom and one player. The window itself is made only when a test
// calls Open, so a test can save preferences first.
class NavigationTest : public testing::Test {
  protected:
    // The player is set before ReadGameSize, and the game is opened before either. The cases below
    // treat hex 89,79 as the last hex, and the map scrolls both ways at a 1000 by 700 window.
    void SetUp() override {
        game.AddGame(90, 80, 1, 10);
        game.Insert("Kingdom", {{"KingdomKey", 3}, {"Name", "Orm"}});
        game.Insert("Player", {{"PlayerKey", 7}, {"Name", "Mira"}, {"KingdomKey", 3}});
        client.OpenGame("Testgame");
        client.session().SetGameName("Testgame");
        SetCurrentPlayer(client.session(), 7);
        ReadGameSize(client.session());
    }
    // The window is destroyed before the game closes, because it was built on the client. The
    // working folder is then put back to the one recorded when the fixture was made, so a test
    // that changes folder does not affect the next test.
    void TearDown() override {
        window.reset();
        client.CloseGame();
        std::filesystem::current_path(saved);
    }
    // A glide pause of zero lets glides run their steps without waiting. processEvents lets the
    // show and resize take effect before tests read sizes and offsets.
    void Open() {
        window = std::make_unique<frmMain>(client);
        window->picWindow()->SetGlidePause(0);
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
    }
    MapWindow& map() { return *window->picWindow(); }
    int Preference(int16_t number) { return GetPreference(client.session(), number).AsInt(); }

    // Members are built in the order they are declared. The saved folder, the game, the ui and the
    // random source must all exist before the client, which takes them and game.Folder().
    std::filesystem::path saved = std::filesystem::current_path();
    TempGame game;
    RecordingUi ui;
    SeededRandom random{1};
    ClientSession client{ui, random, game.Folder().parent_path()};
    std::unique_ptr<frmMain> window;
};

// MoveMapTo aims to put the hex's centre in the middle of the view, but the offset is clamped
// between zero and MaximumOffset. For hex 30,31 the x offset is 22*30+11 = 671 minus half the
// view's width. The corner hexes pin the offset to an edge.
TEST_F(NavigationTest, MoveMapToCentresTheHexWithinTheMapsEdges) {
    Open();
    const QPoint most = map().MaximumOffset();
    const QSize view = map().WindowSize();
    ASSERT_GT(most.x(), 0);
    ASSERT_GT(most.y(), 0);
    struct Case {
        int x, y;
        QPoint offset;
    };
    for (const Case& c : {Case{0, 0, {0, 0}}, Case{89, 79, most}, Case{0, 79, {0, most.y()}},
                          Case{30, 31, {22 * 30 + 11 - view.width() / 2, 19 * 31 - view.height() / 2}}}) {
        window->MoveMapTo(c.x, c.y);
        EXPECT_EQ(map().Offset(), c.offset) << c.x << "," << c.y;
    }
}

// Starting 6 pixels from the target, MoveMapTo jumps with no glide steps. Starting 7 pixels away,
// it takes 9 GlideStep signals. Either way it ends exactly on the target.
TEST_F(NavigationTest, OnlyAJumpOfSevenPixelsOrMoreGlides) {
    Open();
    window->MoveMapTo(30, 30);
    const QPoint target = map().Offset();
    QSignalSpy glide(&map(), &MapWindow::GlideStep);
    for (auto [shift, steps] : {std::pair{6, 0}, {7, 9}}) {
        glide.clear();
        map().ScrollTo(target - QPoint(0, shift));
        window->MoveMapTo(30, 30);
        EXPECT_EQ(glide.count(), steps) << shift;
        EXPECT_EQ(map().Offset(), target);
    }
    // Without Scroll To Selected Troop the map jumps.
    SavePreference(client.session(), pref::kScrollToSelected, false);
    // The window is rebuilt so that the new one reads the preference just saved. It then moves 10
    // hexes with no glide step at all.
    window.reset();
    Open();
    QSignalSpy jump(&map(), &MapWindow::GlideStep);
    window->MoveMapTo(40, 40);
    EXPECT_EQ(jump.count(), 0);
}

// Starting at 100,100 keeps every move, including those back and up, inside the map. Ctrl moves
// one hex pitch (22 across or 19 down), and Ctrl+Shift moves one pixel. Alt moves one page step of
// the scroll bar, and Alt+Shift moves 100 pixels.
TEST_F(NavigationTest, CtrlAndAltWithTheArrowKeysScroll) {
    Open();
    const QPoint start(100, 100);
    const int page = map().horizontalScrollBar()->pageStep();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPoint moved;
    };
    for (const Case& c :
         {Case{Qt::Key_Right, Qt::ControlModifier, {22, 0}}, Case{Qt::Key_Down, Qt::ControlModifier, {0, 19}},
          Case{Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, {-1, 0}},
          Case{Qt::Key_Right, Qt::AltModifier, {page, 0}},
          Case{Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier, {0, -100}}}) {
        map().ScrollTo(start);
        QTest::keyClick(window.get(), c.key, c.modifiers);
        EXPECT_EQ(map().Offset(), start + c.moved) << c.key << " " << c.modifiers.toInt();
    }
}

// Dragging the caption far past the corner leaves the panel flush with the central widget's
// bottom-right. The position is stored as pixels times 15, so an x of 800 is stored as 12000.
TEST_F(NavigationTest, APanelDraggedPastTheEdgeStopsThereAndIsStoredThere) {
    Open();
    NavigatorPanel* navigator = window->picNavigator();
    QLabel* caption = navigator->Caption();
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(caption, QPoint(5000, 5000));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(5000, 5000));
    const QSize room = window->centralWidget()->size();
    EXPECT_EQ(navigator->pos(),
              QPoint(room.width() - navigator->width(), room.height() - navigator->height()));
    EXPECT_EQ(Preference(pref::kNavigatorLeft), navigator->x() * 15);
    EXPECT_EQ(Preference(pref::kNavigatorTop), navigator->y() * 15);

    // A smaller window brings a panel beyond its edge back inside.
    window->resize(700, 560);
    // After the window shrinks, the panel's right and bottom edges must lie within the central
    // widget again.
    QApplication::processEvents();
    EXPECT_LE(navigator->geometry().right(), window->centralWidget()->width() - 1);
    EXPECT_LE(navigator->geometry().bottom(), window->centralWidget()->height() - 1);
}

// A right click on the caption toggles the panel between its caption height alone and the caption
// plus its 182-pixel body. A left double-click hides the panel, unchecks its View menu item and
// stores it as hidden. The menu item undoes all three.
TEST_F(NavigationTest, ACaptionRollsThePanelUpAndADoubleClickHidesIt) {
    Open();
    ZoomPanel* zoom = window->picZoom();
    QTest::mouseClick(zoom->Caption(), Qt::RightButton);
    EXPECT_EQ(zoom->height(), FloatingPanel::kCaptionHeight);
    QTest::mouseClick(zoom->Caption(), Qt::RightButton);
    EXPECT_EQ(zoom->height(), FloatingPanel::kCaptionHeight + 182);

    QTest::mouseDClick(zoom->Caption(), Qt::LeftButton);
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_FALSE(window->mnu().mnuViewZoom->isChecked());
    EXPECT_FALSE(GetPreference(client.session(), pref::kZoomVisible).AsBool());
    window->mnu().mnuViewZoom->trigger();
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_TRUE(window->mnu().mnuViewZoom->isChecked());
    EXPECT_TRUE(GetPreference(client.session(), pref::kZoomVisible).AsBool());

    // The next logon shows the panels where and as the user left them.
    window->mnu().mnuViewToolbar->trigger();
    // 600 pixels are saved as 600*15. The rebuilt window places the zoom panel at x 600, and it
    // keeps the toolbar hidden as it was left.
    SavePreference(client.session(), pref::kZoomLeft, 600 * 15);
    window.reset();
    Open();
    EXPECT_FALSE(window->picToolbar()->isVisible());
    EXPECT_FALSE(window->mnu().mnuViewToolbar->isChecked());
    EXPECT_EQ(window->picZoom()->x(), 600);
}

// ButtonAt needs no window. Buttons sit four to a row, 50 pixels wide and 40 high, below the
// caption. For example, x 175 and y c+60 give column 3 and row 1, so button 1*4+3 = 7. Points
// right of 200, below the third row, or in the caption give kNone.
TEST_F(NavigationTest, ToolbarButtonsAreFoundFromThePointer) {
    struct Case {
        QPoint point;
        int button;
    };
    const int c = FloatingPanel::kCaptionHeight;
    // Halves round to even: x 50 is still the first column, 51 the second.
    for (const Case& k :
         {Case{{25, c + 20}, 0}, Case{{50, c + 20}, 0}, Case{{51, c + 20}, 1}, Case{{0, c}, 0},
          Case{{175, c + 60}, 7}, Case{{125, c + 100}, 10}, Case{{202, c + 20}, toolbutton::kNone},
          Case{{25, c + 121}, toolbutton::kNone}, Case{{0, 0}, toolbutton::kNone}})
        EXPECT_EQ(ToolbarPanel::ButtonAt(k.point), k.button) << k.point.x() << "," << k.point.y();
}

// centre() is measured on the body, so it has no caption offset. Hovering names the button in the
// caption and lights its lamp. A press on one button released over another does nothing, and only
// a full click switches to movement mode. One click on Allies leaves the friends overlay off and
// its lamp dark.
TEST_F(NavigationTest, ToolbarButtonsActWhenReleasedOverTheButtonPressed) {
    Open();
    ToolbarPanel* toolbar = window->picToolbar();
    QWidget* face = toolbar->Body();
    auto centre = [](int button) { return QPoint(25 + 50 * (button % 4), 20 + 40 * (button / 4)); };

    QTest::mouseMove(face, centre(toolbutton::kInfoMode));
    EXPECT_EQ(toolbar->Caption()->text(), " Toolbar - Map Info Mode");
    EXPECT_TRUE(toolbar->Lamps()[toolbutton::kInfoMode]);

    QTest::mousePress(face, Qt::LeftButton, {}, centre(toolbutton::kMovementMode));
    QTest::mouseRelease(face, Qt::LeftButton, {}, centre(toolbutton::kInfoMode));
    EXPECT_FALSE(window->MovementMode());
    QTest::mouseClick(face, Qt::LeftButton, {}, centre(toolbutton::kMovementMode));
    EXPECT_TRUE(window->MovementMode());
    EXPECT_TRUE(toolbar->Lamps()[toolbutton::kMovementMode]);
    EXPECT_FALSE(toolbar->Lamps()[toolbutton::kInfoMode]);

    QTest::mouseClick(face, Qt::LeftButton, {}, centre(toolbutton::kAllies));
    EXPECT_FALSE(window->Overlays().friends);
    EXPECT_FALSE(toolbar->Lamps()[toolbutton::kAllies]);
    QTest::mouseClick(face, Qt::LeftButton, {}, centre(toolbutton::kTerritory));
    EXPECT_TRUE(toolbar->Lamps()[toolbutton::kTerritory]);
}

// Point 175,100 on the body is column 3, row 2, which is button 11. The viewer is found among the
// top-level widgets and closed, so it does not remain for later tests.
TEST_F(NavigationTest, TheHelpButtonOpensThePageAsFunctionKeyOneDoes) {
    Open();
    QWidget* face = window->picToolbar()->Body();
    QTest::mouseClick(face, Qt::LeftButton, {}, QPoint(175, 100));  // Help
    frmHelp* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<frmHelp*>(w)) viewer = help;
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->txtPage()->source().toString().toStdString(), "qrc:/help/map.html");
    viewer->close();
}

// Point 75,60 is button 5 and point 125,60 is button 6, and both open the same menu. "Full Trail",
// the sixth entry, stores 32000 as the trail length and leaves the plot length at 100. The second
// entry, chosen from the plot button, stores 20 as the plot length.
TEST_F(NavigationTest, TheTrailMenuStoresTheLengthOfTrailOrPlot) {
    Open();
    QWidget* face = window->picToolbar()->Body();
    QTest::mousePress(face, Qt::LeftButton, {}, QPoint(75, 60));  // Adjust History Trail
    QTest::mouseRelease(face, Qt::LeftButton, {}, QPoint(75, 60));
    QMenu* trail = window->mnuTrail();
    ASSERT_TRUE(trail->isVisible());
    QStringList texts;
    for (QAction* action : trail->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"10 Hexes", "20 Hexes", "50 Hexes", "100 Hexes", "200 Hexes", "Full Trail",
                                  "Other..."}));
    trail->actions()[5]->trigger();
    trail->hide();
    EXPECT_EQ(Preference(pref::kTrailLength), 32000);
    EXPECT_EQ(Preference(pref::kPlotLength), 100);
    QTest::mousePress(face, Qt::LeftButton, {}, QPoint(125, 60));  // Adjust Movement Plot
    QTest::mouseRelease(face, Qt::LeftButton, {}, QPoint(125, 60));
    EXPECT_TRUE(trail->isVisible());
    trail->actions()[1]->trigger();
    trail->hide();
    EXPECT_EQ(Preference(pref::kPlotLength), 20);
}

// A press on the navigator sets the offset in proportion to the press point: half the width gives
// half of most.x, and a quarter of the height gives a quarter of most.y. A press past the picture
// clamps the offset to the maximum. The frame divides offsets and the view's size by 22 pixels per
// hex column; its top also adds the caption height.
TEST_F(NavigationTest, TheNavigatorScrollsTheMapAndFramesWhatItShows) {
    Open();
    NavigatorPanel* navigator = window->picNavigator();
    QWidget* picture = navigator->Body();
    const QPoint most = map().MaximumOffset();
    const QPoint at(picture->width() / 2, picture->height() / 4);
    QTest::mousePress(picture, Qt::LeftButton, {}, at);
    EXPECT_NEAR(map().Offset().x(), most.x() * at.x() / double(picture->width()), 0.5);
    EXPECT_NEAR(map().Offset().y(), most.y() * at.y() / double(picture->height()), 0.5);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(picture->width() / 2, picture->height() / 4));
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(picture->width() + 30, picture->height() + 30));
    EXPECT_EQ(map().Offset(), most);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(picture->width() + 30, picture->height() + 30));

    // Scale 1 on this map: one navigator pixel per hex.
    ASSERT_EQ(window->Painter().NavigatorScaleFactor(), 1);
    const QRect frame = navigator->Frame();
    EXPECT_NEAR(frame.left(), most.x() / 22.0, 1);
    EXPECT_NEAR(frame.top(), FloatingPanel::kCaptionHeight + most.y() / 19.0, 1);
    EXPECT_NEAR(frame.width(), map().WindowSize().width() / 22.0 - 1, 1);
}

// A click at x 150 raises tab 1, which shows Character and stores Unit's edits. The Throne menu
// item shows Court and stores Character's edits. A click at x 20 shows Unit and stores Court's
// edits.
TEST_F(NavigationTest, TabsSwitchPanelsStoringTheEditsOfThePanelLeft) {
    Open();
    auto* unit = new CountingPanel;
    auto* court = new CountingPanel;
    auto* character = new CountingPanel;
    window->SetSidePanel(SidePanel::Unit, unit);
    window->SetSidePanel(SidePanel::Court, court);
    window->SetSidePanel(SidePanel::Character, character);
    TabStrip* tabs = window->Tabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_EQ(window->VisiblePanel(), SidePanel::Character);
    EXPECT_EQ(tabs->Raised(), 1);
    EXPECT_EQ(unit->stored, 1);
    EXPECT_EQ(character->filled, 1);
    EXPECT_EQ(window->SidePanels()->currentWidget(), character);

    window->mnu().mnuViewThrone->trigger();
    EXPECT_EQ(window->VisiblePanel(), SidePanel::Court);
    EXPECT_EQ(character->stored, 1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(court->stored, 1);
    EXPECT_EQ(window->VisiblePanel(), SidePanel::Unit);
}

// In mode 0 the minimum width is 304 + 720 = 1024 and the palette shows. In mode 1 the minimum is
// 467 by 480 and the palette is hidden.
TEST_F(NavigationTest, MapEditingWidensTheWindowForThePalette) {
    Open();
    window->SetMode(0);
    EXPECT_EQ(window->minimumWidth(), 304 + 30 * 24);  // the side panels and the whole palette
    EXPECT_TRUE(window->PaletteArea()->isVisible());
    window->SetMode(1);
    EXPECT_EQ(window->minimumSize(), QSize(467, 480));
    EXPECT_FALSE(window->PaletteArea()->isVisible());
}

// The background is grey 192 at rest and white while the button is held. The click signal fires
// only when the release falls inside the 20 by 20 button; a release at x 50 lies outside, so it
// adds no click.
TEST(LabelButtonTest, TurnsWhiteWhileHeldAndActsOnTheClick) {
    LabelButton button(QStringLiteral(">"));
    button.resize(20, 20);
    int clicks = 0;
    QObject::connect(&button, &LabelButton::clicked, [&] { ++clicks; });
    EXPECT_EQ(button.Background(), QColor(192, 192, 192));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button.Background(), QColor(255, 255, 255));
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button.Background(), QColor(192, 192, 192));
    EXPECT_EQ(clicks, 1);
    // Released away from the label, it does nothing.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace skar::client
