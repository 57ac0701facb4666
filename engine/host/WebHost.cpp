// The browser page's host: the data folder loaded from IndexedDB first, then the application on
// an SDL window over the page's canvas, one engine frame per animation frame of the browser,
// the mouse and touches as one touch, the window's key table, page visibility as background
// and foreground, and every write into the data folder saved back to IndexedDB.
#include "engine/host/WebHost.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/host/EngineSession.h"
#include "engine/host/HostOverlay.h"
#include "engine/host/SingleTouch.h"
#include "engine/host/WindowKeyboard.h"
#include "engine/host/WindowPlacement.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// The frame a landscape page shows (letterboxed), as the desktop window's default.
constexpr float kDefaultFrameWidth = 540;
constexpr float kDefaultFrameHeight = 960;
// A frame after a long stall (a tab in the background, a debugger) must not jump animations ahead.
constexpr double kLongestFrame = 0.25;
constexpr double kHintSeconds = 6;

double secondsNow() { return emscripten_get_now() / 1000.0; }

// Mounts IndexedDB's file system on the data folder and loads what it keeps there, then calls
// bp_web_data_loaded; from then on every change inside the folder is saved back (WebHost.js).
void mountDataFolder(const std::string& folder) {
    EM_ASM({ Module["bpMountDataFolder"](UTF8ToString($0)); }, folder.c_str());
}

bool pageIsHidden() {
    return EM_ASM_INT({ return document.hidden ? 1 : 0; }) != 0;
}

// The page's size in CSS pixels.
WindowSize pageSize() {
    return WindowSize{EM_ASM_INT({ return window.innerWidth; }), EM_ASM_INT({ return window.innerHeight; })};
}

// Tells the page a frame is done: whether it drew (an unchanged frame draws nothing) and how
// long the engine took over it, in milliseconds.
void reportFrame(bool drew, double milliseconds) {
    EM_ASM(
        {
            if (Module["frameDone"]) Module["frameDone"]($0 != 0, $1);
        },
        drew ? 1 : 0, milliseconds);
}

void sayEnded() {
    EM_ASM({
        if (Module["platform"] && Module["platform"]["ended"]) Module["platform"]["ended"]();
    });
}

class PageRun {
public:
    explicit PageRun(WebHost::Options options)
        : options_(std::move(options)),
          touch_([this](EngineSession::TouchPhase phase, const Vec2& p) {
              if (engine_) engine_->queueTouch(phase, p);
          }),
          keyboard_(
              options_.keyboardBoard, touch_,
              {[this](KeyCode code, bool pressed) { engine_->queueKey(code, pressed); }, [this] { toggleFullscreen(); },
               [this](const std::string& hint) {
                   overlay_->showHintOnce(director_->getRunningScene(), hint, secondsNow(), kHintSeconds);
               }}) {}

    void begin() { mountDataFolder(options_.dataFolder); }
    // The data folder is loaded: launch and hand the loop to the browser.
    void launch();
    Vec2 designToPage(const Vec2& design) const;
    double timeWholeFrames(int count);

private:
    bool start();
    bool launchApplication();
    bool openWindow();
    void frame();
    void finish();
    void handle(const SDL_Event& event);
    void handleKey(const SDL_KeyboardEvent& key);
    void beginMouseTouch(int x, int y);
    void followVisibility(bool hidden);
    void toggleFullscreen();
    Vec2 toDesign(int x, int y) const;

    WebHost::Options options_;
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
    bool background_ = false;
    bool mouseTouching_ = false;
    double last_ = 0;
};

PageRun* gRun = nullptr;

void PageRun::launch() {
    if (!start()) {
        log("WebHost: the game could not start");
        finish();
        return;
    }
    last_ = secondsNow();
    emscripten_set_visibilitychange_callback(
        this, false, [](int, const EmscriptenVisibilityChangeEvent* event, void* run) -> EM_BOOL {
            static_cast<PageRun*>(run)->followVisibility(event->hidden != 0);
            return EM_FALSE;
        });
    if (pageIsHidden()) followVisibility(true);
    // 0 frames a second: the browser's animation frames pace the loop.
    emscripten_set_main_loop_arg([](void* run) { static_cast<PageRun*>(run)->frame(); }, this, 0, false);
}

