// Reading and writing window.conf, and whether a kept place can still be reached.
#include "engine/host/WindowState.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A window smaller or larger than this was never a real one: the file was edited or damaged.
constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 16384;
constexpr int kLargestPlace = 1 << 20;
// A file bigger than this is no window.conf.
constexpr std::size_t kLargestFile = 4096;
// How much of the window's top must be on a screen: room to grab it by its title bar.
constexpr int kReachableWidth = 64;
constexpr int kReachableHeight = 24;

// The file's text; false when it is missing or is not a small regular file. Never waits on a
// FIFO and never follows a link.
bool readSmallFile(const std::string& path, std::string& out, bool& missing) {
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        if (!missing) log("window: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kLargestFile) {
        log("window: %s is not a small regular file; the window opens afresh", path.c_str());
        ::close(fd);
        return false;
    }
    char buffer[kLargestFile];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (got < 0) return false;
    out.assign(buffer, static_cast<std::size_t>(got));
    return true;
}

bool readNumber(const std::string& text, int low, int high, int& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

bool makeFolders(const std::string& folder) {
    for (std::size_t i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || (folder[i] == '/' && i > 0)) {
            if (::mkdir(folder.substr(0, i).c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

}  // namespace

std::string WindowStateFile::defaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/blockpuzzle/window.conf";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/blockpuzzle/window.conf";
    return "";
}

std::optional<WindowState> WindowStateFile::load() const {
    std::string text;
    bool missing = false;
    if (path_.empty() || !readSmallFile(path_, text, missing)) return std::nullopt;
    WindowState state;
    int fields = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        int number = 0;
        bool good = false;
        if (key == "x" || key == "y") {
            good = readNumber(value, -kLargestPlace, kLargestPlace, number);
            (key == "x" ? state.x : state.y) = number;
        } else if (key == "width" || key == "height") {
            good = readNumber(value, kSmallestSide, kLargestSide, number);
            (key == "width" ? state.width : state.height) = number;
        } else if (key == "fullscreen") {
            good = readNumber(value, 0, 1, number);
            state.fullscreen = number == 1;
        } else {
            continue;  // a key of a later version
        }
        if (!good) {
            log("window: %s has %s=%s, which no window had; the window opens afresh", path_.c_str(), key.c_str(),
                value.c_str());
            return std::nullopt;
        }
        ++fields;
    }
    if (fields != 5) {
        log("window: %s lacks some of x, y, width, height and fullscreen; the window opens afresh", path_.c_str());
        return std::nullopt;
    }
    return state;
}

bool WindowStateFile::save(const WindowState& state) const {
    if (path_.empty()) return false;
    const std::size_t slash = path_.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path_.substr(0, slash))) {
        log("window: cannot make the folder of %s: %s", path_.c_str(), std::strerror(errno));
        return false;
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "# The game window's place and size in points, and whether it was full screen.\n"
                  "x=%d\ny=%d\nwidth=%d\nheight=%d\nfullscreen=%d\n",
                  state.x, state.y, state.width, state.height, state.fullscreen ? 1 : 0);
    // Plain text a player may read or edit, replaced whole by a rename: a crash leaves the old
    // file or the new one, and losing it would only cost the window's place.
    const std::string fresh = path_ + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("window: cannot write %s: %s", fresh.c_str(), std::strerror(errno));
        return false;
    }
    const std::size_t length = std::strlen(text);
    const bool written = ::write(fd, text, length) == static_cast<ssize_t>(length);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(fresh.c_str(), path_.c_str()) != 0) {
        log("window: cannot write %s: %s", path_.c_str(), std::strerror(errno));
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

bool isReachableOnScreens(const WindowState& state, const std::vector<ScreenArea>& screens) {
    for (const ScreenArea& screen : screens) {
        const int left = std::max(state.x, screen.x);
        const int right = std::min(state.x + state.width, screen.x + screen.width);
        const int top = std::max(state.y, screen.y);
        const int bottom = std::min(state.y + kReachableHeight, screen.y + screen.height);
        if (right - left >= std::min(kReachableWidth, state.width) && bottom - top >= kReachableHeight) return true;
    }
    return false;
}

WindowStateKeeper::WindowStateKeeper(std::string path) : file_(std::move(path)) {
    if (!file_.path().empty()) kept_ = file_.load();
}

WindowOpening WindowStateKeeper::opening(const Size& frame, const WindowSize& asked, bool askedFullscreen,
                                         const std::vector<ScreenArea>& screens) const {
    WindowOpening opening;
    const WindowSize firstScreen = screens.empty() ? WindowSize{} : WindowSize{screens[0].width, screens[0].height};
    WindowSize wanted = asked;
    if ((wanted.w <= 0 || wanted.h <= 0) && kept_) {
        // A kept size bigger than every screen now (the big screen it was on has gone) is not.
        for (const ScreenArea& screen : screens) {
            if (kept_->width <= screen.width && kept_->height <= screen.height) wanted = {kept_->width, kept_->height};
        }
    }
    opening.size = initialWindowSize(frame, wanted, firstScreen);
    if (kept_) {
        WindowState there = *kept_;
        there.width = opening.size.w;
        there.height = opening.size.h;
        if (isReachableOnScreens(there, screens)) {
            opening.placed = true;
            opening.x = kept_->x;
            opening.y = kept_->y;
        }
    }
    opening.fullscreen = askedFullscreen || (kept_ && kept_->fullscreen);
    return opening;
}

void WindowStateKeeper::follow(const WindowState& now, bool plainWindow) {
    if (file_.path().empty()) return;
    if (plainWindow) {
        last_ = now;
    } else if (last_) {
        last_->fullscreen = now.fullscreen;
    } else {
        // Full screen from the start: it comes back to the kept place and size, if any.
        last_ = kept_.value_or(now);
        last_->fullscreen = now.fullscreen;
    }
}

void WindowStateKeeper::save() const {
    if (last_ && !file_.path().empty()) file_.save(*last_);
}

}  // namespace engine
