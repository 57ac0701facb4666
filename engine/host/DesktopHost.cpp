// The desktop host: an SDL window as the GL view, the main loop paced at the animation interval,
// the mouse as one touch, keys, minimise and restore as background and foreground.
#include "engine/host/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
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

// Escape and Backspace stand for the phone's back key; the rest are the keys the engine names.
KeyCode keyCodeFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return KeyCode::KEY_BACK;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::KEY_ENTER;
        case SDLK_SPACE:
            return KeyCode::KEY_SPACE;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::KEY_MENU;
        case SDLK_p:
            return KeyCode::KEY_P;
        default:
            return KeyCode::KEY_NONE;
    }
}

void queueTouch(void (EventDispatcher::*phase)(int, const Vec2&), const Vec2& p) {
    Director::getInstance()->queueInput([phase, p] {
        if (Director* d = Director::getInstanceIfExists()) (d->getEventDispatcher()->*phase)(0, p);
    });
}

void queueKey(KeyCode code, bool pressed) {
    Director::getInstance()->queueInput([code, pressed] {
        if (Director* d = Director::getInstanceIfExists()) d->getEventDispatcher()->dispatchKey(code, pressed);
    });
}

double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Everything the loop owns, torn down in the right order whatever way run() leaves.
struct Session {
    SDL_Window* window = nullptr;
    std::unique_ptr<Renderer> renderer;
    bool sdlStarted = false;

    ~Session() {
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
    const int windowW = std::max(1, static_cast<int>(frame.width));
    const int windowH = std::max(1, static_cast<int>(frame.height));
    session.window = SDL_CreateWindow(view->getViewName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      windowW, windowH, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!session.window) {
        log("DesktopHost: cannot open a window: %s", SDL_GetError());
        return 1;
    }
    session.renderer = Renderer::createForWindow(session.window);
    if (!session.renderer) return 1;
    // Making a GL renderer may hide and show the window again; that is no trip to the background.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    director->setRenderer(session.renderer.get());

    bool running = true;
    bool background = false;
    bool appBackground = false;  // the system said so (on platforms that tell apps)
    bool touching = false;
    int status = 0;
    const double started = secondsNow();
    double last = started;

    // Window points (not pixels: a high-DPI window has more) to the view's frame, then design.
    auto toDesign = [&](int x, int y) {
        int w = windowW, h = windowH;
        SDL_GetWindowSize(session.window, &w, &h);
        const Vec2 framePoint(static_cast<float>(x) * frame.width / static_cast<float>(std::max(w, 1)),
                              static_cast<float>(y) * frame.height / static_cast<float>(std::max(h, 1)));
        return view->frameToDesign(framePoint);
    };
    auto goBackground = [&] {
        if (background) return;
        background = true;
        app->applicationDidEnterBackground();
    };
    auto goForeground = [&] {
        if (!background) return;
        background = false;
        app->applicationWillEnterForeground();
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
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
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
                    if (event.button.button == SDL_BUTTON_LEFT && !touching) {
                        touching = true;
                        queueTouch(&EventDispatcher::dispatchTouchBegan, toDesign(event.button.x, event.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (touching) queueTouch(&EventDispatcher::dispatchTouchMoved, toDesign(event.motion.x, event.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT && touching) {
                        touching = false;
                        queueTouch(&EventDispatcher::dispatchTouchEnded, toDesign(event.button.x, event.button.y));
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    if (event.key.repeat) break;
                    const KeyCode code = keyCodeFor(event.key.keysym.sym);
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
        director->mainLoop(static_cast<float>(dt));
        if (director->hasEnded()) break;

        if (!options_.screenshotPath.empty() && now - started >= options_.screenshotAfterSeconds) {
            // Drawn again here, read before presenting: a window's back buffer is undefined after
            // it has been shown.
            DrawList list;
            if (Scene* scene = director->getRunningScene()) scene->visit(list, AffineTransform::IDENTITY);
            session.renderer->setDesignViewport(director->getVisibleSize());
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
        const double idle = background ? 0.1 : interval - spent;
        if (idle > 0.0005) SDL_Delay(static_cast<Uint32>(idle * 1000));
    }
    return status;
}

void DesktopHost::requestQuit() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace engine