bool PageRun::start() {
    // The page's keys stay the page's unless the game uses them; a tap is also a mouse click.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log("WebHost: cannot start SDL: %s", SDL_GetError());
        return false;
    }
    // The store and the player features' files live inside the folder IndexedDB keeps.
    FileUtils::getInstance().setWritablePath(options_.dataFolder + "/blockpuzzle/");
    engine_.emplace(EngineSession::Options{options_.resourceRoot, createMixerAudioBackend()});
    director_ = Director::getInstance();
    if (!launchApplication() || !openWindow()) return false;
    director_->setRenderer(renderer_.get());
    overlay_ = std::make_unique<HostOverlay>();
    return true;
}

bool PageRun::launchApplication() {
    float frameW = options_.frameWidth, frameH = options_.frameHeight;
    if (!(frameW > 0 && frameH > 0)) {
        // A page taller than wide is a phone's or a tablet's screen: its own shape and pixels
        // make the frame. A wide page shows the desktop window's phone frame.
        const WindowSize page = pageSize();
        const double density = emscripten_get_device_pixel_ratio();
        if (page.h > page.w && page.w > 0) {
            frameW = static_cast<float>(page.w * density);
            frameH = static_cast<float>(page.h * density);
        } else {
            frameW = kDefaultFrameWidth;
            frameH = kDefaultFrameHeight;
        }
    }
    director_->setOpenGLView(GLView::createWithRect("blockpuzzle", Rect(0, 0, frameW, frameH)));
    app_ = Application::getInstance();
    if (!app_) {
        log("WebHost: no application to run");
        return false;
    }
    app_->initGLContextAttrs();
    if (!app_->applicationDidFinishLaunching()) {
        log("WebHost: the application did not finish launching");
        return false;
    }
    view_ = director_->getOpenGLView();
    frame_ = view_->getFrameSize();
    return true;
}

bool PageRun::openWindow() {
    const WindowSize page = pageSize();
    // Resizable: SDL keeps the canvas at the page's size (and the screen's density) from here on.
    window_ = SDL_CreateWindow("Block puzzle", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, std::max(page.w, 1),
                               std::max(page.h, 1), SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        log("WebHost: cannot open the canvas: %s", SDL_GetError());
        return false;
    }
    renderer_ = Renderer::createForWindow(window_, WindowDrawing::Best);
    return renderer_ != nullptr;
}

void PageRun::frame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    if (director_->hasEnded()) {
        finish();
        return;
    }
    const double now = secondsNow();
    const double dt = std::min(now - last_, kLongestFrame);
    last_ = now;
    Scene* scene = director_->getRunningScene();
    // The focus ring round a layer's button, else the cursor cell on the board.
    const WindowKeyboard::Mark mark = keyboard_.frameMark();
    overlay_->showCursor(scene, mark.rect, mark.filled);
    overlay_->tick(scene, now);
    director_->setRenderer(background_ ? nullptr : renderer_.get());
    director_->mainLoop(static_cast<float>(dt));
    reportFrame(!background_ && renderer_->drewLastFrame(), (secondsNow() - now) * 1000);
    if (director_->hasEnded()) finish();
}

// The app ended itself (the back key twice): the loop stops and the page says how to play again.
// The engine stays as it is: a page has no process to end, and its data folder is saved.
void PageRun::finish() {
    emscripten_cancel_main_loop();
    if (overlay_) overlay_->detach();
    log("WebHost: the game has ended");
    sayEnded();
}

