// reliability-long-play: many bot games in one process with no Java side, the engine's
// holdings after an early game and at the end, and whether resident memory grew by 5 % or more.
//   reliability-long-play [--games N] [--baseline B] [--seed S]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameApplication.h"
#include "common/GameCommon.h"
#include "common/JNIUtils.h"
#include "engine/base/Log.h"
#include "engine/host/HeadlessHost.h"
#include "tests/reliability/LongPlay.h"

namespace {

// AddressSanitizer holds freed memory in quarantine, so resident memory says nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeaningful = false;
#else
constexpr bool kMemoryMeaningful = true;
#endif
#else
constexpr bool kMemoryMeaningful = true;
#endif

int usage() {
    std::fprintf(stderr, "usage: reliability-long-play [--games N] [--baseline B] [--seed S]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int games = 1000;
    int baseline = 100;
    unsigned long long seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        if (arg == "--games") {
            games = std::atoi(value);
        } else if (arg == "--baseline") {
            baseline = std::atoi(value);
        } else if (arg == "--seed") {
            seed = std::strtoull(value, nullptr, 10);
        } else {
            return usage();
        }
    }
    if (games < 1 || baseline < 1 || baseline > games) return usage();

    engine::HeadlessHost::Options options;
    options.randomSeed = seed;
    auto host = std::make_unique<engine::HeadlessHost>(options);
    // The host keeps every captured line for its takers; a session this long keeps none, so the
    // memory measured is the game's and the engine's, not the capture's.
    long lines = 0;
    engine::setDebugLogSink([&lines](const std::string&) { ++lines; });
    JNIUtils::setJavaVM(nullptr);
    GameCommon::getInstance()->setBackgroundFlag(false);
    host->makeGLView(1080, 1920);
    auto app = std::make_unique<GameApplication>();
    host->launch();

    bptest::LongPlay session(*host, seed);
    bptest::Footprint first, atBaseline, last;
    // The texture cache rises and falls as the menu drops unused pictures; its peak before and
    // after the baseline tells whether it stays bounded.
    std::size_t peakBefore = 0, peakAfter = 0, peakAudio = 0;
    int changedHoldings = 0;
    long scoreTotal = 0;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = session.play(games, [&](int game, const bptest::PlayDriver::GameResult& result) {
        scoreTotal += result.score;
        const bptest::Footprint now = session.footprint();
        if (game == 1) first = now;
        if (game == baseline) atBaseline = now;
        if (game == games) last = now;
        (game <= baseline ? peakBefore : peakAfter) = std::max(game <= baseline ? peakBefore : peakAfter, now.textures);
        peakAudio = std::max(peakAudio, now.audioCalls);
        if (now.timers != first.timers || now.listeners != first.listeners || now.observers != first.observers ||
            now.layers != first.layers) {
            ++changedHoldings;
        }
        if (game % 100 == 0) std::printf("game %d: %s\n", game, now.describe().c_str());
    });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
        std::fprintf(stderr, "reliability-long-play: the bot could not go on: %s\n", session.lastError().c_str());
        return 1;
    }
    const double growth = 100.0 * static_cast<double>(last.residentKb - atBaseline.residentKb) /
                          static_cast<double>(atBaseline.residentKb);
    std::printf("games %d, drops %ld, mean score %.1f, %ld log lines, %.1f s wall\n", games, session.drops(),
                static_cast<double>(scoreTotal) / games, lines, wall);
    std::printf("after game 1: %s\n", first.describe().c_str());
    std::printf("after game %d: %s\n", baseline, atBaseline.describe().c_str());
    std::printf("after game %d: %s\n", games, last.describe().c_str());
    std::printf("texture cache peak: %zu up to game %d, %zu after; audio record peak %zu\n", peakBefore, baseline,
                peakAfter, peakAudio);
    std::printf("resident memory from game %d to game %d: %ld kB -> %ld kB, %+.2f %%\n", baseline, games,
                atBaseline.residentKb, last.residentKb, growth);

    app.reset();
    host.reset();
    bool pass = true;
    if (!kMemoryMeaningful) {
        std::printf("resident memory not judged: AddressSanitizer's quarantine keeps freed memory\n");
    } else if (growth >= 5.0) {
        std::printf("FAIL: resident memory grew by 5 %% or more\n");
        pass = false;
    }
    if (games > baseline && peakAfter > peakBefore) {
        std::printf("FAIL: the texture cache grew past its peak of the first %d games\n", baseline);
        pass = false;
    }
    if (changedHoldings > 0) {
        std::printf("FAIL: timers, listeners, observers or play layers differed from game 1 after %d games\n",
                    changedHoldings);
        pass = false;
    }
    if (pass) std::printf("PASS\n");
    return pass ? 0 : 1;
}
