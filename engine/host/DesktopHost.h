// Runs an Application in an SDL window of any size. The view's frame (the device the game lays
// itself out for: phone or tablet) is fixed at launch; the window only shows it: resizable,
// full screen (F11, Alt+Enter), drawn at the screen's density, the design area fitted with its
// shape kept and the rest letterboxed, touches mapped back through the same fit. The window
// opens at the size asked for, else at the frame's size scaled down to fit the screen. Drawn on
// the graphics card when there is an accelerated renderer (else our rasteriser), and only when
// the picture changed. The mouse is one touch; the game gets only the keys a phone has (Escape
// and Backspace are back, the Menu key is menu); keyboard play (1/2/3 or Tab, arrows, Enter or
// Space, Escape) is the host's own and makes the touches a mouse would. Minimised or hidden is
// the app in the background (a touch in progress ends first, and the sound device pauses);
// closing the window may ask the application first.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/host/KeyboardCursor.h"

namespace engine {

class DesktopHost {
public:
    struct Options {
        std::string resourceRoot;  // empty: the built-in default
        // The device frame in pixels (picks the layout class); 0: the application decides.
        float frameWidth = 0;
        float frameHeight = 0;
        // The window's first size in points; 0: the frame's size, fitted to the screen.
        int windowWidth = 0;
        int windowHeight = 0;
        bool fullscreen = false;
        // Where the window's size, place and full-screen state are kept from one run to the
        // next (window.conf); empty: the window opens afresh and keeps nothing.
        std::string windowStateFile;
        // Our software rasteriser even when the graphics card could draw.
        bool softwareDrawing = false;
        std::string title;           // empty: the view's name
        std::string iconFile;        // a picture found through the search order; empty: none
        std::string screenshotPath;  // when set: save a PNG after screenshotAfterSeconds and quit
        double screenshotAfterSeconds = 2;
        // The board on the screen, for keyboard play; null: no keyboard play.
        std::shared_ptr<KeyboardPlayBoard> keyboardBoard;
        // Asked when the window is closed: true when the application asks the player first (and
        // ends itself if the answer is yes); false or empty closes at once.
        std::function<bool()> askBeforeClosing;
        // Called once every turn of the loop, after the window's events and before the frame, in
        // the background too: window tests play the window through it, one step a turn.
        std::function<void()> eachTurn;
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
    // Shows a short notice along the bottom of the running window for a few seconds (the Java
    // side says where a shared picture went). Safe from any thread; kept for the next host when
    // none runs.
    static void showNotice(const std::string& text, double seconds);

private:
    Options options_;
};

}  // namespace engine
