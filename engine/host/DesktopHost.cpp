// The desktop host: an SDL window of any size showing the view's frame, the main loop paced at
// the animation interval (drawing only what changed), the mouse and keyboard play as one touch,
// the phone's keys, minimise and restore as background and foreground.
#include "engine/host/DesktopHost.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/host/EngineSession.h"
#include "engine/host/HostOverlay.h"
#include "engine/host/SingleTouch.h"
#include "engine/host/WindowKeyboard.h"
#include "engine/host/WindowManagerCheck.h"
#include "engine/host/WindowPlacement.h"
#include "engine/host/WindowState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceRoot.h"
#include "engine/render/Renderer.h"
#include "engine/render/image/PngFile.h"
#include "engine/render/image/Texture.h"
#include "engine/render/image/TextureCache.h"
#include "engine/render/text/FontCache.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr float kDefaultFrameWidth = 540;
constexpr float kDefaultFrameHeight = 960;
// A frame after a long stall (a dragged window, a debugger) must not jump animations ahead.
constexpr double kLongestFrame = 0.25;
// In the background the loop only waits for events (and delivers what arrives).
constexpr double kBackgroundWait = 0.1;
constexpr double kHintSeconds = 6;

// Notices waiting for the loop, from whatever thread said them.
std::mutex gNoticeLock;
struct Notice {
    std::string text;
    double seconds;
};
std::vector<Notice> gNotices;

std::vector<Notice> takeNotices() {
    std::lock_guard<std::mutex> hold(gNoticeLock);
    std::vector<Notice> out;
    out.swap(gNotices);
    return out;
}

// Seconds on the steady clock.
double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The window's process holds what it draws with: pictures decoded for an upload and given back
// right after, a software graphics card's pages and buffers. Blocks of 128 KB and more are
// mapped on their own, so that one given back goes back to the system at once (glibc would
// otherwise raise that size after the first big block is freed, and keep later ones in its heap).
// Fixing that size also fixes how much free memory the top of a heap keeps before it is handed
// back: at glibc's 128 KB a frame's own comings and goings would hand pages back and fault them
// in again many times a second, so the heaps keep up to 4 MB.
void keepMemoryLean() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
}

// SDL opens an X input method for text input, which the game never reads, and Xlib reads the
// locale's whole table of compose sequences for it, a character at a time through stdio locked
// for a process with threads: 10 to 15 ms of every start on this thread. Unless the user names a
// table of their own, none is read. Before any thread of ours is started (the environment is
// the process's).
void readNoComposeTable() {
    if (std::getenv("XCOMPOSEFILE")) return;
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    log("DesktopHost: X input reads no compose table (the game reads no text; XCOMPOSEFILE names one)");
}

