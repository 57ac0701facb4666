// A damaged store file at launch: the real application starts on the defaults, keeps the bad
// file aside untouched, says so in one line, and the next game's scores are stored and survive
// a relaunch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/GameCommon.h"
#include "engine/io/UserDefault.h"
#include "tests/reliability/PlayDriver.h"
#include "tests/support/AppFixture.h"

namespace {

using Lines = std::vector<std::string>;
using Values = std::map<std::string, engine::UserDefault::Value>;

// What an earlier run left: every value differs from its default, so a default is plain to see.
const Values kEarlierRun = {
    {"GameType", 1},    {"isDayMode", 3},          {"BestScore", 500},       {"BestScoreDifficult", 410},
    {"FirstRun", true}, {"stopPlayBgMusic", true}, {"stopPlayEffect", true}, {"lastLanguageEnv", 0},
};

std::string earlierFile() { return engine::UserDefault::serialize(kEarlierRun); }

struct Damage {
    const char* name;
    std::string (*bytes)();
    const char* reason;  // the reason the line gives, or the start of it
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

std::string truncated() {
    const std::string whole = earlierFile();
    return whole.substr(0, whole.size() - 9);
}
std::string empty() { return ""; }
std::string binaryGarbage() {
    // A fixed generator: the same garbage every run.
    std::string bytes(4096, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return bytes;
}
std::string oversized() {
    // A well-formed start followed by more lines than any store holds.
    std::string bytes = earlierFile();
    while (bytes.size() <= (1u << 20)) bytes += "padding\tint\t0\n";
    return bytes;
}
std::string oneByteChanged() {
    std::string bytes = earlierFile();
    const std::size_t at = bytes.find("\t500");
    bytes[at + 1] = '9';  // BestScore 900: the checksum no longer holds
    return bytes;
}

const Damage kDamages[] = {
    {"Truncated", truncated, "truncated"},
    {"Empty", empty, ""},
    {"BinaryGarbage", binaryGarbage, ""},
    {"Oversized", oversized, "larger than 1 MiB"},
    {"OneByteChanged", oneByteChanged, "checksum mismatch"},
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DamagedStore : public bptest::GameAppTest {
protected:
    void bootOn(const std::string& folder) {
        bptest::BootOptions options;
        options.writablePath = folder;
        boot(options);
    }
    static Lines storeLines(const Lines& log) {
        Lines out;
        std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                     [](const std::string& line) { return line.rfind("store: ", 0) == 0; });
        return out;
    }
    bptest::TempFolder folder_;
};

class DamagedStoreAtLaunch : public DamagedStore, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreAtLaunch, StartsOnTheDefaultsKeepsTheFileAsideAndStoresTheNextGame) {
    const Damage& damage = GetParam();
    const std::string file = folder_ / engine::UserDefault::kFileName;
    const std::string aside = file + ".corrupt-1";
    const std::string bad = damage.bytes();
    {
        std::ofstream out(file, std::ios::binary);
        out << bad;
    }

    bootOn(folder_.path());
    const Lines lines = storeLines(takeLog());
    ASSERT_EQ(lines.size(), 1u) << "one line for the damaged file";
    EXPECT_EQ(lines[0].rfind("store: " + file + " is corrupt (" + damage.reason, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("kept as " + aside + "; using defaults"), std::string::npos) << lines[0];
    // The bad file is kept byte for byte, for whoever wants to look at it.
    EXPECT_EQ(readFile(aside), bad);

    // Every value is its default: the menu's game type and theme, music on.
    GameCommon* common = GameCommon::getInstance();
    EXPECT_EQ(common->gameType(), 0);
    EXPECT_EQ(common->gameBgMode(), 0);
    EXPECT_EQ(common->bestScore(0), 0);
    EXPECT_FALSE(common->shouldStopBgMusic());
    const Lines audio = takeAudio();
    EXPECT_NE(std::find(audio.begin(), audio.end(), "play music sounds_android/bgMusic.mp3 loop"), audio.end());

    bptest::PlayDriver driver(host(), 3);
    ASSERT_TRUE(driver.startFromMenu(0)) << driver.lastError();
    bptest::PlayDriver::GameResult result;
    ASSERT_TRUE(driver.playToEnd(result)) << driver.lastError();
    ASSERT_GT(result.score, 0);
    EXPECT_EQ(storedIntOnDisk("BestScore"), result.score);
    EXPECT_EQ(storeLines(takeLog()), Lines{}) << "the new file is written without trouble";

    // A relaunch on the same folder reads the new file, and the kept one stays as it was.
    shutDown();
    bootOn(folder_.path());
    EXPECT_EQ(storeLines(takeLog()), Lines{});
    EXPECT_EQ(GameCommon::getInstance()->bestScore(0), result.score);
    EXPECT_EQ(readFile(aside), bad);
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt-2"));
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedStoreAtLaunch, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(DamagedStore, ASecondDamagedFileIsKeptBesideTheFirst) {
    const std::string file = folder_ / engine::UserDefault::kFileName;
    for (const std::string& bad : {std::string("first damaged store"), std::string("second damaged store")}) {
        shutDown();
        {
            std::ofstream out(file, std::ios::binary);
            out << bad;
        }
        bootOn(folder_.path());
        EXPECT_EQ(storeLines(takeLog()).size(), 1u);
    }
    EXPECT_EQ(readFile(file + ".corrupt-1"), "first damaged store");
    EXPECT_EQ(readFile(file + ".corrupt-2"), "second damaged store");
}

}  // namespace
