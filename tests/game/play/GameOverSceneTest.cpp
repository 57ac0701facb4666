// The game-over layer: its panels and medal, replay on the same play screen, home, the double
// press of the back key on the wall clock, and the language reload.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/game/play/PlayFixture.h"

namespace {

// A whole UTC midnight (20454 days of 86400 seconds since the epoch), so the minutes and seconds
// of an offset added to it are the ones the clock shows.
constexpr double kMidnight = 1767225600;  // 2026-01-01 00:00:00 UTC

// Back-key time values are local minutes x 60 + seconds; the tests read the clock in UTC.
void useUtc() {
    // The 1 overwrites a zone that is already set, and tzset makes the C library read it again.
    // The setting stays for the rest of the process.
    setenv("TZ", "UTC", 1);
    tzset();
}

}  // namespace

// Fixture for tests that start from a game already over. endGame brings the layer up and empties
// the recorders, so a test sees only what its own input causes.
class GameOverLayer : public PlayTest {
protected:
    // Ends the game now with this stored score and best score of the game type.
    GameOverScene* endGame(int score, int best, int gameType = 0, const PlayOptions& base = {}) {
        PlayOptions options = base;
        options.gameType = gameType;
        options.bestScore = best;
        startPlay(options);
        // No free cell is left, so none of the dealt pieces can fit and the check below must end
        // the game.
        fillBoardExcept({});
        deal({18, 18, 18});
        // Comes after startPlay and before the check: the layer takes its score and picks its
        // panel while the check builds it.
        GameCommon::getInstance()->setScore(score, gameType);
        play()->checkIsGameOver();
        // Outlasts the 0.2 s slide, so the buttons are at rest when centreOf works out where to
        // tap.
        host().advance(0.25);
        takeLog();
        effects();
        takeJavaCalls();
        return shownGameOver();
    }
    // A node's position is relative to its parent, so the parent does the conversion. The node
    // must have one.
    static engine::Vec2 centreOf(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // Takes the whole log and keeps only the back-key lines. The rest is dropped, and a second
    // call returns only lines logged since the first.
    std::vector<std::string> finishLines() {
        std::vector<std::string> out;
        for (const std::string& line : takeLog()) {
            if (line.rfind("finish in GameOverlayer", 0) == 0 || line.rfind("GameOver cur", 0) == 0)
                out.push_back(line);
        }
        return out;
    }
};

// ---- panels ---------------------------------------------------------------------------------

struct PanelCase {
    int score;
    int best;
    // True only for a score strictly above the old best: 121 against 120 is a record, 120 against
    // 120 is not.
    bool record;
};

class GameOverPanels : public GameOverLayer, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(GameOverPanels, ShowsTheRecordPanelOnlyWhenTheBestIsBeaten) {
    const PanelCase c = GetParam();
    GameOverScene* layer = endGame(c.score, c.best);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->scoreImage, nullptr);
    ASSERT_NE(layer->bestScoreImage, nullptr);
    EXPECT_EQ(layer->bestScoreImage->isVisible(), c.record);
    EXPECT_EQ(layer->scoreImage->isVisible(), !c.record);
    // Only the texts of the visible panel are checked. The picture names further down are checked
    // for both panels, hidden or not.
    if (c.record) {
        EXPECT_EQ(layer->bestScoreText->getString(), std::to_string(c.score));
    } else {
        EXPECT_EQ(layer->scoreText->getString(), std::to_string(c.score));
        EXPECT_EQ(layer->highScoreText->getString(), std::to_string(c.best));
    }
    EXPECT_EQ(layer->scoreImage->getFileName(), "img_score.png");
    EXPECT_EQ(layer->bestScoreImage->getFileName(), "img_bestscore.png");
    EXPECT_EQ(layer->replayBtn->getNormalFile(), "btn_replay.png");
    EXPECT_EQ(layer->replayBtn->getPressedFile(), "btn_replay_tap.png");
}

INSTANTIATE_TEST_SUITE_P(Scores, GameOverPanels,
                         ::testing::Values(PanelCase{121, 120, true}, PanelCase{120, 120, false},
                                           PanelCase{0, 0, false}, PanelCase{5, 0, true}));

