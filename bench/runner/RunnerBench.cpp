// Figures of the whole game driven headless: bot drops per second with drawing off, one frame
// of each busy screen drawn at 540 x 960 by the software renderer, the cold start from launch to
// the first frame of the menu, the JVM start on its own, the peak memory of a 100-game bot run,
// and the runner's report of many named nodes.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <sstream>
#include <string>

#include "core/BoardModel.h"
#include "core/MoveChooser.h"
#include "engine/base/Ref.h"
#include "engine/render/software/SoftwareRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "tools/jvmhost/JvmHost.h"
#include "tools/runner/BotRunner.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/SceneInspector.h"
#include "tools/runner/ScriptRunner.h"

// Every allocation through operator new in this process is counted, so that a figure can say
// how many one drop costs (the C libraries' own mallocs are not seen).
namespace {
std::atomic<long> allocations{0};
}  // namespace

// Out of line, so that the compiler never pairs an inlined malloc with a library delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Runs `work` in a child process, which writes one number (seconds, or anything else) to the
// pipe; answers it, with the child's peak resident memory in kilobytes. A fresh process is the
// only way to measure what happens once per process (the JVM, a first launch).
bool inChild(double (*work)(), double& value, long& peakKb) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        const double v = work();
        (void)!write(fds[1], &v, sizeof v);
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    const bool read = ::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peakKb = usage.ru_maxrss;
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---- once per process ------------------------------------------------------------------------

double startJvm() {
    const auto start = Clock::now();
    jvmhost::JvmHost* jvm = jvmhost::JvmHost::start();
    return jvm ? secondsSince(start) : -1;
}

// The JVM made as it was before the class-data-sharing archive: the reference of the two
// starts below, in a process of its own in the same run.
double startJvmWithoutArchive() {
    const auto start = Clock::now();
    jvmhost::JvmHost::Options options;
    options.classArchive = false;
    jvmhost::JvmHost* jvm = jvmhost::JvmHost::start(options);
    return jvm ? secondsSince(start) : -1;
}

// From nothing to the first frame of the menu drawn at 540 x 960 with the Java side: the JVM
// made, the game launched (its start command and first texts asked of Java), one frame drawn.
double javaStartToFirstFrame() {
    const auto start = Clock::now();
    runner::GameSession::Options options;
    options.java = true;
    options.drawing = true;
    runner::GameSession session(options);
    if (!session.javaRunning()) return -1;
    session.makeFrame(540, 960);
    session.launch();
    session.host().step();
    return secondsSince(start);
}

double launchToFirstFrame() {
    runner::GameSession::Options options;
    options.java = false;
    options.drawing = true;
    runner::GameSession session(options);
    session.makeFrame(540, 960);
    const auto start = Clock::now();
    session.launch();
    session.host().step();  // the first frame of the menu, drawn
    return secondsSince(start);
}

double hundredGreedyGames() {
    runner::GameSession::Options options;
    options.java = false;
    runner::GameSession session(options);
    runner::BotRunner::Options bot;
    bot.games = 100;
    bot.quiet = true;
    std::ostringstream out, err;
    runner::BotRunner run(session, bot, out, err);
    return run.run() == 0 ? run.summary().dropsPerSecond : -1;
}

double hundredGreedyGamesWithJava() {
    if (!jvmhost::JvmHost::start()) return -1;
    runner::GameSession::Options options;
    options.java = true;
    runner::GameSession session(options);
    runner::BotRunner::Options bot;
    bot.games = 100;
    bot.quiet = true;
    std::ostringstream out, err;
    runner::BotRunner run(session, bot, out, err);
    return run.run() == 0 ? run.summary().dropsPerSecond : -1;
}

