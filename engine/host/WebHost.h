// Runs an Application in a browser page (the WebAssembly build): the engine's frame loop driven
// by the browser's animation frames, an SDL window on the page's canvas that fills the browser
// window (drawn at the screen's density, the design area fitted with its shape kept and the
// rest letterboxed, as in the desktop window), full screen by F11 or Alt+Enter (or the page's
// own button), the mouse and touches as one touch, the desktop window's key table, the page
// hidden and shown again as the app going to the background and returning, and the data folder
// kept in the browser's IndexedDB: loaded before the application launches and saved again after
// every write into it. The page's sound starts with the player's first click or key.
#pragma once

#include <memory>
#include <string>

#include "engine/host/KeyboardCursor.h"

namespace engine {

class WebHost {
public:
    struct Options {
        std::string resourceRoot;  // the resource tree inside the page's file system
        // The folder kept in IndexedDB; the writable folder lies inside it.
        std::string dataFolder = "/data";
        // The device frame in pixels (picks the layout class); 0: the page's shape decides.
        float frameWidth = 0;
        float frameHeight = 0;
        // The board on the screen, for keyboard play; null: no keyboard play.
        std::shared_ptr<KeyboardPlayBoard> keyboardBoard;
    };
    // Starts the run and returns at once: the data folder loads, then the application launches
    // and the browser calls the frame loop until the app ends (the page then says so). One run
    // per page; a second call does nothing.
    static void start(Options options);
    // A design-space point of the running game where it shows on the page, in CSS pixels from
    // the page's top left (the inverse of the touch mapping); the point itself while no game runs.
    static Vec2 designToPage(const Vec2& design);
    // Draws the running scene whole and shows it `count` times, each frame waited for (one pixel
    // read back), and answers the mean time of one in milliseconds; 0 while no game runs. For the
    // page's benchmark: the same measure as the desktop window's benchmark.
    static double timeWholeFrames(int count);
};

}  // namespace engine
