// The pause layer: opened from the play screen, the slide, one resume for two taps, keys closing
// the restart confirmation first, the confirmed restart, the music and sound switches, the
// swallowed touches and the timers running on beneath it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/support/PlaySetUp.h"

namespace {

using Lines = std::vector<std::string>;

}  // namespace

// Drives the pause layer with taps and keys on a running play screen and reads the outcome from
// its nodes, the stored switches and the recorded audio, log and Java lines. openPause() hands a
// test a layer that has finished sliding, with those records emptied; tests that must change the
// game first call startPlay() and tap the pause button themselves. Reading a record empties it, so
// the order of the reads decides which action a line is credited to. After a step that may remove
// the layer or its alert, the tests look it up again instead of using the old pointer.
class Pause : public MenuTest {
protected:
    // The play screen with its pause layer opened by the pause button and slid in.
    PauseScene* openPause(const PlayOptions& options = {}) {
        startPlay(options);
        tapNode(play()->pauseButton());
        host().advance(0.35);
        // These three reads throw away what opening the layer recorded, so a test that starts here
        // finds only the lines its own actions cause.
        effects();
        takeJavaCalls();
        takeLog();
        return pauseOf(play());
    }
    // Looks the alert up by tag on each call, so the answer is current. Null means no alert is
    // open, and tests use that as the sign that it was closed.
    AlertView* restartAlert(PauseScene* pause) {
        return dynamic_cast<AlertView*>(pause->getChildByTag(PauseScene::kRestartAlertTag));
    }
};

TEST_F(Pause, ThePauseButtonOpensTheLayerOverTheBoardAndItSlidesIn) {
    startPlay();
    tapNode(play()->pauseButton());
    PauseScene* pause = pauseOf(play());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    EXPECT_EQ(pause->getLocalZOrder(), 2);
    EXPECT_EQ(pause->getPosition(), engine::Vec2(0, 0));
    // 102 of 255 is an opacity of 0.4, already in place while the panel is still sliding.
    EXPECT_EQ(pause->getOpacity(), 102);
    EXPECT_TRUE(pause->restartCallback != nullptr);
    EXPECT_FALSE(pause->isExiting);
    const float height = pause->panel->getContentSize().height;
    ASSERT_GT(height, 0);
    // Only a lower bound is checked, more than half the panel's own height, because the panel is
    // already moving and its exact position depends on the frames run so far.
    EXPECT_GT(pause->panel->getPositionY(), height * 0.5f);
    host().advance(0.35);
    EXPECT_FLOAT_EQ(pause->panel->getPositionY(), 0);
    // The controls the layout holds, each bound by its callback name.
    EXPECT_EQ(pause->restartBtn->getCallbackName(), "clickRestartBtn");
    EXPECT_EQ(pause->resumeBtn->getCallbackName(), "clickResumeBtn");
    EXPECT_EQ(pause->titleText->getString(), "Pause");
}

TEST_F(Pause, TwoQuickTapsOnResumeSlideItAwayOnce) {
    PauseScene* pause = openPause();
    ASSERT_NE(pause, nullptr);
    tapNode(pause->resumeBtn);
    EXPECT_TRUE(pause->isExiting);
    // The layer's own opacity drops to 0 as soon as the exit starts, before the panel has finished
    // its slide.
    EXPECT_EQ(pause->getOpacity(), 0);
    // Both inputs arrive during the exit. If either were handled again, a second click or a second
    // "Resume" event would show up in the checks below.
    tapNode(pause->resumeBtn);
    host().keyRelease(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    // Java events are compared only when a Java machine is present; the remaining checks hold
    // without one.
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), Lines{"Resume"});
    }
    // While it slides the play screen still sees its child and ignores keys.
    ASSERT_EQ(pauseOf(play()), pause);
    // The back key sent above must not have reached the play screen, where it would have opened
    // the leave confirmation.
    EXPECT_EQ(leaveAlertOf(play()), nullptr);
    host().advance(0.35);
    EXPECT_EQ(pauseOf(play()), nullptr);
    // Back to playing: a key now asks whether to leave.
    host().keyRelease(engine::KeyCode::KEY_ENTER);
    EXPECT_NE(leaveAlertOf(play()), nullptr);
}

