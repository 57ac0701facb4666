// The headless host: virtual time, injected input, captured logs and audio, off-screen pictures;
// the engine itself runs in the host's EngineSession.
#include "engine/host/HeadlessHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceRoot.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"

namespace engine {
namespace {

// The process's time zone before the host switched it to UTC, put back when the host goes.
std::optional<std::string>& savedTimeZone() {
    static std::optional<std::string> tz;
    return tz;
}

struct SavedSinks {
    DebugLogSink debug;
    SystemLogSink system;
};

// One slot for the whole process, filled by the constructor and emptied by the destructor: hosts
// may follow one another but must not overlap.
SavedSinks& savedSinks() {
    static SavedSinks sinks;
    return sinks;
}

}  // namespace

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(Options options) : options_(std::move(options)) {
    savedSinks() = SavedSinks{getDebugLogSink(), getSystemLogSink()};
    const bool echo = options_.echoLog;
    // Both sinks capture this, so the host has to stay at one address and put the old sinks back
    // before its log members go.
    setDebugLogSink([this, echo](const std::string& line) {
        if (keepingLog_) log_.push_back(line);
        if (echo) std::fprintf(stderr, "%s\n", line.c_str());
    });
    setSystemLogSink([this, echo](const std::string& tag, const std::string& line) {
        systemLog_.push_back(tag + ": " + line);
        if (echo) std::fprintf(stderr, "%s: %s\n", tag.c_str(), line.c_str());
    });

    // Local time is UTC, so that a test can place a moment of the day on the virtual clock.
    const char* tz = std::getenv("TZ");
    // An unset TZ is kept apart from an empty one, because the destructor restores the first by
    // removing the variable.
    savedTimeZone() = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed variable here; the destructor calls it again after
    // restoring TZ for the same reason.
    tzset();
    WallClock::setVirtual(options_.clockStart);
    Random::seed(options_.randomSeed);
    Random::seedEffects(options_.randomSeed);

    FileUtils& files = FileUtils::getInstance();
    if (options_.writablePath.empty()) {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/blockpuzzle-host-XXXXXX";
        if (mkdtemp(pattern)) {
            writable_ = pattern;
            // Marks the folder as the host's own to delete; one passed in through the options is
            // left in place.
            ownsWritable_ = true;
        } else {
            log("HeadlessHost: cannot make a temporary writable folder");
        }
    } else {
        writable_ = options_.writablePath;
    }
    files.setWritablePath(writable_);
    // Read back so that the host uses the path in the form FileUtils holds it.
    writable_ = files.getWritablePath();
    // The session starts last, with the log sinks, virtual clock, random seeds and writable folder
    // already in place for whatever its services do.
    engine_.emplace(
        EngineSession::Options{options_.resourceRoot.empty() ? defaultResourceRoot() : options_.resourceRoot,
                               std::make_unique<RecordingAudioBackend>()});
}

HeadlessHost::~HeadlessHost() {
    // The engine ends while the log is still captured, the clock virtual and the folder there.
    engine_.reset();
    // Goes after the session, whose teardown makes textures drop their uploads.
    renderer_.reset();
    WallClock::useRealTime();

    if (savedTimeZone()) {
        setenv("TZ", savedTimeZone()->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    if (ownsWritable_) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(writable_, ignored);
    }
    setDebugLogSink(savedSinks().debug);
    setSystemLogSink(savedSinks().system);
    savedSinks() = SavedSinks{};
}

std::string HeadlessHost::defaultResourceRoot() { return engine::defaultResourceRoot(); }

void HeadlessHost::makeGLView(float width, float height) {
    Director::getInstance()->setOpenGLView(GLView::createWithRect("headless", Rect(0, 0, width, height)));
}

// Answers false both when no application exists and when the application itself reports a failed
// launch.
bool HeadlessHost::launch() {
    Application* app = Application::getInstance();
    if (!app) {
        log("HeadlessHost: no application to launch");
        return false;
    }
    app->initGLContextAttrs();
    return app->applicationDidFinishLaunching();
}

void HeadlessHost::step() {
    Director* director = Director::getInstance();
    const double interval = director->getAnimationInterval();
    // The renderer is made on the first step that finds a view, since its size comes from the
    // frame; after a resize the same test makes the next one.
    if (options_.drawing && !renderer_) {
        if (GLView* view = director->getOpenGLView()) {
            const Size frame = view->getFrameSize();
            renderer_ = Renderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
            director->setRenderer(renderer_.get());
        }
    }
    // Both clocks move before the main loop runs, so the frame already sees the time at its end.
    virtualTime_ += interval;
    WallClock::advance(interval);
    director->mainLoop(static_cast<float>(interval));
}

void HeadlessHost::advance(double seconds) {
    if (seconds <= 0) return;
    const double interval = Director::getInstance()->getAnimationInterval();
    // Whole frames; a hair of slack so that 0.2 s at 1/40 s is 8 frames and not 9.
    const long count = std::max(1L, static_cast<long>(std::ceil(seconds / interval - 1e-6)));
    for (long i = 0; i < count; ++i) step();
}

// The touch waits in the director's queue until the step runs a frame, so each touch call also
// moves virtual time on by one interval.
void HeadlessHost::touchDown(const Vec2& p) {
    engine_->queueTouch(EngineSession::TouchPhase::Began, p);
    step();
}

void HeadlessHost::touchMove(const Vec2& p) {
    engine_->queueTouch(EngineSession::TouchPhase::Moved, p);
    step();
}

void HeadlessHost::touchUp(const Vec2& p) {
    engine_->queueTouch(EngineSession::TouchPhase::Ended, p);
    step();
}

void HeadlessHost::touchCancel(const Vec2& p) {
    engine_->queueTouch(EngineSession::TouchPhase::Cancelled, p);
    step();
}

bool HeadlessHost::resize(float width, float height) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        log("HeadlessHost: no view to resize");
        return false;
    }
    view->setFrameSize(width, height);
    // Drawing goes on at the new pixel size.
    if (renderer_) {
        // The director holds a plain pointer, so it is cleared before the renderer it points to is
        // destroyed.
        Director::getInstance()->setRenderer(nullptr);
        renderer_.reset();
    }
    return true;
}