SDL_Surface* iconSurface(const std::string& fileName) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    if (path.empty()) {
        log("DesktopHost: no window icon %s", fileName.c_str());
        return nullptr;
    }
    RefPtr<Texture> picture(Texture::createWithFile(path));
    if (!picture) {
        log("DesktopHost: cannot read the window icon %s", path.c_str());
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, picture->getWidth(), picture->getHeight(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    for (int y = 0; y < picture->getHeight(); ++y) {
        const auto* row = picture->getPixels().data() + static_cast<std::size_t>(y) * picture->getWidth() * 4;
        std::copy(row, row + picture->getWidth() * 4, static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
    }
    return surface;
}

// One run of the window: the SDL window and its renderer, the engine session, the one touch and
// keyboard play, and the loop. Torn down in the right order whatever way the run ends.
class WindowRun {
public:
    explicit WindowRun(const DesktopHost::Options& options)
        : options_(options),
          keeper_(options.windowStateFile),
          touch_([this](EngineSession::TouchPhase phase, const Vec2& p) {
              if (engine_) engine_->queueTouch(phase, p);
          }),
          keyboard_(
              options.keyboardBoard, touch_,
              {[this](KeyCode code, bool pressed) { engine_->queueKey(code, pressed); }, [this] { toggleFullscreen(); },
               [this](const std::string& hint) {
                   overlay_->showHintOnce(director_->getRunningScene(), hint, secondsNow(), kHintSeconds);
               }}) {}
    ~WindowRun();
    // Answers the process exit status.
    int run();

private:
    bool start();
    bool launchApplication();
    void decodeFirstScreenAhead();
    bool openWindow();
    void setWindowIcon();
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleKey(const SDL_KeyboardEvent& key);
    void followWindowState();
    void followWindowGeometry();
    void beginMouseTouch(int x, int y);
    void noticeMissedRelease();
    void goBackground();
    void goForeground();
    void endTouchReleasedOutside();
    void toggleFullscreen();
    void askToClose();
    void drawFrame(double now, bool draws);
    int saveScreenshot(double now);
    void sleepOutFrame(double frameStart);
    Vec2 toDesign(int x, int y) const;

    const DesktopHost::Options& options_;
    WindowStateKeeper keeper_;
    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::optional<EngineSession> engine_;
    std::unique_ptr<HostOverlay> overlay_;
    Director* director_ = nullptr;
    Application* app_ = nullptr;
    GLView* view_ = nullptr;
    Size frame_;
    SingleTouch touch_;
    WindowKeyboard keyboard_;
    bool running_ = true;
    bool background_ = false;
    bool appBackground_ = false;  // the system said so (on platforms that tell apps)
    bool mouseTouching_ = false;
    bool releaseMissed_ = false;  // SDL believes the button is down; it was released while away
    bool iconSet_ = false;
    std::optional<SDL_Rect> windowedPlace_;  // covering the screen without a window manager
    double started_ = 0;
    double last_ = 0;
};

WindowRun::~WindowRun() {
    if (engine_) {
        if (AudioBackend* backend = AudioEngine::getInstance().getBackend()) backend->setOutputPaused(false);
    }
    overlay_.reset();
    // The scene goes first: its textures tell the renderer to drop their uploads.
    engine_.reset();
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

int WindowRun::run() {
    if (!start()) return 1;
    started_ = last_ = secondsNow();
    int status = 0;
    while (running_) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        if (!running_ || director_->hasEnded()) break;
        if (AudioBackend* backend = AudioEngine::getInstance().getBackend()) backend->poll();
        followWindowState();
        if (options_.eachTurn) options_.eachTurn();
        if (!running_ || director_->hasEnded()) break;
        const double now = secondsNow();
        if (!options_.screenshotPath.empty() && now - started_ >= options_.screenshotAfterSeconds) {
            status = saveScreenshot(now);
            break;
        }
        drawFrame(now, true);
        if (director_->hasEnded()) break;
        // The icon is decoded once the first frame is on screen: it is not part of it.
        if (!iconSet_) setWindowIcon();
        sleepOutFrame(now);
    }
    overlay_->detach();
    keeper_.save();
    return status;
}

bool WindowRun::start() {
    keepMemoryLean();
    readNoComposeTable();
    // The font lookup starts while SDL, the game and the window do.
    FontCache::startFontLookupEarly();
    // The Java side that loads the library owns the process's signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing the window is a question for the application, not an SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that brings the window forward is also a touch, as a tap on a phone is.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log("DesktopHost: cannot start SDL: %s", SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    engine_.emplace(EngineSession::Options{
        options_.resourceRoot.empty() ? defaultResourceRoot() : options_.resourceRoot, createMixerAudioBackend()});
    director_ = Director::getInstance();
    if (!launchApplication()) return false;
    decodeFirstScreenAhead();
    if (!openWindow()) return false;
    director_->setRenderer(renderer_.get());
    overlay_ = std::make_unique<HostOverlay>();
    return true;
}

bool WindowRun::launchApplication() {
    if (options_.frameWidth > 0 && options_.frameHeight > 0) {
        director_->setOpenGLView(
            GLView::createWithRect("blockpuzzle", Rect(0, 0, options_.frameWidth, options_.frameHeight)));
    }
    app_ = Application::getInstance();
    if (!app_) {
        log("DesktopHost: no application to run");
        return false;
    }
    app_->initGLContextAttrs();
    if (!app_->applicationDidFinishLaunching()) {
        log("DesktopHost: the application did not finish launching");
        return false;
    }
    view_ = director_->getOpenGLView();
    if (!view_) {
        director_->setOpenGLView(
            GLView::createWithRect("blockpuzzle", Rect(0, 0, kDefaultFrameWidth, kDefaultFrameHeight)));
        view_ = director_->getOpenGLView();
    }
    frame_ = view_->getFrameSize();
    return true;
}

// The first screen's big pictures decode on worker threads while the window and its renderer are
// made (the graphics driver's start keeps this thread for tens of milliseconds); the first frame
// then only sends them to the card.
void WindowRun::decodeFirstScreenAhead() {
    const Scene* scene = director_->getRunningScene();
    if (!scene) return;
    DrawList list;
    scene->visit(list, AffineTransform::IDENTITY);
    for (const Quad& q : list.quads()) {
        if (q.texture && q.color.a != 0 && q.texture->worthDecodingAhead()) q.texture->decodeAhead();
    }
}

