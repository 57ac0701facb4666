// The desktop host: an SDL window of any size showing the view's frame, the main loop paced at
// the animation interval (drawing only what changed), the mouse and keyboard play as one touch,
// the phone's keys, minimise and restore as background and foreground.
#include "engine/host/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/host/HostOverlay.h"
#include "engine/host/WindowPlacement.h"
#include "engine/io/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/Scene.h"

#ifndef BP_RESOURCE_ROOT
#define BP_RESOURCE_ROOT "resources"
#endif

namespace engine {

namespace {

constexpr float kDefaultFrameWidth = 540;
constexpr float kDefaultFrameHeight = 960;
// A frame after a long stall (a dragged window, a debugger) must not jump animations ahead.
constexpr double kLongestFrame = 0.25;
// In the background the loop only waits for events (and delivers what arrives).
constexpr double kBackgroundWait = 0.1;
constexpr double kHintSeconds = 6;
constexpr double kNoticeSeconds = 5;

// Notices waiting for the loop, from whatever thread said them.
std::mutex gNoticeLock;
std::vector<std::string> gNotices;

std::vector<std::string> takeNotices() {
    std::lock_guard<std::mutex> hold(gNoticeLock);
    std::vector<std::string> out;
    out.swap(gNotices);
    return out;
}

// The keys a phone has: Escape and Backspace are its back key, the Menu key its menu key.
// Nothing else reaches the game.
KeyCode phoneKeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return KeyCode::KEY_BACK;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::KEY_MENU;
        default:
            return KeyCode::KEY_NONE;
    }
}

void queueKey(KeyCode code, bool pressed) {
    Director::getInstance()->queueInput([code, pressed] {
        if (Director* d = Director::getInstanceIfExists()) d->getEventDispatcher()->dispatchKey(code, pressed);
    });
}

double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The one touch the game sees, from the mouse or from keyboard play. It never begins twice and
// always ends: a touch cut off by the window (minimised, focus lost, released outside) ends
// where it last was.
class SingleTouch {
public:
    bool active() const { return active_; }
    void begin(const Vec2& p) {
        if (active_) return;
        active_ = true;
        last_ = p;
        queue(&EventDispatcher::dispatchTouchBegan, p);
    }
    void move(const Vec2& p) {
        if (!active_) return;
        last_ = p;
        queue(&EventDispatcher::dispatchTouchMoved, p);
    }
    void end(const Vec2& p) {
        if (!active_) return;
        active_ = false;
        queue(&EventDispatcher::dispatchTouchEnded, p);
    }
    void endWhereItIs() { end(last_); }

private:
    static void queue(void (EventDispatcher::*phase)(int, const Vec2&), const Vec2& p) {
        Director::getInstance()->queueInput([phase, p] {
            if (Director* d = Director::getInstanceIfExists()) (d->getEventDispatcher()->*phase)(0, p);
        });
    }
    bool active_ = false;
    Vec2 last_;
};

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
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, picture->getWidth(), picture->getHeight(), 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    for (int y = 0; y < picture->getHeight(); ++y) {
        const auto* row = picture->getPixels().data() + static_cast<std::size_t>(y) * picture->getWidth() * 4;
        std::copy(row, row + picture->getWidth() * 4, static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
    }
    return surface;
}

// Everything the loop owns, torn down in the right order whatever way run() leaves.
struct Session {
    SDL_Window* window = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<HostOverlay> overlay;
    bool sdlStarted = false;

    ~Session() {
        if (AudioBackend* backend = AudioEngine::getInstance().getBackend()) backend->setOutputPaused(false);
        overlay.reset();
        // The scene goes first: its textures tell the renderer to drop their uploads.
        Director::destroyInstance();
        AutoreleasePool::current().clear();
        TextureCache::getInstance().removeAllTextures();
        FontCache::getInstance().clear();
        AudioEngine::getInstance().setBackend(nullptr);
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_Quit();
    }
};

}  // namespace

DesktopHost::DesktopHost(Options options) : options_(std::move(options)) {}

DesktopHost::~DesktopHost() = default;

