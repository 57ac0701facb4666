// Runs picture decoding off the main thread: a renderer that finds a new screen's pictures still
// as file bytes starts them all at once, and draws the screen when they are done instead of
// decoding them one after another inside one frame. The jobs run on a few worker threads,
// started on first use; a test puts its own runner in their place to decide when jobs finish.
#pragma once

#include <functional>

namespace engine {

class DecodeQueue {
public:
    using Job = std::function<void()>;
    // Takes a job and runs it some time later, on any thread.
    using Runner = std::function<void(Job)>;

    // Runs the job on a worker thread (or hands it to the runner set for tests).
    static void post(Job job);
    // Null puts the worker threads back.
    static void setRunner(Runner runner);
};

}  // namespace engine