void PageRun::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) beginMouseTouch(event.button.x, event.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (mouseTouching_) touch_.move(toDesign(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseTouching_) {
                mouseTouching_ = false;
                touch_.end(toDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_WINDOWEVENT:
            // Keys go elsewhere now: a piece held by keyboard goes back.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keyboard_.putBack();
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED)
                renderer_->invalidate();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(event.key); break;
        default: break;
    }
}

void PageRun::handleKey(const SDL_KeyboardEvent& key) {
    // Keys do not play while the page is hidden or the mouse holds the touch.
    keyboard_.handle({key.keysym.sym, key.type == SDL_KEYDOWN, key.repeat != 0, (key.keysym.mod & KMOD_ALT) != 0,
                      (key.keysym.mod & KMOD_SHIFT) != 0},
                     background_ || mouseTouching_);
}

void PageRun::beginMouseTouch(int x, int y) {
    keyboard_.mouseTookOver();
    if (touch_.active()) return;
    mouseTouching_ = true;
    touch_.begin(toDesign(x, y));
}

void PageRun::followVisibility(bool hidden) {
    if (hidden == background_) return;
    background_ = hidden;
    AudioBackend* backend = AudioEngine::getInstance().getBackend();
    if (hidden) {
        // As on a phone: a piece held by keyboard goes back while the game still runs in front;
        // a drag ends where it is once the app is away, so the game keeps the piece there and
        // drops it soon after the return.
        keyboard_.putBack();
        engine_->deliverQueuedInput();
        app_->applicationDidEnterBackground();
        if (mouseTouching_) {
            mouseTouching_ = false;
            touch_.endWhereItIs();
            engine_->deliverQueuedInput();
        }
        if (backend) backend->setOutputPaused(true);
    } else {
        if (backend) backend->setOutputPaused(false);
        renderer_->invalidate();
        last_ = secondsNow();
        app_->applicationWillEnterForeground();
    }
}

void PageRun::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    renderer_->invalidate();
}

// Canvas points to the frame through the drawn design area, then to design coordinates.
Vec2 PageRun::toDesign(int x, int y) const {
    WindowSize points;
    SDL_GetWindowSize(window_, &points.w, &points.h);
    const WindowSize pixels{renderer_->pixelWidth(), renderer_->pixelHeight()};
    PixelRect content = renderer_->contentRect();
    if (content.w <= 0 || content.h <= 0) content = fitDesignInto(director_->getVisibleSize(), pixels.w, pixels.h).area;
    return view_->frameToDesign(
        windowPointToFrame(Vec2(static_cast<float>(x), static_cast<float>(y)), points, pixels, content, frame_));
}

Vec2 PageRun::designToPage(const Vec2& design) const {
    if (!view_ || !renderer_ || !window_) return design;
    // Design to frame: the view's scale, the frame's y axis downwards.
    const Vec2 frameSpan = view_->frameToDesign(Vec2(frame_.width, 0));
    const float scale = frameSpan.x > 0 ? frame_.width / frameSpan.x : 1;
    const Vec2 onFrame(design.x * scale, frame_.height - design.y * scale);
    // Frame to the drawn design area's pixels, then to CSS pixels.
    WindowSize points;
    SDL_GetWindowSize(window_, &points.w, &points.h);
    PixelRect content = renderer_->contentRect();
    if (content.w <= 0 || content.h <= 0)
        content = fitDesignInto(director_->getVisibleSize(), renderer_->pixelWidth(), renderer_->pixelHeight()).area;
    const float px = static_cast<float>(content.x) + onFrame.x * static_cast<float>(content.w) / frame_.width;
    const float py = static_cast<float>(content.y) + onFrame.y * static_cast<float>(content.h) / frame_.height;
    return Vec2(px * static_cast<float>(points.w) / static_cast<float>(std::max(renderer_->pixelWidth(), 1)),
                py * static_cast<float>(points.h) / static_cast<float>(std::max(renderer_->pixelHeight(), 1)));
}

double PageRun::timeWholeFrames(int count) {
    if (!renderer_ || !director_ || count <= 0) return 0;
    SDL_Renderer* sdl = SDL_GetRenderer(window_);
    director_->setRenderer(renderer_.get());
    const double start = secondsNow();
    for (int i = 0; i < count; ++i) {
        renderer_->invalidate();
        director_->renderScene();
        renderer_->present();
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        if (sdl) SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    }
    return (secondsNow() - start) * 1000 / count;
}

}  // namespace

double WebHost::timeWholeFrames(int count) { return gRun ? gRun->timeWholeFrames(count) : 0; }

Vec2 WebHost::designToPage(const Vec2& design) { return gRun ? gRun->designToPage(design) : design; }

void WebHost::start(Options options) {
    if (gRun) return;
    // Lives as long as the page.
    gRun = new PageRun(std::move(options));
    gRun->begin();
}

}  // namespace engine

// Called by the page's script once IndexedDB has handed the data folder over.
extern "C" EMSCRIPTEN_KEEPALIVE void bp_web_data_loaded() {
    if (engine::gRun) engine::gRun->launch();
}
