// Shows the busy play screen in the desktop window (to look at the renderer, the pacing and the
// input by eye). Usage: render_window_demo [--screenshot out.png] [--after seconds]
//                      render_window_demo --offscreen out.png   (the same screen, no window)
#include <cstdlib>
#include <cstring>
#include <string>

#include "BusyScreen.h"
#include "engine/base/Log.h"
#include "engine/host/DesktopHost.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace {

// The demo's start-up and its pause and resume. The folder passed in is only kept until launch,
// when BusyScreen::build gets it.
class DemoApplication : public engine::Application {
public:
    explicit DemoApplication(std::string folder) : folder_(std::move(folder)) {}

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        // A view that is already set is kept; the 540 x 960 one is made only when there is none.
        if (!director->getOpenGLView()) {
            director->setOpenGLView(engine::GLView::createWithRect("render demo", engine::Rect(0, 0, 540, 960)));
        }
        director->getOpenGLView()->setDesignResolutionSize(BusyScreen::kDesignWidth, BusyScreen::kDesignHeight,
                                                           engine::ResolutionPolicy::FIXED_WIDTH);
        // 1.0 / 40 is 25 ms a frame.
        director->setAnimationInterval(1.0 / 40);
        engine::Scene* scene = BusyScreen::build(folder_);
        // A touch leaves a mark where it lands, to check the mapping of the mouse by eye.
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // The lambda holds the scene as a bare pointer, so the listener must not outlive it;
        // registering it below with the scene's priority ties it to that node.
        listener->onTouchBegan = [scene](engine::Touch* touch, engine::Event*) {
            auto* mark = engine::LayerColor::create(engine::Color4B(255, 255, 255, 200), 24, 24);
            // Half the mark's side of 24 is taken off to centre it: a touch at (100, 200) puts it
            // at (88, 188).
            mark->setPosition(touch->getLocation() - engine::Vec2(12, 12));
            scene->addChild(mark, 9);
            return true;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::log("demo: background");
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        engine::log("demo: foreground");
        engine::Director::getInstance()->startAnimation();
    }

private:
    std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
    engine::DesktopHost::Options options;
    // Arguments are read as flag and value pairs. The bound i + 1 < argc keeps argv[i + 1] valid,
    // so a last flag without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--screenshot") == 0) options.screenshotPath = argv[i + 1];
        if (std::strcmp(argv[i], "--after") == 0) options.screenshotAfterSeconds = std::atof(argv[i + 1]);
    }
    // mkdtemp writes the folder's name over the X's, so this must be a writable array, not a
    // pointer to a literal. It returns null on failure, and /tmp is then used.
    char pattern[] = "/tmp/bp-render-demo-XXXXXX";
    const std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
    // Taken only with exactly one flag and its path; the scene is then visited and drawn directly,
    // without a host.
    if (argc == 3 && std::strcmp(argv[1], "--offscreen") == 0) {
        engine::Scene* scene = BusyScreen::build(folder);
        auto renderer = engine::Renderer::createOffscreen(540, 960);
        engine::DrawList list;
        scene->visit(list, engine::AffineTransform::IDENTITY);
        renderer->setDesignViewport(engine::Size(BusyScreen::kDesignWidth, BusyScreen::kDesignHeight));
        renderer->render(list, engine::Color4B::BLACK);
        return renderer->savePng(argv[2]) ? 0 : 1;
    }
    // The application is constructed before the host and, as locals go in reverse order, destroyed
    // after it.
    DemoApplication app(folder);
    engine::DesktopHost host(options);
    return host.run();
}
