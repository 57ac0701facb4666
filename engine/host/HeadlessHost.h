// Runs an Application with no window: a virtual clock stepped frame by frame at the
// animation interval, touches in design coordinates and keys injected from code, the app
// sent to the background and back, and the debug log, system log and audio calls captured.
// It can draw the running scene into an off-screen surface and save it as a PNG.
// One host at a time; its destructor tears the engine down for the next one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/host/EngineSession.h"
#include "engine/runtime/Event.h"

namespace engine {

class Application;
class RecordingAudioBackend;
class Renderer;

class HeadlessHost {
public:
    struct Options {
        std::string resourceRoot;        // the build's resource tree; empty: the built-in default
        std::string writablePath;        // empty: a fresh temporary folder, removed at the end
        double clockStart = 1767225600;  // 2026-01-01 00:00:00 UTC
        std::uint64_t randomSeed = 1;    // both the game's and the effects' random streams
        bool drawing = false;            // draw every frame (screenshots work either way)
        bool echoLog = false;            // also copy log lines to standard error
    };

    explicit HeadlessHost(Options options);
    HeadlessHost();
    ~HeadlessHost();

    // Makes the view with this frame size before launch (otherwise the application makes one).
    void makeGLView(float width, float height);
    // Asks the application for its context attributes, then reports the end of launching.
    bool launch();

    // One frame at the animation interval (virtual time and the wall clock advance).
    void step();
    // Whole frames covering `seconds` (at least one when seconds > 0).
    void advance(double seconds);
    double getVirtualTime() const { return virtualTime_; }

    // One touch in design coordinates, origin bottom left; one frame passes after each.
    void touchDown(const Vec2& p);
    void touchMove(const Vec2& p);
    void touchUp(const Vec2& p);
    void tap(const Vec2& p);
    // The system takes the touch away (the listeners' cancel path); one frame passes.
    void touchCancel(const Vec2& p);
    // A new frame size for the view, as a window resized or a phone turned would give; the
    // design resolution policy applies again. False without a view.
    bool resize(float width, float height);
    // Key press and release, one frame after each.
    void key(KeyCode code);
    void keyPress(KeyCode code);
    void keyRelease(KeyCode code);

    void enterBackground();
    void enterForeground();

    // Lines since the last take; a take hands them over and keeps nothing.
    std::vector<std::string> takeLog();
    std::vector<std::string> takeSystemLog();  // "tag: line"
    std::vector<std::string> takeAudio();
    // The audio record the host installed, or null once something installed another backend.
    RecordingAudioBackend* audioRecord() const;
    // Off: debug-log lines are no longer kept for a take (those kept so far go too), for runs
    // that never take them and would otherwise grow by every line. Echoing goes on.
    void setKeepingLog(bool keep);

    // Draws the running scene off screen at the view's frame size and writes a PNG.
    bool saveScreenshot(const std::string& path);

    const std::string& getWritablePath() const { return writable_; }
    static std::string defaultResourceRoot();

private:
    Options options_;
    std::string writable_;
    bool ownsWritable_ = false;
    double virtualTime_ = 0;
    std::vector<std::string> log_, systemLog_;
    bool keepingLog_ = true;
    std::unique_ptr<Renderer> renderer_;
    std::optional<EngineSession> engine_;  // made last, ended first
};

}  // namespace engine