// Takes two frames, one for the press and one for the release, so the game gets an update between
// them.
void HeadlessHost::tap(const Vec2& p) {
    touchDown(p);
    touchUp(p);
}

void HeadlessHost::key(KeyCode code) {
    keyPress(code);
    keyRelease(code);
}

void HeadlessHost::keyPress(KeyCode code) {
    engine_->queueKey(code, true);
    step();
}

void HeadlessHost::keyRelease(KeyCode code) {
    engine_->queueKey(code, false);
    step();
}

// Calls the application directly and runs no step, so virtual time stands still; frames go on only
// when the caller steps again.
void HeadlessHost::enterBackground() {
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void HeadlessHost::enterForeground() {
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

// The exchange leaves an empty log behind, so a line is handed out once and the next call gives
// only what came since.
std::vector<std::string> HeadlessHost::takeLog() { return std::exchange(log_, {}); }

std::vector<std::string> HeadlessHost::takeSystemLog() { return std::exchange(systemLog_, {}); }

void HeadlessHost::setKeepingLog(bool keep) {
    // Turning this off also drops the lines kept so far. The system log and the echo to stderr are
    // not affected.
    keepingLog_ = keep;
    if (!keep) log_ = {};
}

// Null when the current backend is of another type; takeAudio then answers an empty list.
RecordingAudioBackend* HeadlessHost::audioRecord() const {
    return dynamic_cast<RecordingAudioBackend*>(AudioEngine::getInstance().getBackend());
}

std::vector<std::string> HeadlessHost::takeAudio() {
    RecordingAudioBackend* record = audioRecord();
    return record ? record->takeCalls() : std::vector<std::string>{};
}

bool HeadlessHost::saveScreenshot(const std::string& path) {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        log("HeadlessHost: no view to take a screenshot of");
        return false;
    }
    const Size frame = view->getFrameSize();
    // A renderer of its own lets a picture be taken even when the drawing option is off and steps
    // have made none.
    std::unique_ptr<Renderer> offscreen =
        Renderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
    if (!offscreen) return false;
    Renderer* previous = director->getRenderer();
    director->setRenderer(offscreen.get());
    // Draws the scene without running the main loop, so the host's clocks do not move for a
    // screenshot.
    director->drawScene();
    // The earlier renderer, possibly null, goes back before the off-screen one is destroyed on
    // return, or the director would keep a dangling pointer.
    director->setRenderer(previous);
    return offscreen->savePng(path);
}

}  // namespace engine