int DesktopHost::run() {
    // The Java side that loads the library owns the process's signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing the window is a question for the application, not an SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that brings the window forward is also a touch, as a tap on a phone is.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    Session session;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log("DesktopHost: cannot start SDL: %s", SDL_GetError());
        return 1;
    }
    session.sdlStarted = true;

    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(options_.resourceRoot.empty() ? std::string(BP_RESOURCE_ROOT) : options_.resourceRoot);
    AudioEngine::getInstance().setBackend(createMixerAudioBackend());

    Director* director = Director::getInstance();
    if (options_.frameWidth > 0 && options_.frameHeight > 0) {
        director->setOpenGLView(
            GLView::createWithRect("blockpuzzle", Rect(0, 0, options_.frameWidth, options_.frameHeight)));
    }
    Application* app = Application::getInstance();
    if (!app) {
        log("DesktopHost: no application to run");
        return 1;
    }
    app->initGLContextAttrs();
    if (!app->applicationDidFinishLaunching()) {
        log("DesktopHost: the application did not finish launching");
        return 1;
    }

    GLView* view = director->getOpenGLView();
    if (!view) {
        director->setOpenGLView(
            GLView::createWithRect("blockpuzzle", Rect(0, 0, kDefaultFrameWidth, kDefaultFrameHeight)));
        view = director->getOpenGLView();
    }
    const Size frame = view->getFrameSize();
    SDL_Rect usable{0, 0, 0, 0};
    SDL_GetDisplayUsableBounds(0, &usable);
    const WindowSize opening = initialWindowSize(frame, WindowSize{options_.windowWidth, options_.windowHeight},
                                                 WindowSize{usable.w, usable.h});
    const std::string title = options_.title.empty() ? view->getViewName() : options_.title;
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    session.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opening.w,
                                      opening.h, flags);
    if (!session.window) {
        log("DesktopHost: cannot open a window: %s", SDL_GetError());
        return 1;
    }
    if (!options_.iconFile.empty()) {
        if (SDL_Surface* icon = iconSurface(options_.iconFile)) {
            SDL_SetWindowIcon(session.window, icon);
            SDL_FreeSurface(icon);
        }
    }
    session.renderer = Renderer::createForWindow(
        session.window, options_.softwareDrawing ? WindowDrawing::Software : WindowDrawing::Best);
    if (!session.renderer) return 1;
    // Making a GL renderer may hide and show the window again; that is no trip to the background.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    director->setRenderer(session.renderer.get());
    session.overlay = std::make_unique<HostOverlay>();

    bool running = true;
    bool background = false;
    bool appBackground = false;  // the system said so (on platforms that tell apps)
    bool mouseTouching = false;
    SingleTouch touch;
    int status = 0;
    const double started = secondsNow();
    double last = started;

    // Window points to the frame through the drawn design area, then to design coordinates.
    auto toDesign = [&](int x, int y) {
        WindowSize points, pixels;
        SDL_GetWindowSize(session.window, &points.w, &points.h);
        pixels = WindowSize{session.renderer->pixelWidth(), session.renderer->pixelHeight()};
        PixelRect content = session.renderer->contentRect();
        if (content.w <= 0 || content.h <= 0) content = fitDesignInto(director->getVisibleSize(), pixels.w, pixels.h);
        return view->frameToDesign(
            windowPointToFrame(Vec2(static_cast<float>(x), static_cast<float>(y)), points, pixels, content, frame));
    };
    KeyboardCursor cursor(options_.keyboardBoard, [&](KeyboardCursor::Phase phase, const Vec2& p) {
        switch (phase) {
            case KeyboardCursor::Phase::Began: touch.begin(p); break;
            case KeyboardCursor::Phase::Moved: touch.move(p); break;
            case KeyboardCursor::Phase::Ended: touch.end(p); break;
        }
    });
    bool cursorShown = false;
    std::set<SDL_Keycode> swallowed;  // the cursor cell shows from the first play key on
    // A touch the window cut off ends where it was; a piece held by keyboard goes back.
    auto endCutOffTouch = [&] {
        if (cursor.holding()) cursor.putBack();
        touch.endWhereItIs();
        mouseTouching = false;
    };
    auto goBackground = [&] {
        if (background) return;
        background = true;
        app->applicationDidEnterBackground();
        // The touch that going away cut off ends now, in the background, as on a phone.
        endCutOffTouch();
        if (AudioBackend* backend = AudioEngine::getInstance().getBackend()) backend->setOutputPaused(true);
    };
    auto goForeground = [&] {
        if (!background) return;
        background = false;
        if (AudioBackend* backend = AudioEngine::getInstance().getBackend()) backend->setOutputPaused(false);
        session.renderer->invalidate();
        app->applicationWillEnterForeground();
    };
    auto toggleFullscreen = [&] {
        const bool full = (SDL_GetWindowFlags(session.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(session.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        session.renderer->invalidate();
    };
    auto askToClose = [&] {
        if (options_.askBeforeClosing && options_.askBeforeClosing()) {
            session.renderer->invalidate();
            return;
        }
        running = false;
    };
    // The host's own keys: answers true when the key was one of them (it never reaches the game).
    auto hostKey = [&](const SDL_KeyboardEvent& key) {
        const SDL_Keycode sym = key.keysym.sym;
        const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
        if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
            if (key.type == SDL_KEYDOWN && !key.repeat) toggleFullscreen();
            return true;
        }
        const bool playKey = sym == SDLK_1 || sym == SDLK_2 || sym == SDLK_3 || sym == SDLK_KP_1 || sym == SDLK_KP_2 ||
                             sym == SDLK_KP_3 || sym == SDLK_TAB || sym == SDLK_UP || sym == SDLK_DOWN ||
                             sym == SDLK_LEFT || sym == SDLK_RIGHT || sym == SDLK_RETURN || sym == SDLK_KP_ENTER ||
                             sym == SDLK_SPACE;
        const bool putsBack = sym == SDLK_ESCAPE && cursor.holding();
        if (!playKey && !putsBack) return false;
        if (key.type != SDL_KEYDOWN || background) return true;
        // Keys do not play while the mouse holds the touch.
        if (mouseTouching) return true;
        bool acted = false;
        if (key.repeat == 0) {
            switch (sym) {
                case SDLK_1: case SDLK_KP_1: acted = cursor.pick(0); break;
                case SDLK_2: case SDLK_KP_2: acted = cursor.pick(1); break;
                case SDLK_3: case SDLK_KP_3: acted = cursor.pick(2); break;
                case SDLK_TAB: acted = cursor.pickNext(); break;
                case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: acted = cursor.drop(); break;
                case SDLK_ESCAPE: acted = cursor.putBack(); break;
                default: break;
            }
        }
        switch (sym) {
            case SDLK_UP: acted = cursor.move(1, 0); break;
            case SDLK_DOWN: acted = cursor.move(-1, 0); break;
            case SDLK_LEFT: acted = cursor.move(0, -1); break;
            case SDLK_RIGHT: acted = cursor.move(0, 1); break;
            default: break;
        }
        if (acted || cursor.cellRect()) {
            cursorShown = true;
            session.overlay->showHintOnce(director->getRunningScene(), secondsNow(), kHintSeconds);
        }
        return true;
    };

    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    // Minimised and hidden are read from the window's state once the events are
                    // in (below), so that a hide and show in one batch is no trip to the background.
                    switch (event.window.event) {
                        case SDL_WINDOWEVENT_CLOSE: askToClose(); break;
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                        case SDL_WINDOWEVENT_LEAVE:
                            // A drag on a phone cannot leave the screen; one that leaves the
                            // window without its button ends there (SDL has stopped reporting it).
                            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                !(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) {
                                endCutOffTouch();
                            }
                            break;
                        case SDL_WINDOWEVENT_EXPOSED:
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            session.renderer->invalidate();
                            break;
                        default: break;
                    }
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    appBackground = true;
                    goBackground();
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    appBackground = false;
                    goForeground();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.button != SDL_BUTTON_LEFT) break;
                    // The mouse takes over from keyboard play: a piece held by key goes back.
                    cursor.putBack();
                    cursorShown = false;
                    if (!touch.active()) {
                        mouseTouching = true;
                        touch.begin(toDesign(event.button.x, event.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseTouching) touch.move(toDesign(event.motion.x, event.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT && mouseTouching) {
                        mouseTouching = false;
                        touch.end(toDesign(event.button.x, event.button.y));
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    // A key whose press the host took keeps its release too.
                    const SDL_Keycode sym = event.key.keysym.sym;
                    if (event.type == SDL_KEYUP && swallowed.erase(sym)) break;
                    if (hostKey(event.key)) {
                        if (event.type == SDL_KEYDOWN) swallowed.insert(sym);
                        break;
                    }
                    if (event.key.repeat) break;
                    const KeyCode code = phoneKeyFor(event.key.keysym.sym);
                    if (code != KeyCode::KEY_NONE) queueKey(code, event.type == SDL_KEYDOWN);
                    break;
                }
                default:
                    break;
            }
        }
        if (!running || director->hasEnded()) break;
        if (SDL_GetWindowFlags(session.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
            goBackground();
        } else if (!appBackground) {
            goForeground();
        }

        const double now = secondsNow();
        const double dt = std::min(now - last, kLongestFrame);
        last = now;
        Scene* scene = director->getRunningScene();
        if (!cursor.cellRect() && cursor.holding()) cursor.forget();  // the game went away under it
        session.overlay->showCursor(scene, cursorShown ? cursor.cellRect() : std::nullopt, cursor.holding());
        for (const std::string& notice : takeNotices()) session.overlay->showBanner(scene, notice, now, kNoticeSeconds);
        session.overlay->tick(scene, now);
        // Nothing is drawn into a window no one sees.
        director->setRenderer(background ? nullptr : session.renderer.get());
        director->mainLoop(static_cast<float>(dt));
        if (director->hasEnded()) break;

        if (!options_.screenshotPath.empty() && now - started >= options_.screenshotAfterSeconds) {
            // Drawn again here, read before presenting: a window's back buffer is undefined after
            // it has been shown.
            DrawList list;
            if (Scene* scene = director->getRunningScene()) scene->visit(list, AffineTransform::IDENTITY);
            session.renderer->setDesignViewport(director->getVisibleSize());
            session.renderer->invalidate();
            session.renderer->render(list, Color4B::BLACK);
            const bool saved = session.renderer->savePng(options_.screenshotPath);
            session.renderer->present();
            if (saved) {
                log("DesktopHost: saved %s", options_.screenshotPath.c_str());
            }
            status = saved ? 0 : 1;
            break;
        }

        // Sleep away what is left of the frame; in the background wake for events only.
        const double interval = std::max(director->getAnimationInterval(), 0.001);
        const double spent = secondsNow() - now;
        if (background) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(kBackgroundWait * 1000));
        } else if (interval - spent > 0.0005) {
            SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
        }
    }
    session.overlay->detach();
    return status;
}

void DesktopHost::showNotice(const std::string& text) {
    std::lock_guard<std::mutex> hold(gNoticeLock);
    gNotices.push_back(text);
}

void DesktopHost::requestQuit() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace engine
