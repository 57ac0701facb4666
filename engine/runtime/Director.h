// The main loop: the running scene, the view, time, and the engine's services. One frame:
// drain input events -> Scheduler::update(dt) (timers, then actions) -> swap in a replacement
// scene -> visit and draw the running scene -> run the completion steps the frame queued ->
// clear the autorelease pool. A replacement asked for during the frame (or between frames) is
// swapped in before the frame draws; the old scene gets its exit calls and is released. While
// the animation is stopped a frame only delivers input.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/NodeServices.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;

// The director is the nodes' provider of services: it answers NodeServices::get().
class Director final : public NodeServices {
public:
    static Director* getInstance();
    // The director when one exists, else null; never makes one (for destructors that run
    // while, or after, the engine is torn down).
    static Director* getInstanceIfExists();

    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(GLView* view);
    // The visible design size and origin (from the view; 0 x 0 without one).
    Size getVisibleSize() const override;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return getVisibleSize(); }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    // While stopped, mainLoop delivers input but neither updates nor draws.
    // Stopping the main loop is the app going away: a store whose last flush failed tries again.
    void stopAnimation();
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the host to end the application.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actions_.get(); }
    EventDispatcher* getEventDispatcher() const { return dispatcher_.get(); }

    // Input the host delivers at the start of the next frame (also while stopped).
    void queueInput(std::function<void()> deliver);
    // The queued input delivered now, for a host that must have it seen before what it does next
    // (a touch taken back before the app hears that it goes to the background).
    void deliverInput();
    // Work to run after this frame's drawing (render-to-texture saves).
    void queueCompletion(std::function<void()> step);
    // The renderer scenes are drawn with; null draws nothing (headless without drawing).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // One frame of dt seconds.
    void mainLoop(float dt);
    // Draws the running scene with the renderer now and shows it.
    void drawScene();
    // Draws the running scene with the renderer now without showing it (a screenshot reads the
    // pixels first: a window's back buffer is undefined once it has been shown).
    void renderScene();
    std::uint64_t getTotalFrames() const { return frames_; }

    // Tears everything down: scenes, listeners, timers, actions, view, pools. Hosts call it
    // when they stop; the next getInstance() is a fresh director.
    static void destroyInstance();

    // What nodes ask of the engine, handed to the scheduler, the action manager and the event
    // dispatcher.
    void addAction(Action* action, Node* target) override;
    void removeActionOf(Action* action, const Node* target) override;
    void removeAllActionsFromTarget(Node* target) override;
    void removeActionByTag(int tag, Node* target) override;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const override;
    void schedule(TimerCallback callback, const void* target, std::string_view key, float interval, unsigned repeat,
                  float delay) override;
    void unschedule(std::string_view key, const void* target) override;
    void unscheduleAllForTarget(const void* target) override;
    bool isScheduled(std::string_view key, const void* target) const override;
    void scheduleUpdate(TimerCallback callback, const void* target) override;
    void unscheduleUpdate(const void* target) override;
    void forgetTarget(Node* target) override;

private:
    void retryFailedStoreFlush(float dt);
    Director();
    ~Director();
    void setNextScene();
    // After a frame that replaced the scene: the pictures no node shows any more are dropped.
    void dropPicturesOfTheLastScene();
    void teardown();

    RefPtr<GLView> view_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    std::vector<std::function<void()>> input_;
    std::vector<std::function<void()>> spareInput_;  // the last frame's delivered list, emptied
    std::vector<std::function<void()>> completions_;
    Renderer* renderer_ = nullptr;
    Color4B clear_ = Color4B::BLACK;
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    bool ended_ = false;
    bool stats_ = false;
    std::uint64_t frames_ = 0;
    bool leftScene_ = false;  // this frame replaced the running scene
    // Seconds of play since the store's last try at writing what a failed flush could not.
    float sinceStoreRetry_ = 0;
};

}  // namespace engine
