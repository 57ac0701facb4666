// The headless host's record of audio calls over a long session: bounded, yet the recent calls
// are all there, in order, and a take still answers exactly the calls since the last one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/host/HeadlessHost.h"

namespace {

using Lines = std::vector<std::string>;

// Appended piece by piece: "literal" + std::string trips a false -Wrestrict in GCC 12 at -O3.
std::string effect(int i) {
    std::string name = "e";
    name += std::to_string(i);
    name += ".wav";
    return name;
}
std::string call(int i) { return std::string("play effect ") += effect(i); }

class AudioRecord : public ::testing::Test {
protected:
    // The host captures the "cannot find" lines of the made-up files and resets the engine after.
    engine::HeadlessHost host_;
    engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }
    void play(int from, int to) {
        for (int i = from; i < to; ++i) audio().playEffect(effect(i));
    }
};

TEST_F(AudioRecord, AVeryLongSessionKeepsABoundedRecordOfTheMostRecentCallsInOrder) {
    constexpr int kCalls = 40000;
    play(0, kCalls);
    ASSERT_NE(host_.audioRecord(), nullptr);
    const Lines& kept = host_.audioRecord()->getCalls();
    ASSERT_GE(kept.size(), 8192u);
    EXPECT_LE(kept.size(), 16384u) << "the record grows with the session";
    const int first = kCalls - static_cast<int>(kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        ASSERT_EQ(kept[k], call(first + static_cast<int>(k))) << "at " << k;
    }
}

TEST_F(AudioRecord, TakesAnswerEachCallOnceAcrossTheDroppingOfOldCalls) {
    std::vector<int> seen;
    int next = 0;
    // Takes of many sizes, some far larger than what is kept, some small.
    for (int chunk : {5, 9000, 3, 17000, 1, 16385, 2}) {
        play(next, next + chunk);
        next += chunk;
        const Lines taken = host_.takeAudio();
        ASSERT_FALSE(taken.empty());
        // A take may lose the oldest of a burst larger than the record, never the newest, and
        // never answers a call twice or out of order.
        EXPECT_EQ(taken.back(), call(next - 1));
        const int from = next - static_cast<int>(taken.size());
        EXPECT_GE(from, seen.empty() ? 0 : seen.back() + 1);
        for (std::size_t k = 0; k < taken.size(); ++k) {
            ASSERT_EQ(taken[k], call(from + static_cast<int>(k))) << "chunk " << chunk << " at " << k;
            seen.push_back(from + static_cast<int>(k));
        }
        if (chunk <= 8192) {
            EXPECT_EQ(taken.size(), static_cast<std::size_t>(chunk)) << "a small take is whole";
        }
    }
    EXPECT_TRUE(host_.takeAudio().empty());
}

TEST_F(AudioRecord, RecordingOffMakesNoLineYetTheEffectsStillPlay) {
    engine::RecordingAudioBackend* record = host_.audioRecord();
    ASSERT_NE(record, nullptr);
    Lines observed;
    record->setCallObserver([&observed](const std::string& line) { observed.push_back(line); });
    host_.takeAudio();
    record->setRecording(false);
    const unsigned first = audio().playEffect(effect(1));
    const unsigned second = audio().playEffect(effect(2));
    audio().setEffectsVolume(0.5f);
    EXPECT_TRUE(host_.takeAudio().empty());
    EXPECT_TRUE(observed.empty());
    EXPECT_NE(first, second) << "each effect still has an id of its own";
    record->setRecording(true);
    play(3, 4);
    EXPECT_EQ(host_.takeAudio(), Lines{call(3)});
    EXPECT_EQ(observed, Lines{call(3)});
}

}  // namespace
