// One run of the real game on the headless host: the application started through the library's
// entry point, the store's folder, the Java side (embedded JVM or none, with faults on demand),
// relaunches on the same folder, real touches that pick up and drop tray pieces, and the
// timeline of what happened.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/host/HeadlessHost.h"
#include "tools/runner/Timeline.h"

class GameApplication;
class GameViewScene;

namespace engine {
class Node;
}

namespace runner {

class GameSession {
public:
    struct Options {
        // Start the embedded JVM with the built Java side; false: the game reaches no Java side.
        bool java = true;
        // The writable folder; empty: a fresh temporary folder (in memory, /dev/shm, when the
        // machine has one), removed when the session ends.
        std::string dataFolder;
        double clockStart = 1767225600;  // 2026-01-01 00:00:00 UTC
        std::uint64_t seed = 1;
        bool drawing = false;
        bool echoLog = false;
        // The resource tree to run on (a copy of the build's, say); empty: the build's own.
        std::string resources;
        // A file that gets every timeline entry as it happens, one line each; empty: none.
        std::string timelineFile;
    };

    explicit GameSession(Options options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // ---- before launch ------------------------------------------------------------------------
    void makeFrame(float width, float height);
    // ---- the application -------------------------------------------------------------------------
    // The end of launching. After the application has ended, the next launch is a relaunch: a
    // new host and application on the same writable folder (the store's file persists).
    void launch();
    bool launched() const { return launched_; }
    bool ended() const;

    engine::HeadlessHost& host() { return *host_; }
    const std::string& dataFolder() const { return folder_; }

    // The play layer when the running scene shows a game, else null.
    GameViewScene* playLayer() const;
    // The main menu's layer when the running scene shows it, else null.
    engine::Node* menuLayer() const;
    engine::Node* runningScene() const;

    // From now on, across relaunches, keeps neither log lines nor Java calls, and unless a
    // timeline file or the echo wants them makes no log or audio lines at all: for runs that
    // print no `state`, which would otherwise hold every line of every game.
    void keepNoRecords();

    // ---- the Java side -------------------------------------------------------------------------
    bool javaRunning() const { return javaRunning_; }
    // What the Java side reports as the device language from now on (no effect without a JVM).
    void setLanguage(int code);
    // The calls the Java side received since the last take, as "command 4113", "event Resume",
    // "share /path/screenshot.png", "language", "text 14", "activity".
    std::vector<std::string> takeJavaCalls();
    // What a call the Java side recorded means: "onJniCall 4113" -> "command 4113", ...
    static std::string describeJavaCall(const std::string& call);
    // Makes a method of the Java side misbehave from now on ("throw", "null", "missing", "ok");
    // false without a Java side or for a fault it cannot give.
    bool setJavaFault(const std::string& method, const std::string& fault);

    // ---- the timeline ------------------------------------------------------------------------
    // Off by default (bot and monkey runs keep nothing); a script run keeps it between reports.
    Timeline& timeline() { return timeline_; }

    // The store's file in the writable folder as it is on disk now.
    std::string storeFilePath() const;

    // ---- touches ---------------------------------------------------------------------------------
    // Taps the centre of the node of that name drawn on top among the visible ones (failing that,
    // of the visible control whose layout callback name it is); false when there is none.
    bool press(const std::string& name);
    // The point `press` taps, for a caller that sends the touch down and up itself.
    bool pressPoint(const std::string& name, engine::Vec2& at) const;
    // Drags the tray piece in `slot` with three touches (down on the piece, move, up) so that its
    // anchor maps to board cell (row, col). False (nothing touched) when the play screen or the
    // piece is missing.
    bool place(int slot, int row, int col);
    // The touch points `place` uses: where the piece is touched and where the finger lets go.
    bool placeTouches(int slot, int row, int col, engine::Vec2& down, engine::Vec2& up) const;

    // Seconds of virtual time since the session began (across relaunches).
    double virtualTime() const;

private:
    void makeHost();
    void destroyHost();
    void observeForTimeline();
    void makeOnlyWatchedRecords();

    Options options_;
    std::string folder_;
    bool ownsFolder_ = false;
    bool javaRunning_ = false;
    bool launched_ = false;
    bool keepingRecords_ = true;
    float frameWidth_ = 0, frameHeight_ = 0;
    double earlierTime_ = 0;  // virtual time of the hosts before a relaunch
    std::unique_ptr<engine::HeadlessHost> host_;
    // The application the library's entry point made for this host.
    GameApplication* app_ = nullptr;
    std::ofstream timelineFile_;
    Timeline timeline_;
    // The host's own log sinks, which the timeline's sinks pass every line on to. Kept here so
    // that those sinks hold only `this`: the engine copies its sink for every line it logs.
    engine::DebugLogSink hostLogSink_;
    engine::SystemLogSink hostSystemLogSink_;
};

}  // namespace runner
