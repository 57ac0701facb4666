// Leaving a game: key releases opening and closing the leave-game confirmation, keys the pause
// and game-over layers take, No back to the same game, Yes to the main menu, and home from the
// game-over layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using Lines = std::vector<std::string>;

}  // namespace

// Takes everything from MenuTest. Most tests begin with startPlay() and go straight to the play
// screen; the whole-round test enters through the menu instead.
class LeavingGame : public MenuTest {};

TEST_F(LeavingGame, KeyReleasesOpenCloseAndReopenTheConfirmation) {
    startPlay();
    // The second round shows that a closed confirmation can be opened again. Round 0 closes it
    // with ENTER and round 1 with BACK, so the key that opens it also closes it.
    for (int round = 0; round < 2; ++round) {
        host().keyRelease(engine::KeyCode::KEY_BACK);
        AlertView* alert = leaveAlertOf(play());
        ASSERT_NE(alert, nullptr) << "round " << round;
        EXPECT_EQ(alert->getLocalZOrder(), 2);
        EXPECT_TRUE(alert->yesCallback != nullptr);
        EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
        if (jvm()) {
            EXPECT_EQ(takeJavaEvents(), Lines{"show Alert"});
        }
        // Any key closes it, without the No button's sound and event.
        host().keyRelease(round == 0 ? engine::KeyCode::KEY_ENTER : engine::KeyCode::KEY_BACK);
        // The same kind of key release that opened the confirmation must now only close it. If the
        // play screen also reacted, a new one would be found here.
        EXPECT_EQ(leaveAlertOf(play()), nullptr);
        EXPECT_TRUE(effects().empty());
        if (jvm()) {
            EXPECT_TRUE(takeJavaEvents().empty());
        }
    }
    // A third opening, this time with MENU, shows that BACK is not the only key that asks the
    // question.
    host().keyRelease(engine::KeyCode::KEY_MENU);
    EXPECT_NE(leaveAlertOf(play()), nullptr);
}

TEST_F(LeavingGame, TheBackHomeButtonAsksTheSameQuestion) {
    startPlay();
    tapNode(play()->backHomeButton());
    AlertView* alert = leaveAlertOf(play());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), Lines{"show Alert"});
    }
}

TEST_F(LeavingGame, AKeyWhilePausedIsThePauseLayersOnly) {
    startPlay();
    tapNode(play()->pauseButton());
    ASSERT_NE(pauseOf(play()), nullptr);
    host().keyRelease(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(leaveAlertOf(play()), nullptr);
    // The pause layer is still found after the key, already marked as exiting, so resuming has
    // begun but is not finished at this point.
    EXPECT_TRUE(pauseOf(play())->isExiting) << "the key resumed";
}

TEST_F(LeavingGame, AKeyAfterTheGameIsOverIsNotThePlayScreens) {
    startPlay();
    // With no cell left free none of the dealt pieces can be placed, which is what
    // checkIsGameOver() has to find. The board must be filled and the pieces dealt before that
    // call.
    fillBoardExcept({});
    deal({18, 18, 18});
    play()->checkIsGameOver();
    // The game-over layer is looked for only after this short wait, not directly after the check.
    host().advance(0.25);
    ASSERT_TRUE(play()->isGameOverShown());
    host().keyRelease(engine::KeyCode::KEY_ENTER);
    EXPECT_EQ(leaveAlertOf(play()), nullptr);
}

TEST_F(LeavingGame, NoReturnsToTheSameGame) {
    startPlay();
    setBoard({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "###......."});
    GameCommon::getInstance()->setScore(12, 0);
    const ContentView* boardBefore = board();
    // A copy of the cells, because the model's own array would change along with the board and
    // always equal itself.
    const std::vector<int> cells(board()->model().contentArray().begin(), board()->model().contentArray().end());
    const Square* firstPiece = piece(0);
    host().keyRelease(engine::KeyCode::KEY_BACK);
    ASSERT_NE(leaveAlertOf(play()), nullptr);
    tapNode(leaveAlertOf(play())->noBtn);
    EXPECT_EQ(leaveAlertOf(play()), nullptr);
    // Comparing pointers as well as contents shows that the board was kept, not rebuilt with the
    // same cells. The first piece is checked the same way below.
    EXPECT_EQ(board(), boardBefore);
    EXPECT_EQ(std::vector<int>(board()->model().contentArray().begin(), board()->model().contentArray().end()), cells);
    EXPECT_EQ(piece(0), firstPiece);
    EXPECT_EQ(storedScore(), 12);
    EXPECT_EQ(runningPlay(), play());
}

TEST_F(LeavingGame, YesShowsTheMainMenuAndTheNextKeyIsTheMenus) {
    startPlay();
    GameCommon::getInstance()->setScore(12, 0);
    host().keyRelease(engine::KeyCode::KEY_BACK);
    AlertView* alert = leaveAlertOf(play());
    ASSERT_NE(alert, nullptr);
    tapNode(alert->yesBtn);
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), (Lines{"show Alert", "event_back_yes"}));
    }
    // The scene is replaced, without a transition, in the frame of the tap: the play screen and
    // its key listener are gone when the tap returns.
    HelloWorld* shown = menu();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(runningPlay(), nullptr);
    EXPECT_EQ(GameCommon::getInstance()->score(0), 12) << "nothing is saved or reset on leaving";
    // Throws away what was logged so far, so that the single line expected below can only come
    // from the next key.
    takeLog();
    host().keyRelease(engine::KeyCode::KEY_BACK);
    const Lines log = takeLog();
    ASSERT_EQ(log.size(), 1u);
    // A search that may match only at position 0 tests for a prefix, leaving the rest of the line
    // free to vary.
    EXPECT_EQ(log[0].rfind("finish in menulayer...", 0), 0u);
    if (jvm()) {
        EXPECT_EQ(commands(), std::vector<int>{4117});
    }
    EXPECT_EQ(menu(), shown);
}

TEST_F(LeavingGame, AWholeRoundFromTheMenuAndBack) {
    startMenu();
    // Type 1 is chosen by a tap, not preset in the store, so the checks below follow the choice
    // from the button into the game and back to the new menu.
    tapNode(menu()->modeButtons[1]);
    GameViewScene* game = playFromMenu();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->currentGameType(), 1);
    host().advance(0.3);
    tapNode(game->backHomeButton());
    ASSERT_NE(leaveAlertOf(game), nullptr);
    tapNode(leaveAlertOf(game)->yesBtn);
    host().step();
    ASSERT_NE(menu(), nullptr);
    // The new menu shows the type chosen before.
    EXPECT_EQ(menu()->modeButtons[1]->getNormalFile(), "btn_difficult_hl.png");
    // And starts the next game.
    EXPECT_NE(playFromMenu(), nullptr);
}

TEST_F(LeavingGame, HomeOnTheGameOverLayerShowsTheMainMenu) {
    startPlay();
    fillBoardExcept({});
    deal({18, 18, 18});
    // The same full-board set-up as in the key test above, here used to reach the layer's own home
    // button.
    play()->checkIsGameOver();
    host().advance(0.25);
    GameOverScene* over = shownGameOver();
    ASSERT_NE(over, nullptr);
    tapNode(over->homeBtn);
    host().step();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(runningPlay(), nullptr);
}
