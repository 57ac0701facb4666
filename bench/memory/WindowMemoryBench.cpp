// What the real window holds resident on the game's busiest screens, against the bare stack it
// stands on, measured in the same run, at two window sizes (540 x 960 and 1080 x 1920 points).
// The window is started as scripts/run-game starts it (the java launcher with the build's JVM
// options, the game on the graphics card) and driven as a player would, with xdotool: the menu
// over Sunset, the settings layer over it, a difficult game played with the keyboard at random
// cells until nothing fits (line bursts on the way), and the game-over layer (game_over_reached
// says whether the deals let the game end within 1000 drops). The reference is
// window_memory_bare: a JVM made with the same options and class path (so that it maps the same
// class-data archive) and an empty SDL window of the same size presented on the same renderer,
// nothing of ours loaded. `ours_MB` is the most any screen holds above the bare stack,
// `<screen>_ours_MB` each screen's, `peak_ours_MB` the peak's (moments between screens, a new
// screen's pictures decoding, included); `ratio` is the window's peak over the bare stack's; the
// counters split both by mapping kind. Needs a display (scripts/bench runs it inside Xvfb) and
// xdotool.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/memory/ChildProcess.h"
#include "bench/memory/ProcessMemory.h"

namespace {

namespace fs = std::filesystem;

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

using Child = ChildProcess;

// A folder of the run's own, gone with it however the run ends.
struct TemporaryFolder {
    explicit TemporaryFolder(fs::path at) : path(std::move(at)) { fs::remove_all(path); }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    fs::path path;
};

std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

// The X window of a process, waited for up to 30 s; empty when it never shows.
std::string windowOf(const Child& child) {
    for (int i = 0; i < 300 && child.running(); ++i) {
        const std::string id = output("xdotool search --pid " + std::to_string(child.pid()) + " 2>/dev/null | head -1");
        if (!id.empty()) return id.substr(0, id.find('\n'));
        pause(0.1);
    }
    return {};
}

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Points are given in a 540 x 960 window (the 1080 x 1920 design area at half size) and scaled
// to the window's width.
void click(const std::string& window, int width, int x, int y) {
    run("xdotool mousemove --window " + window + " " + std::to_string(x * width / 540) + " " +
        std::to_string(y * width / 540) + " click 1");
}

struct Screen {
    double residentMb = 0;
    membench::ResidentParts parts;
};

Screen sample(pid_t pid) { return Screen{membench::residentMb(pid), membench::residentParts(pid)}; }

void report(benchmark::State& state, const std::string& prefix, const membench::ResidentParts& parts) {
    state.counters[prefix + "graphics_MB"] = parts.graphicsMb;
    state.counters[prefix + "jvm_files_MB"] = parts.jvmMb;
    state.counters[prefix + "anon_MB"] = parts.anonymousMb;
    state.counters[prefix + "libs_MB"] = parts.librariesMb + parts.oursMb + parts.sharedMb;
}

// The store of a player who chose Sunset, written by the runner into the window's data folder.
bool prepareStore(const fs::path& dataHome) {
    const fs::path folder = dataHome / "blockpuzzle";
    fs::create_directories(folder);
    const std::string command = std::string(BP_RUNNER) + " --data " + folder.string() + " - >/dev/null 2>&1";
    FILE* runner = popen(command.c_str(), "w");
    if (!runner) return false;
    std::fputs("set isDayMode int 4\nlaunch\nwait 0.5\n", runner);
    return pclose(runner) == 0;
}

// The window's data, logs and kept place (window.conf) all go to the run's folder, so that no
// earlier run's place puts the window partly off the screen. The Java side's logs tell what the
// game did: analytics.log its events, commands.log its commands.
bool logHas(const fs::path& dataHome, const char* log, const std::string& text) {
    std::ifstream in(dataHome / "blockpuzzle" / log);
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return lines.find(text) != std::string::npos;
}

// The game over asks for the big advertisement.
bool gameOverAsked(const fs::path& dataHome) { return logHas(dataHome, "commands.log", "\t4116\t"); }

// Clicks, then waits up to 3 s for the event the click makes the game log; a click lost on a
// loaded machine is made again, up to three times. False when the event never came.
bool clickUntilLogged(const std::string& window, int width, const std::vector<std::pair<int, int>>& clicks,
                      const fs::path& dataHome, const std::string& event) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (const auto& [x, y] : clicks) {
            click(window, width, x, y);
            pause(0.4);
        }
        for (int i = 0; i < 30; ++i) {
            if (logHas(dataHome, "analytics.log", event)) return true;
            pause(0.1);
        }
    }
    return false;
}

