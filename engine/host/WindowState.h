// The desktop window's size, place and full-screen state kept from one run to the next in a small
// text file (window.conf in the user's configuration folder), and the check that a kept place is
// still on a screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/host/WindowPlacement.h"

namespace engine {

struct WindowState {
    // The window's place and size in points while it is not full screen (a full-screen window
    // keeps the size it comes back to).
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class WindowStateFile {
public:
    explicit WindowStateFile(std::string path) : path_(std::move(path)) {}

    // $XDG_CONFIG_HOME/blockpuzzle/window.conf, else ~/.config/blockpuzzle/window.conf; empty
    // when there is no home to keep it in.
    static std::string defaultPath();

    // The kept state; none when the file is missing, unreadable or holds no sane size (a line
    // of its own says why, except for a missing file: the first run has none).
    std::optional<WindowState> load() const;
    // Writes the state whole (a new file renamed over the old one, so a crash leaves one or the
    // other); false, with a log line, when it cannot.
    bool save(const WindowState& state) const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Where and how the window opens.
struct WindowOpening {
    bool placed = false;  // false: centred on the first screen
    int x = 0;
    int y = 0;
    WindowSize size;
    bool fullscreen = false;
};

// Keeps the window's state in one run for the next: read at the start, followed while the window
// is shown, written when it closes. With no file (an empty path: tests, scripted runs) it
// restores and keeps nothing.
class WindowStateKeeper {
public:
    explicit WindowStateKeeper(std::string path);

    // The opening: the size asked for, else the kept one when it fits a screen, else the frame's
    // fitted to the first screen (`screens` is every screen's usable area, the first screen
    // first); the kept place when the window is reachable there; full screen when asked or when
    // the window was full screen last.
    WindowOpening opening(const Size& frame, const WindowSize& asked, bool askedFullscreen,
                          const std::vector<ScreenArea>& screens) const;
    // The window as it is now; its place and size count while it is a plain window (not full
    // screen, maximised or minimised), so that a full-screen window comes back to that size.
    void follow(const WindowState& now, bool plainWindow);
    // Writes what was followed (nothing when nothing was or there is no file).
    void save() const;

private:
    WindowStateFile file_;
    std::optional<WindowState> kept_;
    std::optional<WindowState> last_;
};

// True when enough of the window's top (where its title bar is) lies on one of the screens for a
// player to reach it and drag it back: a window kept on a screen that has since gone is not put
// there again.
bool isReachableOnScreens(const WindowState& state, const std::vector<ScreenArea>& screens);

}  // namespace engine
