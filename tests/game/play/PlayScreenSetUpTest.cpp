// The play screen's creation, layout, short-screen adjustment, background, badges, click table
// and new-game set-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "tests/game/play/PlayFixture.h"

namespace {

// Checks what a play screen looks like right after start-up, for different frame sizes, themes and
// game types, and what a second setContentView() replaces or keeps. The tests pass their case to
// startPlay() as options and then compare nodes, stored scores and the log lines kept by
// setUpLog(). Where elements may be moved, a second copy of the "gameScene" layout is loaded, so
// the expected positions are offsets from the layout and not fixed numbers. The names in this
// table are the elements expected to move together at the top of the screen.
const char* const kTopElements[] = {"scoreText",  "bestScoreText", "normalImage", "difficultImage",
                                    "funnyImage", "backhomeBtn",   "pauseBtn"};

// "%f" prints six decimals, so 1700 gives "resizeHeight : 1700.000000". The log is compared as
// whole strings, so the format has to agree exactly.
std::string resizeLine(float h) {
    char line[64];
    std::snprintf(line, sizeof line, "resizeHeight : %f", h);
    return line;
}

}  // namespace

class PlayScreenSetUp : public PlayTest {};

TEST_F(PlayScreenSetUp, PutsThePlayLayerIntoItsSceneWithTheTagTheApplicationLooksFor) {
    startPlay();
    EXPECT_EQ(play()->getParent(), scene());
    // The tag is written as a number and not through kLayerTag, so a change of the constant makes
    // this test fail.
    EXPECT_EQ(play()->getTag(), 4527);
    EXPECT_EQ(play()->getLocalZOrder(), 0);
    EXPECT_EQ(scene()->getChildrenCount(), 1u);
}

TEST_F(PlayScreenSetUp, MovesTheBoardAndTheTopElementsDownOnAShortPhone) {
    startPlay({.frameWidth = 1080, .frameHeight = 1700});
    // The positions the layout gives the top elements, for comparison.
    engine::RefPtr<engine::Node> layout(engine::LayoutLoader::createNode("gameScene"));
    // This log was saved by startPlay() before the layout above was loaded, so loading the second
    // copy cannot add lines to it.
    const std::vector<std::string> log = setUpLog();

    EXPECT_EQ(play()->screenSize(), engine::Size(1080, 1700));
    EXPECT_FLOAT_EQ(board()->getPositionX(), 82);
    EXPECT_FLOAT_EQ(board()->getPositionY(), 365);  // 850 - 320, then 0.75 x 220 down
    for (const char* name : kTopElements) {
        // The layout's root is the play layer's first child, and the named elements are looked up
        // directly beneath it.
        engine::Node* shown = play()->getChildren().front()->getChildByName(name);
        engine::Node* original = layout->getChildByName(name);
        ASSERT_NE(shown, nullptr) << name;
        ASSERT_NE(original, nullptr) << name;
        EXPECT_FLOAT_EQ(shown->getPositionY(), original->getPositionY() - 187) << name;  // 0.85 x 220
        EXPECT_FLOAT_EQ(shown->getPositionX(), original->getPositionX()) << name;
    }
    engine::Node* background = play()->getChildren().front()->getChildByName("bgSprite");
    // The background stays where the layout put it; the downward move applies to the board and the
    // top elements.
    EXPECT_EQ(background->getPosition(), layout->getChildByName("bgSprite")->getPosition());

    // Board first (inside the set-up), then the top elements, each followed by its closing line.
    std::vector<std::string> adjustLines;
    // Other start-up lines are skipped, but the order of the kept ones is preserved, so the
    // comparison also proves which line closes which adjustment.
    for (const std::string& line : log) {
        if (line.rfind("resizeHeight", 0) == 0 || line == "adjust finished.") adjustLines.push_back(line);
    }
    EXPECT_EQ(adjustLines,
              (std::vector<std::string>{resizeLine(1700), "adjust finished.", resizeLine(1700), "adjust finished."}));
}