bool WindowRun::openWindow() {
    std::vector<ScreenArea> screens;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0) screens.push_back({usable.x, usable.y, usable.w, usable.h});
    }
    const WindowOpening opening =
        keeper_.opening(frame_, WindowSize{options_.windowWidth, options_.windowHeight}, options_.fullscreen, screens);
    const std::string title = options_.title.empty() ? view_->getViewName() : options_.title;
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (opening.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title.c_str(), opening.placed ? opening.x : int(SDL_WINDOWPOS_CENTERED),
                               opening.placed ? opening.y : int(SDL_WINDOWPOS_CENTERED), opening.size.w, opening.size.h,
                               flags);
    if (!window_) {
        log("DesktopHost: cannot open a window: %s", SDL_GetError());
        return false;
    }
    renderer_ =
        Renderer::createForWindow(window_, options_.softwareDrawing ? WindowDrawing::Software : WindowDrawing::Best);
    if (!renderer_) return false;
    // Making a GL renderer may hide and show the window again; that is no trip to the background.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    return true;
}

void WindowRun::setWindowIcon() {
    iconSet_ = true;
    if (options_.iconFile.empty()) return;
    if (SDL_Surface* icon = iconSurface(options_.iconFile)) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

// Window points to the frame through the drawn design area, then to design coordinates.
Vec2 WindowRun::toDesign(int x, int y) const {
    WindowSize points;
    SDL_GetWindowSize(window_, &points.w, &points.h);
    const WindowSize pixels{renderer_->pixelWidth(), renderer_->pixelHeight()};
    PixelRect content = renderer_->contentRect();
    if (content.w <= 0 || content.h <= 0) content = fitDesignInto(director_->getVisibleSize(), pixels.w, pixels.h).area;
    return view_->frameToDesign(
        windowPointToFrame(Vec2(static_cast<float>(x), static_cast<float>(y)), points, pixels, content, frame_));
}

void WindowRun::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
        case SDL_APP_WILLENTERBACKGROUND:
            appBackground_ = true;
            goBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            appBackground_ = false;
            goForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            releaseMissed_ = false;
            beginMouseTouch(event.button.x, event.button.y);
            break;
        case SDL_MOUSEMOTION:
            // The first press after a missed release: SDL kept it to itself, but the button is down.
            if (releaseMissed_ && (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) {
                releaseMissed_ = false;
                beginMouseTouch(event.motion.x, event.motion.y);
            }
            if (mouseTouching_) touch_.move(toDesign(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            // A click SDL reports by its release alone is a click all the same.
            if (releaseMissed_) beginMouseTouch(event.button.x, event.button.y);
            releaseMissed_ = false;
            if (mouseTouching_) {
                mouseTouching_ = false;
                touch_.end(toDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(event.key); break;
        default: break;
    }
}

void WindowRun::handleWindowEvent(const SDL_WindowEvent& event) {
    // Minimised and hidden are read from the window's state once the events are in
    // (followWindowState), so that a hide and show in one batch is no trip to the background.
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: askToClose(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys go elsewhere now: a piece held by keyboard goes back. A mouse drag goes on (its
            // release still comes here, or is noticed missing), and minimising it is the
            // background's to end.
            keyboard_.putBack();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_ENTER: noticeMissedRelease(); break;
        case SDL_WINDOWEVENT_LEAVE:
            // A drag on a phone cannot leave the screen; one that leaves the window without its
            // button was released out there (SDL has stopped reporting it) and ends where it was.
            if (!(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) endTouchReleasedOutside();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: renderer_->invalidate(); break;
        default: break;
    }
}

void WindowRun::handleKey(const SDL_KeyboardEvent& key) {
    // Keys do not play while the game is away or the mouse holds the touch.
    keyboard_.handle({key.keysym.sym, key.type == SDL_KEYDOWN, key.repeat != 0, (key.keysym.mod & KMOD_ALT) != 0,
                      (key.keysym.mod & KMOD_SHIFT) != 0},
                     background_ || mouseTouching_);
}

void WindowRun::beginMouseTouch(int x, int y) {
    // The mouse takes over from keyboard play: a piece held by key goes back.
    keyboard_.mouseTookOver();
    if (touch_.active()) return;
    mouseTouching_ = true;
    touch_.begin(toDesign(x, y));
}

// A button released while the window was away (minimised, say) never reaches SDL, which then
// believes it is still down and keeps the next press to itself: only its release would come.
void WindowRun::noticeMissedRelease() {
    releaseMissed_ = (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0 &&
                     (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) == 0;
    // A drag whose release the window missed was released out there.
    if (releaseMissed_ && mouseTouching_) endTouchReleasedOutside();
}

// The window's place, size and full-screen state, for the next run.
void WindowRun::followWindowGeometry() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    WindowState now;
    SDL_GetWindowPosition(window_, &now.x, &now.y);
    SDL_GetWindowSize(window_, &now.width, &now.height);
    now.fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    keeper_.follow(
        now, !(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)));
}

void WindowRun::followWindowState() {
    followWindowGeometry();
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
        goBackground();
    } else if (!appBackground_) {
        goForeground();
    }
}

void WindowRun::goBackground() {
    if (background_) return;
    background_ = true;
    // A piece held by keyboard goes back while the game still runs in front.
    keyboard_.putBack();
    engine_->deliverQueuedInput();
    app_->applicationDidEnterBackground();
    // A mouse drag ends where it is, as a finger lifted while a phone's app is away: the play
    // screen ignores that end in the background, keeps the piece where it was dragged, and drops
    // it there soon after the return. The press SDL then keeps to itself is noticed on return.
    if (mouseTouching_) {
        mouseTouching_ = false;
        touch_.endWhereItIs();
        engine_->deliverQueuedInput();
    }
    if (AudioBackend* backend = AudioEngine::getInstance().getBackend()) backend->setOutputPaused(true);
}

void WindowRun::goForeground() {
    if (!background_) return;
    background_ = false;
    noticeMissedRelease();
    if (AudioBackend* backend = AudioEngine::getInstance().getBackend()) backend->setOutputPaused(false);
    renderer_->invalidate();
    app_->applicationWillEnterForeground();
}

void WindowRun::endTouchReleasedOutside() {
    keyboard_.putBack();
    touch_.endWhereItIs();
    mouseTouching_ = false;
}

void WindowRun::toggleFullscreen() {
    // A new size for the driver: frames are shown whole until it has settled on it.
    renderer_->invalidate();
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full || windowManagerRuns(window_)) {
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // With no window manager to grant it, the window itself covers the screen and comes back.
    if (windowedPlace_) {
        SDL_SetWindowPosition(window_, windowedPlace_->x, windowedPlace_->y);
        SDL_SetWindowSize(window_, windowedPlace_->w, windowedPlace_->h);
        windowedPlace_.reset();
        return;
    }
    SDL_Rect place{0, 0, 0, 0}, screen{0, 0, 0, 0};
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.w, &place.h);
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0) return;
    windowedPlace_ = place;
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
}

void WindowRun::askToClose() {
    // The question opens over the tray, not over a piece held by keyboard.
    keyboard_.putBack();
    if (options_.askBeforeClosing && options_.askBeforeClosing()) {
        renderer_->invalidate();
        return;
    }
    running_ = false;
}

// One turn of the game; `draws` false leaves the drawing to the caller.
void WindowRun::drawFrame(double now, bool draws) {
    const double dt = std::min(now - last_, kLongestFrame);
    last_ = now;
    Scene* scene = director_->getRunningScene();
    // The focus ring round a layer's button, else the cursor cell on the board.
    const WindowKeyboard::Mark mark = keyboard_.frameMark();
    overlay_->showCursor(scene, mark.rect, mark.filled);
    for (const Notice& notice : takeNotices()) overlay_->showBanner(scene, notice.text, now, notice.seconds);
    overlay_->tick(scene, now);
    // Nothing is drawn into a window no one sees.
    director_->setRenderer(background_ || !draws ? nullptr : renderer_.get());
    director_->mainLoop(static_cast<float>(dt));
}

// The frame due is the one saved: its turn runs, then it is drawn whole once, read before it is
// shown, and written once it is on screen. Answers the exit status: 0 when the picture was saved.
int WindowRun::saveScreenshot(double now) {
    drawFrame(now, false);
    if (director_->hasEnded()) return 0;
    director_->setRenderer(renderer_.get());
    renderer_->invalidate();
    director_->renderScene();
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    const bool read = renderer_->readPixels(rgba, width, height);
    renderer_->present();
    const bool saved = read && writePngFile(options_.screenshotPath, rgba.data(), width, height, "DesktopHost");
    if (saved) log("DesktopHost: saved %s", options_.screenshotPath.c_str());
    return saved ? 0 : 1;
}

// Sleeps away what is left of the frame; in the background wakes for events only.
void WindowRun::sleepOutFrame(double frameStart) {
    const double interval = std::max(director_->getAnimationInterval(), 0.001);
    const double spent = secondsNow() - frameStart;
    if (background_) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(kBackgroundWait * 1000));
    } else if (interval - spent > 0.0005) {
        SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
}

}  // namespace

DesktopHost::DesktopHost(Options options) : options_(std::move(options)) {}

DesktopHost::~DesktopHost() = default;

int DesktopHost::run() { return WindowRun(options_).run(); }

void DesktopHost::showNotice(const std::string& text, double seconds) {
    std::lock_guard<std::mutex> hold(gNoticeLock);
    gNotices.push_back(Notice{text, seconds});
}

void DesktopHost::requestQuit() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace engine
