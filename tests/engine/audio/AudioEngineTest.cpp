// The audio engine resolves names through the search order and hands every call to the installed
// backend; the recording backend keeps them in its text format.
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace {

// Remembers what reached it, as text, and answers its own effect ids.
class SpyBackend : public engine::AudioBackend {
public:
    // The list stays with the test while the engine owns the spy, so calls can be read back
    // without asking the engine for its backend.
    explicit SpyBackend(std::vector<std::string>& seen) : seen_(seen) {}
    void preloadMusic(const engine::SoundFile& sound) override { seen_.push_back("preloadMusic " + sound.path); }
    void playMusic(const engine::SoundFile& sound, bool loop) override {
        seen_.push_back("playMusic " + sound.path + (loop ? " loop" : " once"));
    }
    void stopMusic() override { seen_.push_back("stopMusic"); }
    void preloadEffect(const engine::SoundFile& sound) override { seen_.push_back("preloadEffect " + sound.path); }
    unsigned playEffect(const engine::SoundFile& sound, bool loop, float pitch, float pan, float gain) override {
        char buffer[128];
        // Two decimals keep the expected text exact: a call with no loop, pitch 1, pan 0.5 and
        // gain 0.8 becomes " 0 1.00 0.50 0.80". The leading space matters for a missing file,
        // whose empty path leaves two spaces after "at".
        std::snprintf(buffer, sizeof buffer, " %d %.2f %.2f %.2f", loop ? 1 : 0, pitch, pan, gain);
        seen_.push_back("playEffect " + sound.name + " at " + sound.path + buffer);
        // The line is pushed first, so the id counts this call too: the third call seen answers
        // 103. Tests can tell from it that the engine passes on the backend's id and not one of
        // its own.
        return 100 + static_cast<unsigned>(seen_.size());
    }
    void stopAllEffects() override { seen_.push_back("stopAllEffects"); }
    void pauseAllEffects() override { seen_.push_back("pauseAllEffects"); }
    void resumeAllEffects() override { seen_.push_back("resumeAllEffects"); }
    // std::to_string writes six decimals, so 0.25 is recorded as "0.250000", unlike the two
    // decimals used for effects.
    void setEffectsVolume(float v) override { seen_.push_back("effectsVolume " + std::to_string(v)); }
    void setMusicVolume(float v) override { seen_.push_back("musicVolume " + std::to_string(v)); }

private:
    std::vector<std::string>& seen_;
};

class AudioEngineTest : public ::testing::Test {
protected:
    // FileUtils, the log sink and the engine are shared by the whole process, so each test first
    // points them at its own folder and starts from a new engine.
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        folder = temp_.path();
        std::filesystem::create_directories(folder + "/sounds_android");
        // One byte will do, since the backends used here write calls down and decode nothing. The
        // file only has to exist and be readable.
        for (const char* name : {"click.ogg", "music.mp3"}) std::ofstream(folder + "/sounds_android/" + name) << "x";
        auto& files = engine::FileUtils::getInstance();
        // Kept so that TearDown can put them back; other tests in the same process use the same
        // FileUtils.
        previousRoot_ = files.getResourceRoot();
        previousPaths_ = files.getSearchPaths();
        files.setResourceRoot(folder);
        // With no search paths a name can resolve only against the root, which is what full()
        // relies on.
        files.setSearchPaths({});
        // The sink writes into this fixture, so it must be taken out before the fixture is
        // destroyed.
        engine::setDebugLogSink([this](const std::string& line) { logLines.push_back(line); });
        // Drops whatever engine an earlier test left, along with its volumes and its backend.
        engine::AudioEngine::destroyInstance();
        audio().setBackend(std::make_unique<engine::RecordingAudioBackend>());
    }
    void TearDown() override {
        // The engine goes first, while the sink and the temporary folder are still there for
        // anything it does on the way out.
        engine::AudioEngine::destroyInstance();
        engine::setDebugLogSink({});
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(previousRoot_);
        files.setSearchPaths(previousPaths_);
    }

    // Asks for the instance every time rather than keeping a reference, because destroyInstance()
    // would leave a kept one dangling.
    engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }
    // The recording backend the fixture installed.
    engine::RecordingAudioBackend& record() {
        // The reference form of the cast throws std::bad_cast for any other backend, so this is
        // only for tests that keep the one SetUp installed.
        return dynamic_cast<engine::RecordingAudioBackend&>(*audio().getBackend());
    }
    std::string full(const std::string& name) const { return folder + "/" + name; }

    bptest::TempFolder temp_{"bp-audio"};
    std::string folder;
    std::vector<std::string> logLines;

