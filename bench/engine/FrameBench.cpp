// The cost of one frame's update (timers, actions and one touch) as the node count grows.
#include <benchmark/benchmark.h>

#include "engine/action/Action.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 40;

// A scene of `count` nodes in rows of 50, each moving back and forth for ever, and (when
// asked) each with a timer; one touch listener sits on the scene.
void buildScene(int count, bool withTimers, int* touches, int* ticks) {
    Director::destroyInstance();
    AutoreleasePool::current().clear();
    Director* director = Director::getInstance();
    GLView* view = GLView::createWithRect("bench", Rect(0, 0, 1080, 1920));
    view->setDesignResolutionSize(1080, 1920, ResolutionPolicy::FIXED_WIDTH);
    director->setOpenGLView(view);
    Scene* scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        Node* node = Node::create();
        node->setContentSize({16, 16});
        node->setPosition(static_cast<float>(i % 50) * 20, static_cast<float>(i / 50) * 20);
        node->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)))));
        if (withTimers) node->schedule([ticks](float) { ++*ticks; }, "tick", 0.1f);
        scene->addChild(node);
    }
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [touches](Touch*, Event*) {
        ++*touches;
        return true;
    };
    listener->onTouchEnded = [touches](Touch*, Event*) { ++*touches; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    director->runWithScene(scene);
    director->mainLoop(kFrame);  // settles the pool
}

void runFrames(benchmark::State& state, bool withTimers) {
    const int count = static_cast<int>(state.range(0));
    int touches = 0, ticks = 0;
    buildScene(count, withTimers, &touches, &ticks);
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    bool down = false;
    for (auto _ : state) {
        // One touch phase per frame, delivered the way a host delivers it.
        down = !down;
        const bool began = down;
        director->queueInput([dispatcher, began] {
            if (began) {
                dispatcher->dispatchTouchBegan(0, Vec2(500, 500));
            } else {
                dispatcher->dispatchTouchEnded(0, Vec2(500, 500));
            }
        });
        director->mainLoop(kFrame);
    }
    benchmark::DoNotOptimize(touches);
    benchmark::DoNotOptimize(ticks);
    if (touches == 0) state.SkipWithError("the touch never arrived");
    // Seconds per node per frame (shown in ns with the time unit).
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    Director::destroyInstance();
    AutoreleasePool::current().clear();
}

void BM_FrameUpdateWithRepeatingActions(benchmark::State& state) { runFrames(state, false); }
void BM_FrameUpdateWithRepeatingActionsAndTimers(benchmark::State& state) { runFrames(state, true); }

// Tearing a whole scene down: every node leaves, stops its actions and timers, and is freed.
void BM_SceneTeardown(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    int touches = 0, ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        buildScene(count, true, &touches, &ticks);
        state.ResumeTiming();
        Director::destroyInstance();
    }
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    AutoreleasePool::current().clear();
}

}  // namespace

BENCHMARK(BM_SceneTeardown)->Arg(250)->Arg(2500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUpdateWithRepeatingActions)->Arg(250)->Arg(2500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUpdateWithRepeatingActionsAndTimers)->Arg(250)->Arg(2500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
