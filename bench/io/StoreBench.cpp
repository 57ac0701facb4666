// One flush of the store, the earlier scheme and today's side by side in one run, on a real disk
// folder and in a memory-backed one; the figure is today's time as a share of the earlier one
// (new_vs_old). The earlier scheme is kept here only, as the reference.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/io/EarlierStoreScheme.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string freshFolder(const std::string& under) {
    std::string pattern = (std::filesystem::path(under) / "bench-store-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// The game's own keys, as a player's store holds them after some games.
void fillLikeAGame(engine::UserDefault& store, int score) {
    store.setIntegerForKey("UserScore", score);
    store.setIntegerForKey("UserScoreDifficult", 120);
    store.setIntegerForKey("UserScoreFunny", 75);
    store.setIntegerForKey("BestScore", 900);
    store.setIntegerForKey("BestScoreDifficult", 410);
    store.setIntegerForKey("BestScoreFunny", 380);
    store.setIntegerForKey("GameType", 1);
    store.setIntegerForKey("isDayMode", 3);
    store.setBoolForKey("FirstRun", true);
    store.setBoolForKey("stopPlayBgMusic", false);
    store.setBoolForKey("stopPlayEffect", false);
    store.setIntegerForKey("lastLanguageEnv", 0);
}

// Rounds of flushes, each scheme in turn, so that both see the same disk at the same moment.
void flushBothWays(benchmark::State& state, const std::string& under) {
    const std::string folder = freshFolder(under);
    if (folder.empty()) {
        state.SkipWithError("no folder");
        return;
    }
    engine::FileUtils::getInstance().setWritablePath(folder + "/new");
    std::filesystem::create_directories(folder + "/new");
    std::filesystem::create_directories(folder + "/old");
    engine::UserDefault::reset();
    engine::UserDefault& store = engine::UserDefault::getInstance();
    fillLikeAGame(store, 0);
    benchbase::EarlierStoreScheme earlier(folder + "/old/" + engine::UserDefault::kFileName);
    constexpr int kRound = 20;
    double oldSeconds = 0, newSeconds = 0;
    long flushes = 0;
    int score = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kRound; ++i) {
            store.setIntegerForKey("UserScore", ++score);
            if (!earlier.flush(store.values())) state.SkipWithError("the earlier scheme's flush failed");
        }
        const auto middle = Clock::now();
        for (int i = 0; i < kRound; ++i) {
            store.setIntegerForKey("UserScore", ++score);
            if (!store.flush()) state.SkipWithError("the store's flush failed");
        }
        const auto end = Clock::now();
        oldSeconds += std::chrono::duration<double>(middle - start).count();
        newSeconds += std::chrono::duration<double>(end - middle).count();
        flushes += kRound;
        state.SetIterationTime(std::chrono::duration<double>(end - middle).count() / kRound);
    }
    state.counters["old_us"] = oldSeconds / static_cast<double>(flushes) * 1e6;
    state.counters["new_us"] = newSeconds / static_cast<double>(flushes) * 1e6;
    state.counters["new_vs_old"] = newSeconds / oldSeconds;
    engine::UserDefault::reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void BM_FlushOnDisk(benchmark::State& state) { flushBothWays(state, "/var/tmp"); }
BENCHMARK(BM_FlushOnDisk)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

void BM_FlushInMemory(benchmark::State& state) { flushBothWays(state, "/dev/shm"); }
BENCHMARK(BM_FlushInMemory)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