private:
    std::string previousRoot_;
    std::vector<std::string> previousPaths_;
};

// One engine call and the single line it must leave in the recording.
struct RecordCase {
    const char* what;
    std::function<void(engine::AudioEngine&)> call;
    const char* line;
};

TEST_F(AudioEngineTest, TheRecordingBackendKeepsEveryCallInItsTextFormat) {
    // The lines carry the name as asked for, not the resolved path, so m.ogg and c.ogg need not
    // exist. Plain effects show no numbers; once pitch, pan or gain departs from 1, 0, 1 all three
    // are written, so a gain of 0.5 also brings "pitch 1.00 pan 0.00". Volumes are held to 0 to 1:
    // 3.0 is written as 1.00 and -1.0 as 0.00.
    const RecordCase cases[] = {
        {"preload music", [](auto& a) { a.preloadBackgroundMusic("sounds_android/music.mp3"); },
         "preload music sounds_android/music.mp3"},
        {"looping music", [](auto& a) { a.playBackgroundMusic("sounds_android/music.mp3", true); },
         "play music sounds_android/music.mp3 loop"},
        {"music once", [](auto& a) { a.playBackgroundMusic("m.ogg", false); }, "play music m.ogg once"},
        {"stop music", [](auto& a) { a.stopBackgroundMusic(); }, "stop music"},
        {"stop music releasing", [](auto& a) { a.stopBackgroundMusic(true); }, "stop music"},
        {"preload effect", [](auto& a) { a.preloadEffect("sounds_android/click.ogg"); },
         "preload effect sounds_android/click.ogg"},
        {"plain effect", [](auto& a) { a.playEffect("sounds_android/click.ogg"); },
         "play effect sounds_android/click.ogg"},
        {"looping effect", [](auto& a) { a.playEffect("c.ogg", true); }, "play effect c.ogg loop"},
        {"pitched effect", [](auto& a) { a.playEffect("c.ogg", false, 1.5f, 0.0f, 1.0f); },
         "play effect c.ogg pitch 1.50 pan 0.00 gain 1.00"},
        {"panned effect", [](auto& a) { a.playEffect("c.ogg", false, 1.0f, -0.25f, 1.0f); },
         "play effect c.ogg pitch 1.00 pan -0.25 gain 1.00"},
        {"quiet looping effect", [](auto& a) { a.playEffect("c.ogg", true, 1.0f, 0.0f, 0.5f); },
         "play effect c.ogg loop pitch 1.00 pan 0.00 gain 0.50"},
        {"stop effects", [](auto& a) { a.stopAllEffects(); }, "stop all effects"},
        {"pause effects", [](auto& a) { a.pauseAllEffects(); }, "pause all effects"},
        {"resume effects", [](auto& a) { a.resumeAllEffects(); }, "resume all effects"},
        {"effects volume", [](auto& a) { a.setEffectsVolume(0.6f); }, "effects volume 0.60"},
        {"music volume", [](auto& a) { a.setBackgroundMusicVolume(0.4f); }, "music volume 0.40"},
        {"volume above one", [](auto& a) { a.setBackgroundMusicVolume(3.0f); }, "music volume 1.00"},
        {"volume below zero", [](auto& a) { a.setEffectsVolume(-1.0f); }, "effects volume 0.00"},
    };
    std::vector<std::string> expected;
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.call(audio());
        // takeCalls() gives only the lines added since the last take, so each case sees its own
        // call, while getCalls() goes on holding them all.
        const std::vector<std::string> taken = record().takeCalls();
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0], c.line);
        expected.push_back(c.line);
    }
    EXPECT_EQ(record().getCalls(), expected);  // everything, in order, still kept
    // The last round of the loop already took the final line, and reading getCalls() does not make
    // lines available again.
    EXPECT_TRUE(record().takeCalls().empty());
}

