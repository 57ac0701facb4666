// The window's start, whole process: the java launcher with the build's JVM options loading the
// game, to its first menu frame presented and saved (--screenshot-after 0: the picture appears
// under its name once written whole),
// against the bare stack measured in the same run: a JVM made with the same options doing nothing
// (-version), plus an SDL window's first frame presented and saved on the same renderer
// (window_first_frame_bare). `ratio` is the game's median over the sum of the two references'
// medians. Each run is a fresh process, interleaved with the references so that a busy moment of
// the machine falls on all three alike. Needs a display (scripts/bench runs it inside Xvfb).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/memory/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs the command to its end with its output thrown away and the extra environment added;
// answers the seconds until it ended, or with `doneWhen` until that file appeared (what the
// process does after that, such as closing its sound device, is not counted); a negative number
// when it could not start or did not succeed.
double secondsToRun(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                    const std::string& doneWhen = "") {
    if (!doneWhen.empty()) {
        std::error_code ignored;
        fs::remove(doneWhen, ignored);
    }
    const Clock::time_point start = Clock::now();
    const ChildProcess child(argv, extraEnvironment);
    if (child.pid() <= 0) return -1;
    double seconds = -1;
    if (!doneWhen.empty()) {
        while (child.running()) {
            if (fs::exists(doneWhen)) {
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (seconds < 0) return -1;  // ended without the file
    }
    const bool succeeded = child.wait();
    if (doneWhen.empty()) seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return succeeded ? seconds : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_WindowStartToFirstMenuFrame(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("bp-start-bench-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // A home of the run's own: the game's store is made by the first (uncounted) start and read
    // by the others, as a returning player's is.
    const std::vector<std::string> environment = {"HOME=" + folder.string(), "XDG_DATA_HOME=" + folder.string()};
    const std::string shot = (folder / "shot.png").string();
    const std::vector<std::string> game = {"java",
                                           "@" BP_JAVA_OPTIONS_FILE,
                                           "-Djava.library.path=" BP_LIBRARY_DIR,
                                           "-cp",
                                           BP_JAVA_CLASSES_JAR,
                                           "org.blockpuzzle.AppActivity",
                                           "--screenshot",
                                           shot,
                                           "--screenshot-after",
                                           "0"};
    const std::vector<std::string> bareJvm = {"java", "@" BP_JAVA_OPTIONS_FILE, "-version"};
    const std::vector<std::string> bareWindow = {BP_BARE_FIRST_FRAME, (folder / "bare.png").string()};
    if (secondsToRun(game, environment) < 0) {
        state.SkipWithError("the game's window did not start (no display or no java?)");
        fs::remove_all(folder);
        return;
    }
    std::vector<double> games, jvms, windows;
    for (auto _ : state) {
        for (int round = 0; round < 7; ++round) {
            games.push_back(secondsToRun(game, environment, shot));
            jvms.push_back(secondsToRun(bareJvm, environment));
            windows.push_back(secondsToRun(bareWindow, environment));
        }
    }
    fs::remove_all(folder);
    for (const auto* list : {&games, &jvms, &windows}) {
        if (std::any_of(list->begin(), list->end(), [](double s) { return s < 0; })) {
            state.SkipWithError("a run failed");
            return;
        }
    }
    const double gameMs = median(games) * 1e3;
    const double jvmMs = median(jvms) * 1e3;
    const double windowMs = median(windows) * 1e3;
    state.SetIterationTime(median(games));
    state.counters["game_ms"] = gameMs;
    state.counters["bare_jvm_ms"] = jvmMs;
    state.counters["bare_window_ms"] = windowMs;
    state.counters["ratio"] = gameMs / (jvmMs + windowMs);
}
BENCHMARK(BM_WindowStartToFirstMenuFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
