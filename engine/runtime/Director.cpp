// The director: the running scene, the frame, and the engine services it owns.
#include "engine/runtime/Director.h"

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/FreedMemory.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/image/TextureCache.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/GLView.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

Director* gDirector = nullptr;

}  // namespace

Director* Director::getInstance() {
    if (!gDirector) gDirector = new Director();
    return gDirector;
}

Director* Director::getInstanceIfExists() { return gDirector; }

NodeServices& NodeServices::get() { return *Director::getInstance(); }

NodeServices* NodeServices::getIfRunning() { return Director::getInstanceIfExists(); }

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::destroyInstance() {
    if (!gDirector) return;
    // The services stay reachable while the tree is torn down: node destructors unschedule
    // and drop their listeners through them.
    gDirector->teardown();
    Director* old = gDirector;
    gDirector = nullptr;
    delete old;
}

void Director::teardown() {
    if (running_) {
        if (running_->isRunning()) running_->onExit();
        running_->cleanup();
    }
    running_.reset();
    next_.reset();
    input_.clear();
    completions_.clear();
    actions_->removeAllActions();
    scheduler_->unscheduleAll();
    dispatcher_->removeAllEventListeners();
    // What the pool still holds may be nodes; they go while the services exist.
    AutoreleasePool::current().clear();
    actions_->removeAllActions();
    scheduler_->unscheduleAll();
    view_.reset();
    renderer_ = nullptr;
}

void Director::setOpenGLView(GLView* view) { view_.reset(view); }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2::ZERO; }

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director: runWithScene with no scene");
        return;
    }
    if (running_) {
        log("Director: a scene is already running; replacing it instead");
        replaceScene(scene);
        return;
    }
    running_.reset(scene);
    if (!scene->isRunning()) scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director: replaceScene with no scene");
        return;
    }
    if (!running_) {
        runWithScene(scene);
        return;
    }
    if (scene == running_.get()) {
        log("Director: the scene is already running; not replaced");
        next_.reset();
        return;
    }
    next_.reset(scene);
}

void Director::setNextScene() {
    RefPtr<Scene> old = std::move(running_);
    running_ = std::move(next_);
    next_.reset();
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old.reset();
        leftScene_ = true;
    }
    if (running_ && !running_->isRunning()) running_->onEnter();
}

void Director::queueInput(std::function<void()> deliver) {
    if (deliver) input_.push_back(std::move(deliver));
}

void Director::queueCompletion(std::function<void()> step) {
    if (step) completions_.push_back(std::move(step));
}

void Director::deliverInput() {
    // Input delivered during delivery (a handler that queues more) waits for the next frame.
    // The two lists trade places each frame, so neither grows anew from empty.
    std::vector<std::function<void()>> input = std::move(spareInput_);
    input.clear();
    input.swap(input_);
    for (auto& deliver : input) deliver();
    input.clear();
    spareInput_ = std::move(input);
}

void Director::mainLoop(float dt) {
    // Input reaches the listeners while the loop is stopped too: a touch that ends while the app
    // is in the background is seen then (and ignored by a game that knows it is away), not
    // saved up for the first frame after the return.
    deliverInput();
    if (!animating_) {
        AutoreleasePool::current().clear();
        return;
    }

    scheduler_->update(dt);
    actions_->update(dt);

    // A replacement asked for by this frame's input, timers or actions lands before drawing, so
    // the frame of a tap already shows the new scene.
    if (next_) setNextScene();
    if (renderer_) drawScene();

    std::vector<std::function<void()>> completions;
    completions.swap(completions_);
    for (auto& step : completions) step();

    retryFailedStoreFlush(dt);
    ++frames_;
    AutoreleasePool::current().clear();
    if (leftScene_) dropPicturesOfTheLastScene();
}

void Director::dropPicturesOfTheLastScene() {
    // Only now is the old tree gone (the pool held what it made last), so the pictures only it
    // showed are unused: they leave the cache, and with them the renderer's copies.
    leftScene_ = false;
    TextureCache::getInstance().removeUnusedTextures();
    giveFreedMemoryBack();
}

void Director::stopAnimation() {
    animating_ = false;
    if (UserDefault* store = UserDefault::getInstanceIfOpen()) store->retryFailedFlush();
}

void Director::retryFailedStoreFlush(float dt) {
    // At most once a second while the flushes keep failing (a full disk, say), so the values the
    // game wrote reach the file soon after the disk has room again, without a write every frame.
    UserDefault* store = UserDefault::getInstanceIfOpen();
    if (!store || !store->hasFailedFlush()) {
        sinceStoreRetry_ = 0;
        return;
    }
    sinceStoreRetry_ += dt;
    if (sinceStoreRetry_ < 1) return;
    sinceStoreRetry_ = 0;
    store->retryFailedFlush();
}

void Director::drawScene() {
    renderScene();
    if (renderer_) renderer_->present();
}

void Director::renderScene() {
    if (!renderer_) {
        log("Director: no renderer to draw with");
        return;
    }
    DrawList list;
    if (running_) running_->visit(list, AffineTransform::IDENTITY);
    renderer_->setDesignViewport(getVisibleSize());
    renderer_->render(list, clear_);
}

// ---- services to nodes --------------------------------------------------------------------

void Director::addAction(Action* action, Node* target) { actions_->addAction(action, target); }

void Director::removeActionOf(Action* action, const Node* target) {
    if (action->getTarget() == target) actions_->removeAction(action);
}

void Director::removeAllActionsFromTarget(Node* target) { actions_->removeAllActionsFromTarget(target); }

void Director::removeActionByTag(int tag, Node* target) { actions_->removeActionByTag(tag, target); }

std::size_t Director::getNumberOfRunningActionsInTarget(const Node* target) const {
    return actions_->getNumberOfRunningActionsInTarget(target);
}

void Director::schedule(TimerCallback callback, const void* target, std::string_view key, float interval,
                        unsigned repeat, float delay) {
    scheduler_->schedule(std::move(callback), target, key, interval, repeat, delay);
}

void Director::unschedule(std::string_view key, const void* target) { scheduler_->unschedule(key, target); }

void Director::unscheduleAllForTarget(const void* target) { scheduler_->unscheduleAllForTarget(target); }

bool Director::isScheduled(std::string_view key, const void* target) const {
    return scheduler_->isScheduled(key, target);
}

void Director::scheduleUpdate(TimerCallback callback, const void* target) {
    scheduler_->scheduleUpdate(std::move(callback), target);
}

void Director::unscheduleUpdate(const void* target) { scheduler_->unscheduleUpdate(target); }

void Director::forgetTarget(Node* target) {
    scheduler_->unscheduleAllForTarget(target);
    actions_->removeAllActionsFromTarget(target);
    dispatcher_->removeEventListenersForTarget(target);
}

}  // namespace engine