TEST_F(AudioEngineTest, HandsCallsToTheBackendWithResolvedPathsAndEmptyForMissingFiles) {
    std::vector<std::string> seen;
    // Both volumes are still full here, so installing the spy records nothing and the list below
    // can begin with the preload.
    audio().setBackend(std::make_unique<SpyBackend>(seen));
    audio().preloadEffect("sounds_android/click.ogg");
    audio().playBackgroundMusic("sounds_android/music.mp3", true);
    const unsigned id = audio().playEffect("sounds_android/click.ogg", false, 1.0f, 0.5f, 0.8f);
    audio().playEffect("sounds_android/gone.ogg");
    audio().setEffectsVolume(0.25f);
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    const std::vector<std::string> want = {
        "preloadEffect " + full("sounds_android/click.ogg"),
        "playMusic " + full("sounds_android/music.mp3") + " loop",
        "playEffect sounds_android/click.ogg at " + full("sounds_android/click.ogg") + " 0 1.00 0.50 0.80",
        "playEffect sounds_android/gone.ogg at  0 1.00 0.00 1.00",
        "effectsVolume 0.250000",
        "stopAllEffects",
        "stopMusic",
    };
    EXPECT_EQ(seen, want);
    // The preload and the music were calls one and two, so the effect was the third: 100 + 3.
    EXPECT_EQ(id, 103u);  // the backend's own id
}

// The engine reads a sound file whole once, to check it; the backend gets those bytes the first
// time (to decode from rather than reading the file again) and nothing after.
TEST_F(AudioEngineTest, TheBytesReadToCheckASoundReachTheBackendOnceAndOnlyOnce) {
    // Replaces the fixture's single byte with recognisable content. This has to come before the
    // first use of the sound, as the engine reads the file only once.
    std::ofstream(folder + "/sounds_android/click.ogg", std::ios::binary | std::ios::trunc) << "OggS and so on";
    struct Handed {
        std::string path;
        std::string bytes;  // "(none)" when none came
    };
    std::vector<Handed> handed;
    // Overrides just the calls this test makes that carry a sound, and copies the bytes out so
    // that they can be compared after the call returns.
    class BytesSpy : public SpyBackend {
    public:
        BytesSpy(std::vector<std::string>& seen, std::vector<Handed>& handed) : SpyBackend(seen), handed_(handed) {}
        void preloadEffect(const engine::SoundFile& sound) override {
            handed_.push_back({sound.path, sound.bytes ? *sound.bytes : "(none)"});
        }
        unsigned playEffect(const engine::SoundFile& sound, bool, float, float, float) override {
            handed_.push_back({sound.path, sound.bytes ? *sound.bytes : "(none)"});
            return 1;
        }
        void preloadMusic(const engine::SoundFile& sound) override {
            handed_.push_back({sound.path, sound.bytes ? *sound.bytes : "(none)"});
        }

    private:
        std::vector<Handed>& handed_;
    };
    std::vector<std::string> seen;
    audio().setBackend(std::make_unique<BytesSpy>(seen, handed));
    audio().preloadEffect("sounds_android/click.ogg");
    audio().playEffect("sounds_android/click.ogg");
    audio().preloadBackgroundMusic("sounds_android/music.mp3");
    audio().playEffect("sounds_android/gone.ogg");
    // The preload used up the bytes of click.ogg, so playing it brings none. The music is another
    // file and brings its own, and the missing sound has neither path nor bytes.
    const std::vector<std::pair<std::string, std::string>> want = {
        {full("sounds_android/click.ogg"), "OggS and so on"},
        {full("sounds_android/click.ogg"), "(none)"},
        {full("sounds_android/music.mp3"), "x"},
        {"", "(none)"},
    };
    ASSERT_EQ(handed.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(handed[i].path, want[i].first) << "call " << i;
        EXPECT_EQ(handed[i].bytes, want[i].second) << "call " << i;
    }
}