TEST_F(Pause, AKeyClosesTheRestartConfirmationFirstAndResumesNext) {
    PauseScene* pause = openPause();
    ASSERT_NE(pause, nullptr);
    tapNode(pause->restartBtn);
    AlertView* alert = restartAlert(pause);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getParent(), pause);
    EXPECT_TRUE(alert->yesCallback != nullptr);
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), Lines{"show alert in pause"});
    }

    // With the alert open, the first key is used up by closing it: the layer stays and isExiting
    // remains false. The second key, sent further down, finds no alert and starts the exit.
    host().keyRelease(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(restartAlert(pause), nullptr);
    EXPECT_EQ(pauseOf(play()), pause);
    EXPECT_FALSE(pause->isExiting);
    EXPECT_TRUE(PlayTest::hasLine(takeLog(), "PauseScene onkeyReleased done."));
    EXPECT_TRUE(effects().empty()) << "closing by key makes no sound";

    host().keyRelease(engine::KeyCode::KEY_SPACE);
    EXPECT_TRUE(pause->isExiting);
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), Lines{"Resume"});
    }
    host().advance(0.35);
    EXPECT_EQ(pauseOf(play()), nullptr);
}

TEST_F(Pause, NoInTheRestartConfirmationKeepsThePauseLayer) {
    PauseScene* pause = openPause();
    ASSERT_NE(pause, nullptr);
    tapNode(pause->restartBtn);
    ASSERT_NE(restartAlert(pause), nullptr);
    // The alert is fetched afresh for the tap, and the lookup after it must give null while the
    // layer itself stays and does not begin to leave.
    tapNode(restartAlert(pause)->noBtn);
    EXPECT_EQ(restartAlert(pause), nullptr);
    EXPECT_EQ(pauseOf(play()), pause);
    EXPECT_FALSE(pause->isExiting);
}

TEST_F(Pause, AConfirmedRestartStartsANewGameAndRemovesTheLayerAtOnce) {
    startPlay();
    // A game under way: cells on the board and points on the score.
    setBoard({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "####......", "#####....."});
    // The stored score and the shown label are set separately, so the checks after the restart
    // prove that both go back to zero.
    GameCommon::getInstance()->setScore(37, 0);
    PlaySetUp::setShownScore(*play(), 37);
    // The references keep the old board and tray alive after the restart. Without them getParent()
    // could read a destroyed node, and a new object could take the old address and make the
    // comparison meaningless.
    engine::RefPtr<ContentView> oldBoard(board());
    engine::RefPtr<SquareSourceBar> oldTray(tray());
    tapNode(play()->pauseButton());
    host().advance(0.35);
    PauseScene* pause = pauseOf(play());
    ASSERT_NE(pause, nullptr);
    tapNode(pause->restartBtn);
    ASSERT_NE(restartAlert(pause), nullptr);
    // Drops the events of opening the layer and the alert, so that the exact list compared after
    // the restart holds only what the yes button sends.
    takeJavaCalls();

    // This tap removes the layer in the same step, so the local pause pointer must not be used
    // from here on.
    tapNode(restartAlert(pause)->yesBtn);
    EXPECT_EQ(pauseOf(play()), nullptr) << "no slide: gone at once";
    EXPECT_NE(board(), oldBoard.get());
    EXPECT_NE(tray(), oldTray.get());
    EXPECT_EQ(oldBoard->getParent(), nullptr) << "the old board is still on the screen";
    EXPECT_EQ(oldTray->getParent(), nullptr) << "the old tray is still on the screen";
    // The model is a flat array of 100 codes, row * 10 + column. The nine cells filled before the
    // restart were indices 0 to 4 and 10 to 13.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(board()->model().contentArray()[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_EQ(shownScore(), "0");
    EXPECT_EQ(storedScore(), 0);
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), (Lines{"restart game", "event_back_yes"}));
    }
    // The new game is played: a piece dealt can be dropped on the empty board.
    host().advance(0.4);
    ASSERT_NE(piece(0), nullptr);
    // The target is the lower-left corner of cell (0, 0), which is index 0 in the check that
    // follows.
    dragTo(0, cellCorner(0, 0));
    EXPECT_NE(board()->model().contentArray()[0], 0);
}

TEST_F(Pause, TheMusicBoxStopsAndStartsTheMusicAndStoresIt) {
    PauseScene* pause = openPause();
    ASSERT_NE(pause, nullptr);
    // The box shows the stop flag, not the music: unselected means music plays, selected means it
    // is stopped. The stored key has the same sense, so true stands for off.
    EXPECT_FALSE(pause->musicCheckBox->isSelected());
    takeAudio();
    tapNode(pause->musicCheckBox);
    EXPECT_TRUE(pause->musicCheckBox->isSelected());
    EXPECT_EQ(storedBoolOnDisk("stopPlayBgMusic"), true);
    // Kept in a variable because two lines are looked for; a second takeAudio() would come back
    // without them.
    Lines audio = takeAudio();
    EXPECT_TRUE(PlayTest::hasLine(audio, "play effect sounds_android/click.wav"));
    EXPECT_TRUE(PlayTest::hasLine(audio, "stop music"));
    tapNode(pause->musicCheckBox);
    EXPECT_FALSE(pause->musicCheckBox->isSelected());
    EXPECT_EQ(storedBoolOnDisk("stopPlayBgMusic"), false);
    EXPECT_TRUE(PlayTest::hasLine(takeAudio(), "play music sounds_android/bgMusic.mp3 loop"));
}