TEST_F(PlayScreenSetUp, KeepsTheTopElementsClearOfTheBoardOnATallPhone) {
    // The design width is fixed at 1080, so a 540 wide frame is scaled by 2 and its height of 1170
    // becomes 2340.
    startPlay({.frameWidth = 540, .frameHeight = 1170});  // 1080 x 2340 in design points
    engine::RefPtr<engine::Node> layout(engine::LayoutLoader::createNode("gameScene"));
    const std::vector<std::string> log = setUpLog();
    engine::Node* root = play()->getChildren().front();

    EXPECT_EQ(play()->screenSize(), engine::Size(1080, 2340));
    EXPECT_FLOAT_EQ(board()->getPositionY(), 850);  // the middle of the screen, minus 320
    // The board is not scaled or turned here, so its position plus its content height is its upper
    // edge.
    const float boardTop = board()->getPositionY() + board()->getContentSize().height;
    for (const char* name : kTopElements) {
        engine::Node* shown = root->getChildByName(name);
        ASSERT_NE(shown, nullptr) << name;
        // The screen is 2340 - 1920 = 420 points taller than the design, and the top elements rise
        // by that whole amount.
        EXPECT_FLOAT_EQ(shown->getPositionY(), layout->getChildByName(name)->getPositionY() + 420) << name;
        // The lower edge of the element is compared, not its position, so an element that merely
        // overlaps the board also fails.
        EXPECT_GT(shown->getBoundingBox().getMinY(), boardTop) << name;
    }
    // The background covers the whole height.
    const engine::Rect background = play()->background()->getBoundingBox();
    EXPECT_LE(background.getMinY(), 0);
    EXPECT_GE(background.getMaxY(), 2340);
    // A tall screen must not go through the short-screen adjustment at all, so no line may start
    // with its prefix.
    for (const std::string& line : log) EXPECT_NE(line.rfind("resizeHeight", 0), 0u) << line;
}

// A frame that has exactly the design size of its device class, with the board position expected
// on it.
struct FullScreen {
    float width;
    float height;
    float boardX;
    float boardY;
};

class PlayScreenOnAFullScreen : public PlayTest, public ::testing::WithParamInterface<FullScreen> {};

TEST_P(PlayScreenOnAFullScreen, MovesNothingAndLogsNoAdjustment) {
    const FullScreen screen = GetParam();
    startPlay({.frameWidth = screen.width, .frameHeight = screen.height});
    const std::vector<std::string> log = setUpLog();
    EXPECT_FLOAT_EQ(board()->getPositionX(), screen.boardX);
    EXPECT_FLOAT_EQ(board()->getPositionY(), screen.boardY);
    for (const std::string& line : log) {
        EXPECT_NE(line.rfind("resizeHeight", 0), 0u) << line;
        EXPECT_NE(line, "adjust finished.");
    }
}

// The board sits 320 below the middle: 960 - 320 = 640 on the phone and 1024 - 320 = 704 on the
// tablet. The x values fit a centred board 916 wide: (1080 - 916) / 2 = 82 and (1536 - 916) / 2 =
// 310.
INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, PlayScreenOnAFullScreen,
                         ::testing::Values(FullScreen{1080, 1920, 82, 640}, FullScreen{1536, 2048, 310, 704}));

TEST_F(PlayScreenSetUp, PutsTheDropPositionsOnTheBoardBeforeTheShortScreenMove) {
    startPlay({.frameWidth = 1080, .frameHeight = 1700});
    // 850 - 320 = 530 before the move; the board itself ends at 365.
    EXPECT_FLOAT_EQ(board()->rowPositionY[0], 530);
    // The drop positions are 88 apart, so index 9 lies 9 x 88 = 792 from the first and index 4
    // lies 4 x 88 = 352. This differs from the 92 points between drawn cells.
    EXPECT_FLOAT_EQ(board()->rowPositionY[9], 530 + 792);
    EXPECT_FLOAT_EQ(board()->colPositionX[0], 82);
    EXPECT_FLOAT_EQ(board()->colPositionX[9], 82 + 792);
    EXPECT_FLOAT_EQ(board()->colPositionX[4], 82 + 352);
}

// A stored theme number and the picture file the background sprite should then carry.
struct ThemeCase {
    int theme;
    const char* picture;
};

