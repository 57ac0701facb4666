// The decoding workers: a few threads over one queue of jobs, never stopped (a job still running
// at exit is cut short with the process; nothing waits for it).
#include "engine/render/image/DecodeQueue.h"

#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// A page has one thread: the jobs run on the browser's event loop, in turns of their own between
// frames. A turn starts no further job once it has taken a few milliseconds: the rest wait for the
// next animation frame and run in the turn after it, once that frame is shown. Small pictures
// still decode many to a turn, and no frame waits for two big ones (a background takes 20 to
// 30 ms).
class MainThreadTurns {
public:
    MainThreadTurns() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
    void post(DecodeQueue::Job job) {
        jobs_.push_back(std::move(job));
        if (turnAsked_) return;
        turnAsked_ = true;
        emscripten_async_call(&runTurn, this, 0);
    }

private:
    static constexpr double kTurnMilliseconds = 4;

    static void runTurn(void* self) {
        auto* turns = static_cast<MainThreadTurns*>(self);
        const double started = emscripten_get_now();
        do {
            DecodeQueue::Job job = std::move(turns->jobs_.front());
            turns->jobs_.pop_front();
            job();
        } while (!turns->jobs_.empty() && emscripten_get_now() - started < kTurnMilliseconds);
        if (turns->jobs_.empty()) {
            turns->turnAsked_ = false;
            return;
        }
        // A negative wait is the browser's next animation frame.
        emscripten_async_call(&afterFrame, self, -1);
    }
    static void afterFrame(void* self) { emscripten_async_call(&runTurn, self, 0); }

    std::deque<DecodeQueue::Job> jobs_;
    bool turnAsked_ = false;
};

MainThreadTurns& workers() {
    static auto* all = new MainThreadTurns();
    return *all;
}
#else
// A few: the card's software driver has its own threads, and a screen has a handful of big
// pictures at most.
constexpr unsigned kMostWorkers = 3;

class Workers {
public:
    Workers() {
        // The image library loads its decoders on first use, which is not safe from several
        // threads at once: loaded here, before any worker runs.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        const unsigned count = std::clamp(std::thread::hardware_concurrency() / 4, 1u, kMostWorkers);
        for (unsigned i = 0; i < count; ++i) std::thread([this] { work(); }).detach();
    }

    void post(DecodeQueue::Job job) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void work() {
        for (;;) {
            DecodeQueue::Job job;
            {
                std::unique_lock<std::mutex> hold(lock_);
                wake_.wait(hold, [this] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<DecodeQueue::Job> jobs_;
};

// Never destroyed: the workers may still wait on it while the process exits.
Workers& workers() {
    static auto* all = new Workers();
    return *all;
}
#endif

DecodeQueue::Runner& testRunner() {
    static DecodeQueue::Runner runner;
    return runner;
}

}  // namespace

void DecodeQueue::post(Job job) {
    if (testRunner()) {
        testRunner()(std::move(job));
        return;
    }
    workers().post(std::move(job));
}

void DecodeQueue::setRunner(Runner runner) { testRunner() = std::move(runner); }

}  // namespace engine