// One keyboard drop: the next tray piece picked (Tab), the cursor sent to the top left corner and
// then to a random cell, the piece dropped (Return), typed into the focused window. A drop that
// does not fit is refused.
void keyboardDrop(std::mt19937& random) {
    std::string keys = "Tab";
    for (int i = 0; i < 9; ++i) keys += " Up Left";
    const int row = static_cast<int>(random() % 10), column = static_cast<int>(random() % 10);
    for (int i = 0; i < row; ++i) keys += " Down";
    for (int i = 0; i < column; ++i) keys += " Right";
    run("xdotool key --delay 1 " + keys + " Return");
}

void BM_WindowResident(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 16 / 9;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    for (auto _ : state) {
        const TemporaryFolder folder(fs::temp_directory_path() / ("bp-window-memory-" + std::to_string(getpid())));
        const fs::path& dataHome = folder.path;
        if (!prepareStore(dataHome)) {
            state.SkipWithError("the runner could not write the store");
            return;
        }
        Screen menu, settings, game, over;
        double peak = 0;
        int drops = 0;
        bool reachedGameOver = false;
        {
            Child window({"java", "@" BP_JAVA_OPTIONS_FILE, "-Djava.library.path=" BP_LIBRARY_DIR, "-cp",
                          BP_JAVA_CLASSES_JAR, "org.blockpuzzle.AppActivity", "--size", size},
                         {"XDG_DATA_HOME=" + dataHome.string(), "XDG_STATE_HOME=" + dataHome.string(),
                          "XDG_CONFIG_HOME=" + dataHome.string()});
            const std::string id = windowOf(window);
            if (id.empty()) {
                state.SkipWithError("the game's window did not open (no display or no java?)");
                return;
            }
            pause(3);
            menu = sample(window.pid());
            // The settings button; then the settings layer's close button, difficult (its barriers
            // end a game sooner) and play.
            if (!clickUntilLogged(id, width, {{219, 848}}, dataHome, "event_settings")) {
                state.SkipWithError("the settings layer did not open");
                return;
            }
            pause(1.1);
            settings = sample(window.pid());
            if (!clickUntilLogged(id, width, {{444, 291}, {270, 504}, {270, 714}}, dataHome, "Play Difficult")) {
                state.SkipWithError("the game did not start");
                return;
            }
            pause(1.5);
            run("xdotool windowfocus --sync " + id);
            std::mt19937 random(7);
            for (drops = 0; drops < 1000 && !reachedGameOver && window.running(); ++drops) {
                keyboardDrop(random);
                pause(0.05);
                if (drops % 10 == 9) {
                    const Screen now = sample(window.pid());
                    if (now.residentMb > game.residentMb) game = now;
                }
                reachedGameOver = gameOverAsked(dataHome);
            }
            pause(1.5);
            over = sample(window.pid());
            peak = membench::peakResidentMb(window.pid());
        }
        Screen bare;
        {
            Child reference({BP_BARE_WINDOW, BP_JAVA_OPTIONS_FILE, size, BP_JAVA_CLASSES_JAR}, {});
            if (windowOf(reference).empty()) {
                state.SkipWithError("the bare window did not open");
                return;
            }
            pause(3);
            bare = sample(reference.pid());
        }
        state.SetIterationTime(peak);
        state.counters["menu_MB"] = menu.residentMb;
        state.counters["settings_MB"] = settings.residentMb;
        state.counters["game_MB"] = game.residentMb;
        state.counters["game_over_MB"] = over.residentMb;
        state.counters["peak_MB"] = peak;
        state.counters["bare_MB"] = bare.residentMb;
        double most = 0;
        for (const auto& [name, screen] : {std::pair<const char*, const Screen&>{"menu", menu},
                                           {"settings", settings},
                                           {"game", game},
                                           {"game_over", over}}) {
            state.counters[std::string(name) + "_ours_MB"] = screen.residentMb - bare.residentMb;
            most = std::max(most, screen.residentMb);
        }
        state.counters["ours_MB"] = most - bare.residentMb;
        state.counters["peak_ours_MB"] = peak - bare.residentMb;
        state.counters["ratio"] = bare.residentMb > 0 ? peak / bare.residentMb : 0;
        state.counters["game_over_reached"] = reachedGameOver ? 1 : 0;
        state.counters["keyboard_drops"] = drops;
        report(state, "", over.parts);
        report(state, "bare_", bare.parts);
    }
}

// The iteration's "time" is the peak in MB (manual time in seconds stands for it).
BENCHMARK(BM_WindowResident)
    ->ArgName("width")
    ->Arg(540)
    ->Arg(1080)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
