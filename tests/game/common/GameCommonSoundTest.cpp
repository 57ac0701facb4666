// GameCommon's sounds: preloading, the eleven effects, the effects switch and the music toggle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/GameCommon.h"
#include "engine/io/UserDefault.h"
#include "tests/support/AppFixture.h"

namespace {

using Calls = std::vector<std::string>;

// Drives GameCommon's sound methods and compares the exact calls that reach the recording audio
// engine. SetUp boots without launching, because a launch would load the sounds and start the
// music by itself, and then empties the recording. Both switches live in the user store: the
// setters flip the stored value, act on the audio engine and flush, while an effect reads its
// switch when it is played. Since takeAudio empties the recording, each comparison covers only the
// calls since the one before.
class GameCommonSound : public bptest::GameAppTest {
protected:
    void SetUp() override {
        bptest::BootOptions options;
        options.launch = false;
        boot(options);
        takeAudio();
    }
    GameCommon& common() { return *GameCommon::getInstance(); }
};

TEST_F(GameCommonSound, LoadingPreloadsTheMusicAndEightEffectsThenSetsTheVolumes) {
    common().loadEffects();
    // The whole list is compared, so the order counts and an extra preload fails too. Of the
    // eleven effects three are left out: the two-lines, bad-cell and add-erase sounds.
    EXPECT_EQ(takeAudio(), (Calls{
                               "preload music sounds_android/bgMusic.mp3",
                               "preload effect sounds_android/click.wav",
                               "preload effect sounds_android/choose.wav",
                               "preload effect sounds_android/putDown.ogg",
                               "preload effect sounds_android/putdownFail.wav",
                               "preload effect sounds_android/win.ogg",
                               "preload effect sounds_android/lose.ogg",
                               "preload effect sounds_android/delete.ogg",
                               "preload effect sounds_android/delete3lines.wav",
                               "effects volume 0.60",
                               "music volume 0.40",
                           }));
}

// Ties a method of GameCommon to the file it must play; the name only labels a failure.
struct EffectCase {
    const char* name;
    // A pointer to a member function, so the tests can loop over the methods and call each on the
    // one GameCommon.
    void (GameCommon::*play)();
    const char* file;
};

// Both effect tests below walk this table, so a new effect needs a row here to be covered. Method
// and file names do not always agree: the erase effect plays delete.ogg.
const EffectCase kEffects[] = {
    {"click", &GameCommon::playClickEffect, "sounds_android/click.wav"},
    {"choose", &GameCommon::playChooseEffect, "sounds_android/choose.wav"},
    {"putDown", &GameCommon::playPutDownEffect, "sounds_android/putDown.ogg"},
    {"putDownFail", &GameCommon::playPutDownFailEffect, "sounds_android/putdownFail.wav"},
    {"erase", &GameCommon::playEraseEffect, "sounds_android/delete.ogg"},
    {"erase2Lines", &GameCommon::playErase2LinesEffect, "sounds_android/delete2lines.mp3"},
    {"erase3Lines", &GameCommon::playErase3LinesEffect, "sounds_android/delete3lines.wav"},
    {"win", &GameCommon::playWinEffect, "sounds_android/win.ogg"},
    {"lose", &GameCommon::playLoseEffect, "sounds_android/lose.ogg"},
    {"addBadCell", &GameCommon::playAddBadCellEffect, "sounds_android/addBadCell.wav"},
    {"addErase", &GameCommon::playAddEraseEffect, "sounds_android/addEffect.wav"},
};

TEST_F(GameCommonSound, EveryEffectPlaysItsOwnFileOnceCentredAtFullGain) {
    // The recording is emptied in each round, so a list of exactly one line proves that the effect
    // played once and nothing else did.
    for (const EffectCase& effect : kEffects) {
        (common().*effect.play)();
        // The recorder adds loop/pitch/pan/gain only when they differ from once, 1, 0, 1.
        EXPECT_EQ(takeAudio(), Calls{std::string("play effect ") + effect.file}) << effect.name;
    }
}

TEST_F(GameCommonSound, EffectsOffSilencesEveryEffect) {
    // This is a toggle, not a setter: on a fresh store the effects are on, so one call switches
    // them off. The line it records is dropped next.
    common().setMuteEffect();
    takeAudio();
    for (const EffectCase& effect : kEffects) {
        (common().*effect.play)();
        EXPECT_EQ(takeAudio(), Calls{}) << effect.name << " played with the effects off";
    }
}

TEST_F(GameCommonSound, TheEffectsSwitchIsReadOnEveryPlay) {
    // Another writer of the store (the main menu reads the key directly) flips it underneath.
    engine::UserDefault::getInstance().setBoolForKey("stopPlayEffect", true);
    // The key was changed behind GameCommon's back, so silence here shows that it keeps no copy of
    // the switch.
    common().playClickEffect();
    EXPECT_EQ(takeAudio(), Calls{});
    engine::UserDefault::getInstance().setBoolForKey("stopPlayEffect", false);
    common().playClickEffect();
    EXPECT_EQ(takeAudio(), Calls{"play effect sounds_android/click.wav"});
}

TEST_F(GameCommonSound, TheTwoLinesEffectPlaysWithoutEverBeingPreloaded) {
    common().loadEffects();
    // Takes the loading calls out first, so that the check at the end sees the play call alone.
    const Calls loading = takeAudio();
    EXPECT_EQ(std::count(loading.begin(), loading.end(), "preload effect sounds_android/delete2lines.mp3"), 0);
    common().playErase2LinesEffect();
    EXPECT_EQ(takeAudio(), Calls{"play effect sounds_android/delete2lines.mp3"});
}

TEST_F(GameCommonSound, TheEffectsToggleStopsThenResumesAndStoresAtOnce) {
    takeLog();
    common().setMuteEffect();
    EXPECT_EQ(takeAudio(), Calls{"stop all effects"});
    EXPECT_TRUE(common().isMute());
    // The answer is empty when the key is not on disk, so this fails for a missing flush as well
    // as for a wrong value.
    EXPECT_EQ(storedBoolOnDisk("stopPlayEffect"), true);
    common().setMuteEffect();
    // Switching on resumes what was paused and plays nothing by itself.
    EXPECT_EQ(takeAudio(), Calls{"resume all effects"});
    EXPECT_FALSE(common().isMute());
    EXPECT_EQ(storedBoolOnDisk("stopPlayEffect"), false);
    const Calls log = takeLog();
    // One line for each of the two toggles, whichever way the switch went.
    EXPECT_EQ(std::count(log.begin(), log.end(), "sound on/off"), 2);
}

// Unlike the effects, which are stopped and resumed, the music is started anew with a play call
// when it is switched back on.
TEST_F(GameCommonSound, TheMusicToggleStopsThenRestartsTheTuneLoopingAndStoresAtOnce) {
    common().setPlayBgMusic();
    EXPECT_EQ(takeAudio(), Calls{"stop music"});
    EXPECT_TRUE(common().shouldStopBgMusic());
    EXPECT_EQ(storedBoolOnDisk("stopPlayBgMusic"), true);
    common().setPlayBgMusic();
    EXPECT_EQ(takeAudio(), Calls{"play music sounds_android/bgMusic.mp3 loop"});
    EXPECT_FALSE(common().shouldStopBgMusic());
    EXPECT_EQ(storedBoolOnDisk("stopPlayBgMusic"), false);
}

// playBgMusic does not look at the switch, so a caller that wants to respect it must ask
// shouldStopBgMusic first.
TEST_F(GameCommonSound, PlayingTheMusicIgnoresTheSwitch) {
    engine::UserDefault::getInstance().setBoolForKey("stopPlayBgMusic", true);
    common().playBgMusic();
    EXPECT_EQ(takeAudio(), Calls{"play music sounds_android/bgMusic.mp3 loop"});
}

}  // namespace