class PlayScreenBackground : public PlayTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(PlayScreenBackground, ShowsThePictureOfTheStoredTheme) {
    startPlay({.theme = GetParam().theme});
    // Stops here when there is no background, since the checks below read its file name through
    // the pointer.
    ASSERT_NE(play()->background(), nullptr);
    EXPECT_EQ(play()->theme(), GetParam().theme);
    EXPECT_EQ(play()->background()->getFileName(), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(Themes, PlayScreenBackground,
                         ::testing::Values(ThemeCase{0, "bg_game_dark.jpg"}, ThemeCase{1, "bg_game_bright.jpg"},
                                           ThemeCase{2, "bg_game_tree.jpg"}, ThemeCase{3, "bg_game_snow.jpg"},
                                           ThemeCase{4, "bg_game_sunset.jpg"},
                                           // An unknown theme keeps the layout's own picture.
                                           ThemeCase{9, "bg_game_dark.jpg"}));

TEST_F(PlayScreenSetUp, KeepsTheBackgroundWhileTheThemeChangesUnderneath) {
    startPlay({.theme = 4});
    // The stored theme changes and a new game is set up on the same screen. The picture still
    // belongs to theme 4, so setContentView() does not choose the background again.
    GameCommon::getInstance()->setGameBgMode(1);
    play()->setContentView();
    host().advance(0.5);
    EXPECT_EQ(play()->background()->getFileName(), "bg_game_sunset.jpg");
}

// The three flags are the expected visibility of badges 0, 1 and 2, in that order.
struct BadgeCase {
    int gameType;
    bool normal, difficult, funny;
};

class PlayScreenBadge : public PlayTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(PlayScreenBadge, ShowsOnlyTheBadgeOfTheGameType) {
    const BadgeCase c = GetParam();
    startPlay({.gameType = c.gameType});
    EXPECT_EQ(play()->currentGameType(), c.gameType);
    // All three badges are checked in each case, so a badge that wrongly stays visible fails as
    // well as one that is missing.
    EXPECT_EQ(play()->badge(0)->isVisible(), c.normal);
    EXPECT_EQ(play()->badge(1)->isVisible(), c.difficult);
    EXPECT_EQ(play()->badge(2)->isVisible(), c.funny);
}

INSTANTIATE_TEST_SUITE_P(GameTypes, PlayScreenBadge,
                         ::testing::Values(BadgeCase{0, true, false, false}, BadgeCase{1, false, true, false},
                                           BadgeCase{2, false, false, true},
                                           // An unknown type leaves the layout's visibility.
                                           BadgeCase{5, true, false, false}));

TEST_F(PlayScreenSetUp, StartsAGameWithAFreshBoardTrayAndAZeroScore) {
    startPlay({.gameType = 1, .bestScore = 77});
    EXPECT_EQ(shownScore(), "0");
    // With game type 1 the fixture stores 77 under "BestScoreDifficult", so the label shows that
    // the best score is read for the current type.
    EXPECT_EQ(play()->bestScoreLabel()->getString(), "77");
    EXPECT_EQ(GameCommon::getInstance()->score(1), 0);
    // A held slot of -1 means that no piece is being dragged.
    EXPECT_EQ(play()->heldSlot(), -1);
    EXPECT_FALSE(play()->isGameOverShown());
    EXPECT_FALSE(play()->barriersDue());
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(board()->getParent(), play());
    ASSERT_NE(tray(), nullptr);
    EXPECT_EQ(tray()->squares.size(), 3u);
    EXPECT_EQ(tray()->getPosition(), engine::Vec2(0, 0));
}

TEST_F(PlayScreenSetUp, SlidesTheTrayInFromTheRightInAFifthOfASecond) {
    startPlay();
    // startPlay() has already let the first tray finish its slide, so a second set-up is needed to
    // see a tray at its starting point, one screen width to the right.
    play()->setContentView();
    SquareSourceBar* fresh = tray();
    EXPECT_FLOAT_EQ(fresh->getPositionX(), 1080);
    host().advance(0.1);
    EXPECT_GT(fresh->getPositionX(), 0);
    EXPECT_LT(fresh->getPositionX(), 1080);
    // Together with the 0.1 before, this makes 0.225 seconds: one frame of 1/40 second beyond the
    // 0.2 the slide takes.
    host().advance(0.125);
    EXPECT_EQ(fresh->getPosition(), engine::Vec2(0, 0));
}

TEST_F(PlayScreenSetUp, ANewGameThrowsTheOldBoardAndTrayAwayAndKeepsTheBestScore) {
    startPlay({.bestScore = 40});
    // Holding references keeps both old nodes alive, so their missing parent can be checked after
    // the replacement and their addresses cannot be reused by the new ones.
    engine::RefPtr<ContentView> oldBoard(board());
    engine::RefPtr<SquareSourceBar> oldTray(tray());
    GameCommon::getInstance()->setScore(25, 0);
    // Marks cell 0 on the old board, so the zero read later shows that the new game has a model of
    // its own and not the old one.
    board()->model().setCode(0, 1);

    play()->setContentView();
    EXPECT_NE(board(), oldBoard.get());
    EXPECT_NE(tray(), oldTray.get());
    EXPECT_EQ(oldBoard->getParent(), nullptr);
    EXPECT_EQ(oldTray->getParent(), nullptr);
    EXPECT_EQ(board()->model().contentArray()[0], 0);
    EXPECT_EQ(GameCommon::getInstance()->score(0), 0);
    // The score of 25 is below the best of 40; the reset clears the first and leaves the second,
    // both in the store and on the label.
    EXPECT_EQ(GameCommon::getInstance()->bestScore(0), 40);
    EXPECT_EQ(play()->bestScoreLabel()->getString(), "40");
}

TEST_F(PlayScreenSetUp, AnswersButtonsThroughTheClickTableOnly) {
    startPlay();
    ASSERT_NE(play()->pauseButton(), nullptr);
    ASSERT_NE(play()->backHomeButton(), nullptr);
    EXPECT_EQ(play()->pauseButton()->getCallbackName(), "clickPauseBtn");

    // Both known names lead to a handler, which plays the click first.
    for (const char* name : {"clickPauseBtn", "clickBackhomeBtn"}) {
        engine::ClickCallback handler = play()->onLocateClickCallback(name);
        ASSERT_TRUE(handler) << name;
        // The handlers are called without a sender, so they must work with a null argument.
        handler(nullptr);
        EXPECT_EQ(effects(), std::vector<std::string>{"sounds_android/click.wav"}) << name;
    }
    // Any other name answers a handler that does nothing.
    engine::ClickCallback other = play()->onLocateClickCallback("clickSomethingElse");
    // An unknown name still gives a callable function and not an empty one, so the caller may
    // invoke the result without testing it.
    ASSERT_TRUE(other);
    other(nullptr);
    EXPECT_TRUE(effects().empty());

    // The handlers opened the pause layer and the leave-game confirmation, which swallow every
    // touch; with them closed, a tap on the pause button reaches its handler through the
    // layout's callback name.
    play()->removeChildByName(GameViewScene::kPauseLayerName);
    play()->removeChildByName(GameViewScene::kAlertHomeName);
    // The button's position is relative to its parent, so the parent converts it to the world
    // point that the touch needs.
    host().tap(play()->pauseButton()->getParent()->convertToWorldSpace(play()->pauseButton()->getPosition()));
    EXPECT_EQ(effects(), std::vector<std::string>{"sounds_android/click.wav"});
}

TEST_F(PlayScreenSetUp, TellsWhetherAPointLiesInARectangleWithItsEdgesInside) {
    startPlay();
    const engine::Rect rect(10, 20, 30, 40);
    struct Case {
        engine::Vec2 point;
        bool inside;
    };
    // The rectangle spans x 10 to 40 and y 20 to 60. Two opposite corners count as inside, and a
    // point 0.01 beyond any one side is outside.
    const Case cases[] = {{{10, 20}, true},      {{40, 60}, true},      {{25, 30}, true},     {{9.99f, 30}, false},
                          {{40.01f, 30}, false}, {{25, 19.99f}, false}, {{25, 60.01f}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(play()->isPointInView(c.point, rect), c.inside) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(PlayScreenSetUp, ListensForKeysOnlyWhileOnTheScreen) {
    startPlay();
    EXPECT_NE(play()->keyListener(), nullptr);
    // Keeps the play layer alive after its scene is replaced; without it the last check could read
    // a destroyed object.
    engine::RefPtr<GameViewScene> keep(play());
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // The new scene takes over when the next frame runs, so the listener can be checked only after
    // this step.
    host().step();
    EXPECT_EQ(keep->keyListener(), nullptr);
}
