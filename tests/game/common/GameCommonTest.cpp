// GameCommon's persisted state: keys, defaults, game-type routing and a flush after every write.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/GameCommon.h"
#include "engine/io/UserDefault.h"
#include "tests/support/AppFixture.h"

namespace {

// Checks how GameCommon maps its getters and setters to keys in the user store, and that a write
// reaches the disk at once. Most tests write through a setter, read back through the getter and
// then read the file itself, which would lag behind memory without a flush. Others write to the
// store directly to show which key is read or whether a flush took place. The background flag is
// the exception, as it never gets a key.
class GameCommonStore : public bptest::GameAppTest {
protected:
    void SetUp() override {
        bptest::BootOptions options;
        // No launch, because the main menu would take the first run and store its mark, and the
        // store would no longer be fresh.
        options.launch = false;
        boot(options);
    }
    GameCommon& common() { return *GameCommon::getInstance(); }
};

TEST_F(GameCommonStore, AFreshInstallAnswersEveryDefault) {
    for (int type = 0; type < 3; ++type) {
        EXPECT_EQ(common().score(type), 0) << "type " << type;
        EXPECT_EQ(common().bestScore(type), 0) << "type " << type;
    }
    EXPECT_EQ(common().gameType(), 0);
    EXPECT_EQ(common().gameBgMode(), 0);
    // The key is missing and reads as false, and the getter negates it, so a fresh store counts as
    // a first run.
    EXPECT_TRUE(common().isFirstRun());
    EXPECT_FALSE(common().shouldStopBgMusic());
    EXPECT_FALSE(common().isMute());
    EXPECT_FALSE(common().isRunningInbackground());
}

TEST_F(GameCommonStore, TheSameInstanceServesEveryCaller) {
    EXPECT_EQ(GameCommon::getInstance(), GameCommon::getInstance());
}

// The two keys of a game type. Types 0, 1 and 2 have keys; other numbers have none.
struct ScoreCase {
    int type;
    const char* scoreKey;
    const char* bestKey;
};

class GameCommonScores : public GameCommonStore, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(GameCommonScores, EachGameTypeKeepsItsOwnScoresAndEveryWriteIsOnDiskAtOnce) {
    const ScoreCase c = GetParam();
    common().setScore(123, c.type);
    EXPECT_EQ(storedIntOnDisk(c.scoreKey), 123);
    // The best score differs from the score, so two swapped keys would show up in the reads below.
    common().setBestScore(456, c.type);
    EXPECT_EQ(storedIntOnDisk(c.bestKey), 456);
    EXPECT_EQ(common().score(c.type), 123);
    EXPECT_EQ(common().bestScore(c.type), 456);
    for (int other = 0; other < 3; ++other) {
        // The other two types must still read 0, which would fail if types shared a key.
        if (other == c.type) continue;
        EXPECT_EQ(common().score(other), 0) << "type " << other << " saw the score of type " << c.type;
        EXPECT_EQ(common().bestScore(other), 0) << "type " << other << " saw the best of type " << c.type;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, GameCommonScores,
                         ::testing::Values(ScoreCase{0, "UserScore", "BestScore"},
                                           ScoreCase{1, "UserScoreDifficult", "BestScoreDifficult"},
                                           ScoreCase{2, "UserScoreFunny", "BestScoreFunny"}));

TEST_F(GameCommonStore, TypesOutsideTheThreeReadZeroWithoutTouchingTheStore) {
    // Type 0 gets values other than zero, so an unknown type that fell back to it would read 70 or
    // 90 and not 0.
    engine::UserDefault::getInstance().setIntegerForKey("UserScore", 70);
    engine::UserDefault::getInstance().setIntegerForKey("BestScore", 90);
    EXPECT_EQ(common().score(3), 0);
    EXPECT_EQ(common().bestScore(-1), 0);
    EXPECT_EQ(common().score(0), 70);
}

TEST_F(GameCommonStore, AScoreOfAnUnknownTypeStoresNothingButStillFlushes) {
    // An unflushed write from elsewhere shows whether the flush happened.
    engine::UserDefault::getInstance().setIntegerForKey("GameType", 2);
    // Counted after GameType is set, so a larger number later could only come from the score
    // calls.
    const auto keysBefore = engine::UserDefault::getInstance().values().size();
    common().setScore(50, 3);
    EXPECT_EQ(engine::UserDefault::getInstance().values().size(), keysBefore);
    // GameType was written without a flush, so finding 2 on disk proves that setScore flushed
    // although it stored nothing.
    EXPECT_EQ(storedIntOnDisk("GameType"), 2);
    common().setBestScore(50, -1);
    EXPECT_EQ(engine::UserDefault::getInstance().values().size(), keysBefore);
}

TEST_F(GameCommonStore, TheBestScoreIsStoredAsGivenEvenWhenLower) {
    common().setBestScore(90, 0);
    // The setter does not compare: 10 replaces 90. A caller that wants to keep the higher score
    // must check before it calls.
    common().setBestScore(10, 0);
    EXPECT_EQ(common().bestScore(0), 10);
    EXPECT_EQ(storedIntOnDisk("BestScore"), 10);
}

// A key with the setter and getter that belong to it, so one loop can check both settings.
struct IntKeyCase {
    const char* key;
    std::function<void(GameCommon&, int)> write;
    std::function<int(GameCommon&)> read;
};

TEST_F(GameCommonStore, GameTypeAndThemeAreIntegersWrittenThrough) {
    const IntKeyCase cases[] = {
        {"GameType", [](GameCommon& g, int v) { g.setGameType(v); }, [](GameCommon& g) { return g.gameType(); }},
        {"isDayMode", [](GameCommon& g, int v) { g.setGameBgMode(v); }, [](GameCommon& g) { return g.gameBgMode(); }},
    };
    for (const IntKeyCase& c : cases) {
        // The values go up and then down, so the last write must win. Values of 2 and 4 would also
        // be lost if a key were stored as a boolean, as the name isDayMode may suggest.
        for (int value : {2, 4, 1}) {
            c.write(common(), value);
            EXPECT_EQ(c.read(common()), value) << c.key;
            EXPECT_EQ(storedIntOnDisk(c.key), value) << c.key;
        }
    }
}

TEST_F(GameCommonStore, TheFirstRunMarkIsStoredAsTrueAndReadNegated) {
    EXPECT_TRUE(common().isFirstRun());
    // Asking does not store the mark; it reaches the disk only through setFirstRun.
    EXPECT_FALSE(storedBoolOnDisk("FirstRun").has_value());
    common().setFirstRun();
    EXPECT_FALSE(common().isFirstRun());
    EXPECT_EQ(storedBoolOnDisk("FirstRun"), true);
}

TEST_F(GameCommonStore, TheBackgroundFlagIsMemoryOnly) {
    common().setBackgroundFlag(true);
    EXPECT_TRUE(common().isRunningInbackground());
    EXPECT_FALSE(engine::UserDefault::getInstance().hasKey("isRunningInbackground"));
    common().setBackgroundFlag(false);
    EXPECT_FALSE(common().isRunningInbackground());
}

TEST_F(GameCommonStore, StoredValuesSurviveARelaunchWithTheSameFolder) {
    // The folder outlives the host only when the test names it.
    bptest::TempFolder folder;
    bptest::BootOptions options;
    options.launch = false;
    // Both boots use these same options, so the second one opens the folder that the first one
    // wrote.
    options.writablePath = folder.path();
    boot(options);
    common().setScore(77, 2);
    common().setGameBgMode(3);
    // The first host must be gone before the second boot, so that the values come from the file
    // and not from memory.
    shutDown();
    boot(options);
    EXPECT_EQ(common().score(2), 77);
    EXPECT_EQ(common().gameBgMode(), 3);
    // Shut down by hand because the folder is a local variable and goes before the fixture's
    // TearDown runs.
    shutDown();
}

}  // namespace