void onceInFreshProcess(benchmark::State& state, double (*work)(), const char* what) {
    for (auto _ : state) {
        double seconds = 0;
        long peakKb = 0;
        if (!inChild(work, seconds, peakKb) || seconds < 0) {
            state.SkipWithError(what);
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    }
}

void BM_JvmStart(benchmark::State& state) { onceInFreshProcess(state, startJvm, "the JVM did not start"); }
BENCHMARK(BM_JvmStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// From the end of launching (no JVM) to the first frame of the menu drawn at 540 x 960, in a
// process that has drawn nothing before: pictures decoded, fonts opened, layouts read.
void BM_ColdStartToFirstMenuFrame(benchmark::State& state) {
    onceInFreshProcess(state, launchToFirstFrame, "the launch failed");
}
BENCHMARK(BM_ColdStartToFirstMenuFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The cold start with the Java side, and the JVM made without its class archive as the
// reference measured in the same run (start_vs_bare_jvm).
void BM_ColdStartWithJavaToFirstMenuFrame(benchmark::State& state) {
    double bare = 0, bareTotal = 0, total = 0;
    long peakKb = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!inChild(startJvmWithoutArchive, bare, peakKb) || bare < 0 ||
            !inChild(javaStartToFirstFrame, seconds, peakKb) || seconds < 0) {
            state.SkipWithError("the JVM or the launch failed");
            return;
        }
        state.SetIterationTime(seconds);
        bareTotal += bare;
        total += seconds;
        state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    }
    state.counters["bare_jvm_ms"] = bareTotal / static_cast<double>(state.iterations()) * 1000;
    state.counters["start_vs_bare_jvm"] = total / bareTotal;
}
BENCHMARK(BM_ColdStartWithJavaToFirstMenuFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same inside one process: textures are decoded again (the host empties the cache), while
// fonts and the file system's caches are warm.
void BM_WarmStartToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(launchToFirstFrame());
}
BENCHMARK(BM_WarmStartToFirstMenuFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A 100-game greedy bot run in a process of its own; its peak resident memory is the figure.
void hundredGames(benchmark::State& state, double (*work)()) {
    for (auto _ : state) {
        double dropsPerSecond = 0;
        long peakKb = 0;
        const auto start = Clock::now();
        if (!inChild(work, dropsPerSecond, peakKb) || dropsPerSecond < 0) {
            state.SkipWithError("the bot run failed");
            return;
        }
        state.SetIterationTime(secondsSince(start));
        state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
        state.counters["drops_per_s"] = dropsPerSecond;
    }
}
void BM_BotHundredGamesPeakMemory(benchmark::State& state) { hundredGames(state, hundredGreedyGames); }
BENCHMARK(BM_BotHundredGamesPeakMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_BotHundredGamesPeakMemoryWithJava(benchmark::State& state) { hundredGames(state, hundredGreedyGamesWithJava); }
BENCHMARK(BM_BotHundredGamesPeakMemoryWithJava)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the bot ---------------------------------------------------------------------------------

struct BotRun {
    long allocations = 0;  // operator new calls during the run
    long drops = 0;
    double seconds = 0;
};

// A greedy bot run of `games` games from the menu, the store in `folder` (empty: a scratch
// folder in memory, as the runner keeps it); the clock covers the games only.
bool timedBotRun(int gameType, int games, const std::string& folder, BotRun& result, std::string& error) {
    runner::GameSession::Options options;
    options.java = false;
    options.dataFolder = folder;
    runner::GameSession session(options);
    session.launch();
    session.host().step();
    runner::BotRunner::Options bot;
    bot.games = games;
    bot.gameType = gameType;
    bot.quiet = true;
    std::ostringstream out, err;
    runner::BotRunner run(session, bot, out, err);
    const long allocationsBefore = allocations.load();
    const auto start = Clock::now();
    if (run.run() != 0) {
        error = err.str();
        return false;
    }
    result.seconds = secondsSince(start);
    result.allocations = allocations.load() - allocationsBefore;
    result.drops = run.summary().drops;
    return true;
}

// Drops per second of wall time of the greedy bot, drawing off, the store in `folder` (each
// drop flushes the store durably, so the folder's file system shows in the figure). The launch
// and the menu come before the clock starts: the figure is the steady pace of play.
void botDrops(benchmark::State& state, const std::string& folder, int gameType, int games) {
    long drops = 0;
    for (auto _ : state) {
        BotRun run;
        std::string error;
        if (!timedBotRun(gameType, games, folder, run, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        drops += run.drops;
    }
    state.counters["drops_per_s"] = benchmark::Counter(static_cast<double>(drops), benchmark::Counter::kIsRate);
}

std::string scratchFolder(const std::string& under) {
    std::string pattern = (std::filesystem::path(under) / "bench-runner-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
}

// The store in the temporary folder (a disk here): every drop waits for its flush to reach it.
void BM_BotDropsStoreOnDisk(benchmark::State& state) {
    const std::string folder = scratchFolder(std::filesystem::temp_directory_path().string());
    botDrops(state, folder, static_cast<int>(state.range(0)), 10);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BotDropsStoreOnDisk)->Arg(0)->ArgName("type")->UseManualTime()->Unit(benchmark::kMillisecond);

// The store in memory (tmpfs), as the runner keeps it by default: what the game costs per drop.
void BM_BotDrops(benchmark::State& state) {
    if (!std::filesystem::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    const std::string folder = scratchFolder("/dev/shm");
    botDrops(state, folder, static_cast<int>(state.range(0)), 100);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BotDrops)->Arg(0)->Arg(1)->Arg(2)->ArgName("type")->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the bot at steady state against the bare board -----------------------------------------

// The reference: the same greedy chooser playing on the bare board model, dealt three pieces
// at random each time its tray is empty, a new board when nothing fits. No screen, no store, no
// touches: what a drop costs the rules and the chooser alone.
class BareBoardBot {
public:
    // One move (or, when nothing fits, a fresh board).
    void step() {
        if (tray_.empty()) {
            for (int slot = 0; slot < 3; ++slot) tray_.push_back(static_cast<int>(deal_() % 19));
        }
        const auto move = chooser_.choose(board_, tray_);
        if (!move) {
            board_ = BoardModel();
            tray_.clear();
            return;
        }
        const int type = tray_[static_cast<std::size_t>(move->slot)];
        board_.setContentArray(type, move->row, move->col);
        board_.checkToRemoveFullRowOrCol(type, move->row, move->col);
        tray_.erase(tray_.begin() + move->slot);
        benchmark::DoNotOptimize(board_);
    }

private:
    MoveChooser chooser_{MoveChooser::Strategy::Greedy, 1};
    std::mt19937 deal_{1};
    BoardModel board_;
    std::vector<int> tray_;
};

void BM_BareBoardGreedyMoves(benchmark::State& state) {
    BareBoardBot bot;
    for (auto _ : state) bot.step();
    state.counters["moves_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareBoardGreedyMoves);

// The reference's pace in this process, measured once over 200,000 moves.
double bareBoardMovesPerSecond() {
    static const double pace = [] {
        BareBoardBot bot;
        constexpr int kMoves = 200000;
        const auto start = Clock::now();
        for (int i = 0; i < kMoves; ++i) bot.step();
        return kMoves / secondsSince(start);
    }();
    return pace;
}

// Drops per second once the first 100 games are behind: a run of 100 games and a run of 100 +
// kSteadyGames from the same seed play the same first 100 games, so the difference of the two
// is the steady pace, free of the launch and of everything done once. Reported with its ratio
// to the bare-board reference measured in the same process (bot_vs_bare), and the operator new
// calls of one steady drop (allocations_per_drop).
constexpr int kWarmGames = 100;
constexpr int kSteadyGames = 300;
void BM_BotSteadyDrops(benchmark::State& state) {
    const int gameType = static_cast<int>(state.range(0));
    long drops = 0;
    long allocated = 0;
    double seconds = 0;
    for (auto _ : state) {
        BotRun warm, whole;
        std::string error;
        if (!timedBotRun(gameType, kWarmGames, "", warm, error) ||
            !timedBotRun(gameType, kWarmGames + kSteadyGames, "", whole, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double steadySeconds = std::max(whole.seconds - warm.seconds, 1e-9);
        state.SetIterationTime(steadySeconds);
        drops += whole.drops - warm.drops;
        allocated += whole.allocations - warm.allocations;
        seconds += steadySeconds;
    }
    const double dropsPerSecond = static_cast<double>(drops) / seconds;
    state.counters["drops_per_s"] = dropsPerSecond;
    state.counters["bot_vs_bare"] = dropsPerSecond / bareBoardMovesPerSecond();
    state.counters["allocations_per_drop"] = static_cast<double>(allocated) / static_cast<double>(drops);
}
BENCHMARK(BM_BotSteadyDrops)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("type")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// ---- one frame of a busy screen ----------------------------------------------------------------

struct Screen {
    const char* name;
    const char* script;  // run on a 540 x 960 view before drawing
};

// The nine squares of the game-over script, the last one left out.
#define EIGHT_SQUARES                                                                              \
    "clock 2026-03-05 15:20:00\nlaunch\nwait 0.5\npress normalBtn\npress playBtn\nwait 0.3\n"      \
    "place 0 0 0\nplace 0 0 3\nclock 2026-03-05 15:20:00\nplace 0 0 6\nplace 0 3 0\nplace 0 3 3\n" \
    "clock 2026-03-05 15:20:00\nplace 0 3 6\nplace 0 6 0\nplace 0 6 3\n"

const Screen kScreens[] = {
    {"menu_night", "launch\nwait 1\n"},
    {"menu_forest", "set isDayMode int 2\nlaunch\nwait 1\n"},
    {"menu_snow", "set isDayMode int 3\nlaunch\nwait 1\n"},
    {"menu_sunset", "set isDayMode int 4\nlaunch\nwait 1\n"},
    {"settings_over_sunset_menu", "set isDayMode int 4\nlaunch\nwait 1\npress clickSetBtn\nwait 0.5\n"},
    // The ninth square, then a deal (11:16:00) with a standing five that completes rows 0 to 4:
    // five sweeps and five bursts over a filled board.
    {"play_five_lines_clearing",
     EIGHT_SQUARES "clock 2026-03-02 11:16:00\nplace 0 6 6\nwait 0.1\nplace 0 0 9\nwait 0.1\n"},
    {"pause_over_filled_board", EIGHT_SQUARES "wait 1\npress pauseBtn\nwait 0.5\n"},
    {"game_over_over_full_board", EIGHT_SQUARES "clock 2026-03-05 15:20:00\nplace 0 6 6\nwait 0.5\n"},
};

void BM_DrawScreen540x960(benchmark::State& state) {
    const Screen& screen = kScreens[state.range(0)];
    state.SetLabel(screen.name);
    runner::GameSession::Options options;
    options.java = false;
    runner::GameSession session(options);
    session.makeFrame(540, 960);
    std::ostringstream out, err;
    std::istringstream script(screen.script);
    if (runner::ScriptRunner(session, out, err).run(script) != 0) {
        state.SkipWithError(err.str().c_str());
        return;
    }
    engine::SoftwareRenderer renderer(540, 960);
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(&renderer);
    for (auto _ : state) director->drawScene();
    director->setRenderer(nullptr);
}
BENCHMARK(BM_DrawScreen540x960)
    ->DenseRange(0, static_cast<int>(std::size(kScreens)) - 1)
    ->ArgName("screen")
    ->Unit(benchmark::kMillisecond);

// The runner's description of the named nodes (`state`'s "nodes") over a tree of that many named
// nodes, against the dump alone in the same run: the same walk and the same description of every
// node into a list, with no names to keep apart. vs_dump stays near 1 whatever the count when the
// report grows linearly with the nodes.
void BM_StateOfNamedNodes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::RefPtr<engine::Node> root{engine::Node::create()};
    for (int i = 0; i < count; ++i) {
        engine::Node* child = engine::Node::create();
        child->setName("node" + std::to_string(i));
        root->addChild(child);
    }
    const auto timeBest = [](auto work) {
        double best = 1e18;
        for (int run = 0; run < 5; ++run) {
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(work());
            best = std::min(best, secondsSince(start));
        }
        return best;
    };
    std::size_t described = 0;
    for (auto _ : state) {
        const nlohmann::ordered_json nodes = runner::SceneInspector(root.get()).describeNamedNodes();
        described = nodes.size();
        benchmark::DoNotOptimize(described);
    }
    if (described != static_cast<std::size_t>(count)) {
        state.SkipWithError("the report does not name every node once");
        return;
    }
    const double report = timeBest([&] { return runner::SceneInspector(root.get()).describeNamedNodes().size(); });
    const double dump = timeBest([&] {
        const runner::SceneInspector inspector(root.get());
        nlohmann::ordered_json all = nlohmann::ordered_json::array();
        for (const runner::SceneInspector::Entry& e : inspector.entries()) {
            if (!e.node->getName().empty()) all.push_back(runner::SceneInspector::describe(e.node, e.visible));
        }
        return all.size();
    });
    state.counters["report_ms"] = report * 1e3;
    state.counters["dump_ms"] = dump * 1e3;
    state.counters["vs_dump"] = report / dump;
}
BENCHMARK(BM_StateOfNamedNodes)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("nodes")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
