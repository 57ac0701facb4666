// What the real game's window costs while the main menu idles with its animations, 540 x 960 and
// 1080 x 1920, on the graphics card and with our rasteriser in the same run: the process's
// processor time (every thread, the graphics driver's too) over eight seconds of wall time after
// a two-second start, as a share of one core. Needs a display (scripts/bench runs it inside Xvfb).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/AppEntry.h"
#include "launcher/DesktopLauncher.h"

namespace {

constexpr double kSettle = 2.0;
constexpr double kMeasured = 8.0;

double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Runs the game's window (`width` pixels wide, the phone's shape) on the menu and answers the
// share of a core it took once settled.
double idleShare(int width, bool software) {
    double share = 0;
    std::thread meter([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
        const double c0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasured));
        share = (cpuSeconds() - c0) / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    });
    std::vector<std::string> args = {"--size",
                                     std::to_string(width) + "x" + std::to_string(width * 16 / 9),
                                     "--screenshot",
                                     "/tmp/bp-bench-idle.png",
                                     "--screenshot-after",
                                     std::to_string(kSettle + kMeasured + 0.5)};
    if (software) args.push_back("--software-drawing");
    DesktopLauncher::run(args);
    meter.join();
    AppEntry::stopApplication();
    return share;
}

void BM_IdleMenuWindow(benchmark::State& state) {
    for (auto _ : state) {
        const int width = static_cast<int>(state.range(0));
        const double gpu = idleShare(width, false);
        const double software = idleShare(width, true);
        state.SetIterationTime(gpu);
        state.counters["gpu_core_share"] = gpu;
        state.counters["software_core_share"] = software;
        state.counters["ratio"] = software > 0 ? gpu / software : 0;
    }
}

BENCHMARK(BM_IdleMenuWindow)
    ->ArgName("width")
    ->Arg(540)
    ->Arg(1080)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