struct MedalCase {
    int gameType;
    const char* medal;
};

class GameOverMedal : public GameOverLayer, public ::testing::WithParamInterface<MedalCase> {};

TEST_P(GameOverMedal, ShowsTheMedalOfTheGameType) {
    // The score of 3 stays below the best of 10, so all three game types are compared on the
    // ordinary score panel.
    GameOverScene* layer = endGame(3, 10, GetParam().gameType);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->typeImage->getFileName(), GetParam().medal);
}

INSTANTIATE_TEST_SUITE_P(GameTypes, GameOverMedal,
                         ::testing::Values(MedalCase{0, "img_medal_normal.png"},
                                           MedalCase{1, "img_medal_difficult.png"},
                                           MedalCase{2, "img_medal_funny.png"}));

TEST_F(GameOverLayer, CoversTheVisibleScreen) {
    // endGame copies these options and then sets the game type and best score itself, so only the
    // frame size matters here.
    GameOverScene* layer = endGame(3, 10, 0, {.frameWidth = 1080, .frameHeight = 1700});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), engine::Size(1080, 1700));
    EXPECT_EQ(layer->visibleSize, engine::Size(1080, 1700));
    EXPECT_EQ(layer->getColor(), (engine::Color3B{0, 0, 0}));
}

// ---- replay and home ----------------------------------------------------------------------

TEST_F(GameOverLayer, ReplayStartsTheNextGameOnTheSamePlayScreenFromZero) {
    GameOverScene* layer = endGame(40, 100);
    ASSERT_NE(layer, nullptr);
    // Keeps the layer alive after the play screen drops it, so its parent and position can still
    // be read at the end.
    engine::RefPtr<GameOverScene> watch(layer);
    // Holding the old board also keeps its address from being used again, so a different pointer
    // below really means a new board.
    engine::RefPtr<ContentView> oldBoard(board());
    GameViewScene* screen = play();
    host().tap(centreOf(layer->replayBtn));

    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene());
    EXPECT_EQ(scene()->getChildByTag(4527), screen);
    EXPECT_NE(board(), oldBoard.get());
    // endGame had filled this cell, so a 0 shows that the new game starts on an empty board.
    EXPECT_EQ(board()->model().contentArray()[0], 0);
    EXPECT_EQ(shownScore(), "0");
    EXPECT_EQ(storedScore(), 0);
    EXPECT_FALSE(play()->isGameOverShown());
    EXPECT_EQ(effects(), std::vector<std::string>{"sounds_android/click.wav"});
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), std::vector<std::string>{"event_replay"});
    }

    // The key listener goes first: a back key during the slide-out is not this layer's.
    EXPECT_EQ(watch->keyboardListener, nullptr);
    host().key(engine::KeyCode::KEY_BACK);
    EXPECT_TRUE(finishLines().empty());

    // Still attached right after the tap: the layer leaves its parent only once it has slid out.
    EXPECT_NE(watch->getParent(), nullptr);
    host().advance(0.25);
    EXPECT_EQ(watch->getParent(), nullptr);
    EXPECT_FLOAT_EQ(watch->getPositionY(), -1920);
}

TEST_F(GameOverLayer, ReplayWithoutAReplayActionOnlyClosesTheLayer) {
    GameOverScene* layer = endGame(40, 100);
    ASSERT_NE(layer, nullptr);
    // With no action set, the handler has only its own closing work left to do.
    layer->replayCallback = nullptr;
    engine::RefPtr<ContentView> oldBoard(board());
    layer->menuReplayCallback(nullptr);
    host().advance(0.25);
    EXPECT_EQ(shownGameOver(), nullptr);
    EXPECT_EQ(board(), oldBoard.get());
    // Nothing has started a new game, so the play screen still counts the old one as over although
    // the layer is gone.
    EXPECT_TRUE(play()->isGameOverShown());
}