TEST_F(AudioEngineTest, AMissingSoundIsReportedOnceHoweverOftenItIsPlayed) {
    for (int i = 0; i < 3; ++i) audio().playEffect("sounds_android/gone.ogg");
    // Asking for the same name as music adds no second report: effects and music share what has
    // been reported.
    audio().preloadBackgroundMusic("sounds_android/gone.ogg");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "audio: cannot find sounds_android/gone.ogg");
    EXPECT_EQ(record().getCalls().size(), 4u);  // still recorded: the game asked for them
}

TEST_F(AudioEngineTest, ANewBackendStartsAtTheVolumesAlreadyChosen) {
    audio().setEffectsVolume(0.3f);
    audio().setBackgroundMusicVolume(0.7f);
    std::vector<std::string> seen;
    audio().setBackend(std::make_unique<SpyBackend>(seen));
    // Effects volume comes first, then music, and both arrive during setBackend() without any
    // further call.
    EXPECT_EQ(seen, (std::vector<std::string>{"effectsVolume 0.300000", "musicVolume 0.700000"}));
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.7f);
}

TEST_F(AudioEngineTest, ABackendInstalledAtFullVolumeIsToldNothing) {
    audio().setEffectsVolume(0.3f);
    // Back to full before the install: what counts is the volume at that moment, not that it was
    // ever changed.
    audio().setEffectsVolume(1.0f);
    std::vector<std::string> seen;
    audio().setBackend(std::make_unique<SpyBackend>(seen));
    EXPECT_TRUE(seen.empty());
}

// The recording backend makes no sound, so the answer here follows the play and stop calls, not
// the end of a track.
TEST_F(AudioEngineTest, MusicIsPlayingFromPlayUntilStop) {
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("sounds_android/music.mp3", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, TheSilentAndTheRecordingBackendsAnswerDistinctEffectIds) {
    const unsigned a = audio().playEffect("sounds_android/click.ogg");
    const unsigned b = audio().playEffect("sounds_android/click.ogg");
    EXPECT_NE(a, b);
    // Null is not stored as such: the engine puts a silent backend in its place, so getBackend()
    // still returns one.
    audio().setBackend(nullptr);  // silence, still working
    EXPECT_NE(audio().getBackend(), nullptr);
    // The pointer form of the cast gives null for another type, where record() would throw.
    EXPECT_EQ(dynamic_cast<engine::RecordingAudioBackend*>(audio().getBackend()), nullptr);
    const unsigned c = audio().playEffect("sounds_android/click.ogg");
    // Compared with c only, since ids are checked for being distinct within one backend, not
    // across two.
    EXPECT_NE(audio().playEffect("sounds_android/click.ogg"), c);
}

TEST_F(AudioEngineTest, DestroyingTheInstanceLeavesTheNextOneSilentAtFullVolume) {
    // Gives the old instance a used backend and a changed volume, so that anything carried over to
    // the next one would show.
    audio().playEffect("sounds_android/click.ogg");
    audio().setEffectsVolume(0.5f);
    engine::AudioEngine::destroyInstance();
    // This call to audio() creates the new instance, which has the silent backend because nothing
    // has been installed in it yet.
    EXPECT_EQ(dynamic_cast<engine::RecordingAudioBackend*>(audio().getBackend()), nullptr);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
}

}  // namespace
