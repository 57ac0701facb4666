// Runs an Application in an SDL window that is the GL view: title and frame size from the
// view (the application makes one of 540 x 960 when the host has not), the design resolution
// scaled to the window with the fixed-width policy, frame pacing at the animation interval,
// the mouse as one touch, keys as key codes (Escape and Backspace are the back key), the
// window minimised or hidden as the app going to the background, restored as returning;
// closing the window ends the app.
#pragma once

#include <string>

namespace engine {

class DesktopHost {
public:
    struct Options {
        std::string resourceRoot;  // empty: the built-in default
        float frameWidth = 0;      // 0: the application decides
        float frameHeight = 0;
        std::string screenshotPath;  // when set: save a PNG after screenshotAfterSeconds and quit
        double screenshotAfterSeconds = 2;
    };
    explicit DesktopHost(Options options);
    ~DesktopHost();
    // Launches the application and runs until the window closes or the app ends. Answers the
    // process exit status.
    int run();
    // Asks a running host to end as if its window were closed. Safe from any thread (the Java
    // side's shutdown hook calls it when the process is asked to terminate); does nothing when
    // no host runs.
    static void requestQuit();

private:
    Options options_;
};

}  // namespace engine