TEST_F(GameOverLayer, HomeSendsItsEventAndStopsListeningForKeys) {
    GameOverScene* layer = endGame(40, 100);
    ASSERT_NE(layer, nullptr);
    // No reference is held on the layer here, so its pointer must not be used after this tap.
    host().tap(centreOf(layer->homeBtn));
    EXPECT_EQ(effects(), std::vector<std::string>{"sounds_android/click.wav"});
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), std::vector<std::string>{"event_home"});
    }
    // The frame of the tap already runs the main menu (tag 1000); the layer went with the play
    // screen, and a back key is the menu's, not this layer's.
    engine::Scene* shown = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->getChildByTag(1000), nullptr);
    host().key(engine::KeyCode::KEY_BACK);
    EXPECT_TRUE(finishLines().empty());
}

TEST_F(GameOverLayer, SwallowsTouchesMeantForTheTray) {
    GameOverScene* layer = endGame(40, 100);
    ASSERT_NE(layer, nullptr);
    // Slot 1 does hold a piece, since endGame dealt three. Without one, no slot would be held
    // whether or not the layer took the touch.
    host().touchDown(pieceCentre(1));
    EXPECT_EQ(play()->heldSlot(), -1);
    EXPECT_TRUE(effects().empty());
}

// ---- the back key -----------------------------------------------------------------------------

struct BackKeyCase {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* what;
    double firstAt;  // seconds after midnight of the first release
    int gapFrames;   // 40 frames a second
    bool secondQuits;
    // The hour is left out, so the value runs from 0 to 3599 and starts again each hour: 12:34:10
    // gives 34 x 60 + 10 = 2050.
    int firstValue;  // minutes x 60 + seconds of the first release
    int secondValue;
};

class BackKey : public GameOverLayer, public ::testing::WithParamInterface<BackKeyCase> {};

// The first release stores its time value and sends command 4117. The second is measured against
// that stored value and either ends the director or counts as another first press, sending 4117
// again.
TEST_P(BackKey, QuitsOnlyOnASecondPressWhoseTimeValueIsAtMostTwoAfterTheFirst) {
    const BackKeyCase c = GetParam();
    // Must come before the first release, as the expected values are written for UTC.
    useUtc();
    // Start a second early: making the game and the layer takes a few frames.
    GameOverScene* layer = endGame(40, 100, 0, {.clockStart = kMidnight + c.firstAt - 1.0});
    ASSERT_NE(layer, nullptr);
    // Release in the first frames of that second, so that both presses fall into their seconds.
    while (engine::WallClock::now() < kMidnight + c.firstAt + 0.005) host().step();

    host().keyRelease(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(finishLines(), std::vector<std::string>{"finish in GameOverlayer..." + std::to_string(c.firstValue)});
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded()) << "a first press never quits";
    if (jvm()) {
        EXPECT_EQ(commands(), std::vector<int>{4117});
    }
    EXPECT_EQ(layer->lastBackTime, c.firstValue);

    // Starts at 1 because the second release accounts for the last frame of the gap: 82 frames are
    // 81 steps here plus the release, 2.05 s in all.
    for (int i = 1; i < c.gapFrames; ++i) host().step();
    host().keyRelease(engine::KeyCode::KEY_BACK);
    std::vector<std::string> expected{"finish in GameOverlayer..." + std::to_string(c.secondValue)};
    if (c.secondQuits) expected.push_back("GameOver curTime smaller than preTime.");
    EXPECT_EQ(finishLines(), expected);
    EXPECT_EQ(engine::Director::getInstance()->hasEnded(), c.secondQuits);
    if (jvm()) {
        // The press that quits sends no command, while one that comes too late sends 4117 just
        // like a first press.
        EXPECT_EQ(commands(), c.secondQuits ? std::vector<int>{} : std::vector<int>{4117});
    }
}