TEST_F(Pause, WithMusicStoredOffItOpensSelectedAndAClickStartsTheMusic) {
    startPlay();
    // Called before the layer exists, so the test shows that the layer picks the stored state up
    // when it is opened.
    GameCommon::getInstance()->setPlayBgMusic();  // music off, stored
    takeAudio();
    tapNode(play()->pauseButton());
    host().advance(0.35);
    PauseScene* pause = pauseOf(play());
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->musicStopped);
    EXPECT_TRUE(pause->musicCheckBox->isSelected());
    // Empties the record again, so the music line found at the end can only come from the click on
    // the box.
    takeAudio();
    tapNode(pause->musicCheckBox);
    EXPECT_FALSE(pause->musicCheckBox->isSelected());
    EXPECT_TRUE(PlayTest::hasLine(takeAudio(), "play music sounds_android/bgMusic.mp3 loop"));
}

TEST_F(Pause, TheSoundBoxClicksOnlyWhenItSwitchesTheEffectsOn) {
    PauseScene* pause = openPause();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->effectMuted);
    EXPECT_FALSE(pause->soundCheckBox->isSelected());
    tapNode(pause->soundCheckBox);
    EXPECT_TRUE(pause->soundCheckBox->isSelected());
    EXPECT_EQ(storedBoolOnDisk("stopPlayEffect"), true);
    // Switching effects off makes no click. This read also empties the record, so the single click
    // expected at the end belongs to the second tap.
    EXPECT_TRUE(effects().empty());
    tapNode(pause->soundCheckBox);
    EXPECT_FALSE(pause->soundCheckBox->isSelected());
    EXPECT_EQ(storedBoolOnDisk("stopPlayEffect"), false);
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
}

TEST_F(Pause, WithEffectsStoredOffItOpensSelectedAndStopsAllEffects) {
    startPlay();
    GameCommon::getInstance()->setMuteEffect();  // effects off, stored
    takeAudio();
    tapNode(play()->pauseButton());
    PauseScene* pause = pauseOf(play());
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->effectMuted);
    EXPECT_TRUE(pause->soundCheckBox->isSelected());
    // Reads the raw audio record, since effects() would filter this line out: it does not begin
    // with "play effect ".
    EXPECT_TRUE(PlayTest::hasLine(takeAudio(), "stop all effects"));
}

TEST_F(Pause, SwallowsEveryTouchSoTheBoardAndTrayCannotBeUsed) {
    PauseScene* pause = openPause();
    ASSERT_NE(pause, nullptr);
    // The touch starts on the centre of a real tray piece, where it would pick the piece up if it
    // got past the layer. The move of 400 points upwards then imitates a drag towards the board.
    const engine::Vec2 start = pieceCentre(0);
    host().touchDown(start);
    EXPECT_EQ(play()->heldPiece(), nullptr);
    host().touchMove(start + engine::Vec2(0, 400));
    host().touchUp(start + engine::Vec2(0, 400));
    EXPECT_EQ(play()->heldPiece(), nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(board()->model().contentArray()[static_cast<std::size_t>(i)], 0);
    // The home button lies under the layer as well; a tap that got through would open the leave
    // confirmation.
    tapNode(play()->backHomeButton());
    EXPECT_EQ(leaveAlertOf(play()), nullptr);
}

TEST_F(Pause, TheScoreCountsOnBehindIt) {
    startPlay();
    play()->addScore(30);
    tapNode(play()->pauseButton());
    ASSERT_NE(pauseOf(play()), nullptr);
    const std::string shownWhenPaused = shownScore();
    // Makes sure the count was still under way when the layer opened. Had the label already
    // reached 30, the final check would say nothing about counting behind the pause.
    EXPECT_NE(shownWhenPaused, "30");
    host().advance(2.0);
    EXPECT_EQ(shownScore(), "30");
}

TEST_F(Pause, FollowsAChangeBackToEnglishWithItsTitle) {
    PauseScene* pause = openPause();
    ASSERT_NE(pause, nullptr);
    // The font and the title are first set to wrong values, so the expectations pass only if the
    // language change writes both of them again.
    pause->titleText->setFontName("Thonburi");
    pause->titleText->setString("x");
    changeLanguageFolder("en_lproj");
    EXPECT_EQ(pause->titleText->getFontName(), "BRLNSDB.TTF");
    EXPECT_EQ(pause->titleText->getString(), "Pause");
}