// The two cases across the hour tell a wrapped difference from a plain one. From 3599 to 1 is 2
// after adding 3600, which quits; from 3599 to 5 is 6, which does not. Without the wrap both would
// be negative, and so below the limit of two.
INSTANTIATE_TEST_SUITE_P(
    Presses, BackKey,
    ::testing::Values(
        // 12:34:10.05 then 12:34:12.10: the values 2050 and 2052 are two apart, 2.05 s between.
        BackKeyCase{"values_two_apart_just_over_two_seconds", 12 * 3600 + 34 * 60 + 10.05, 82, true, 2050, 2052},
        // 12:34:10 then 12:34:12.
        BackKeyCase{"two_seconds_apart", 12 * 3600 + 34 * 60 + 10, 80, true, 2050, 2052},
        // 12:34:10 then 12:34:13.
        BackKeyCase{"three_seconds_apart", 12 * 3600 + 34 * 60 + 10, 120, false, 2050, 2053},
        // 12:59:59 then 13:00:01: the time value wraps, the real gap is two seconds.
        BackKeyCase{"across_the_hour_two_seconds", 12 * 3600 + 59 * 60 + 59, 80, true, 3599, 1},
        // 12:59:59 then 13:00:05: six real seconds, not a double press.
        BackKeyCase{"across_the_hour_six_seconds", 12 * 3600 + 59 * 60 + 59, 240, false, 3599, 5},
        // A first press in the first seconds of an hour does not quit, nor does one a bit later.
        BackKeyCase{"first_press_at_the_start_of_an_hour", 13 * 3600 + 1, 160, false, 1, 5}),
    [](const ::testing::TestParamInfo<BackKeyCase>& info) { return std::string(info.param.what); });

// Each key is pressed and released in full, and neither may log a back-key line, end the director
// or send a command.
TEST_F(GameOverLayer, IgnoresEveryKeyButBack) {
    GameOverScene* layer = endGame(40, 100);
    ASSERT_NE(layer, nullptr);
    host().key(engine::KeyCode::KEY_ENTER);
    host().key(engine::KeyCode::KEY_MENU);
    EXPECT_TRUE(finishLines().empty());
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    if (jvm()) {
        EXPECT_TRUE(commands().empty());
    }
}

// ---- language ---------------------------------------------------------------------------------

TEST_F(GameOverLayer, ReloadsItsWordedPicturesFromTheNewLanguageFolder) {
    // Game type 1 makes the medal differ from that of type 0, so the name check at the end would
    // notice a reload that fell back to the first type.
    GameOverScene* layer = endGame(40, 100, 1);
    ASSERT_NE(layer, nullptr);
    const std::string scoreBefore = layer->scoreText->getString();
    ASSERT_NE(layer->scoreImage->getTexture(), nullptr);
    // Confirms the starting folder, so that the path found after the switch proves a reload.
    EXPECT_NE(layer->scoreImage->getTexture()->getPath().find("en_lproj"), std::string::npos);

    // The new folder has to be in the search path before the notification goes out, because the
    // observers look their pictures up again while it is being posted.
    engine::FileUtils::getInstance().addSearchPath("zh-Hans_lproj", true);
    engine::NotificationCenter::getInstance().postNotification("languageHasChanged");
    // One of the two score panels is hidden at this point, yet it must reload as well.
    for (engine::ImageView* view : {layer->scoreImage, layer->bestScoreImage, layer->typeImage}) {
        ASSERT_NE(view->getTexture(), nullptr);
        EXPECT_NE(view->getTexture()->getPath().find("zh-Hans_lproj"), std::string::npos) << view->getName();
    }
    // The names carry no folder, so they stay the same. Only the path of the loaded texture
    // changes with the language.
    EXPECT_EQ(layer->typeImage->getFileName(), "img_medal_difficult.png");
    EXPECT_EQ(layer->replayBtn->getNormalFile(), "btn_replay.png");
    EXPECT_EQ(layer->scoreText->getString(), scoreBefore);
}

TEST_F(GameOverLayer, StopsObservingTheLanguageWhenItLeaves) {
    GameOverScene* layer = endGame(40, 100);
    ASSERT_NE(layer, nullptr);
    // Counted while the layer is still up, so its own observer is included and exactly one must be
    // gone afterwards.
    const std::size_t observing = engine::NotificationCenter::getInstance().getObserverCount();
    // This also starts the next game on the same play screen, which must leave the number of
    // observers otherwise unchanged.
    layer->menuReplayCallback(nullptr);
    host().advance(0.25);
    EXPECT_EQ(engine::NotificationCenter::getInstance().getObserverCount(), observing - 1);
    // Posted once more with the layer gone: the remaining observers must handle it without
    // reaching for the removed layer.
    engine::NotificationCenter::getInstance().postNotification("languageHasChanged");
}
