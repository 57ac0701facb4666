// Timers: when the first call comes, catching up within a frame, repeats, re-scheduling, and
// changes made from inside a callback.
#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/Scheduler.h"

using namespace engine;

namespace {

// The expected counts below follow from this step: an interval of 0.1 s takes four frames and one
// of 0.05 s takes two.
constexpr float kFrame = 0.025f;

// Drives a scheduler directly, without a director, so time moves only when a test calls update().
class SchedulerTest : public ::testing::Test {
protected:
    // Runs `count` frames and answers, per frame, how many calls the timer got.
    std::vector<int> callsPerFrame(int count) {
        std::vector<int> perFrame;
        for (int i = 0; i < count; ++i) {
            // The growth of calls during one update is that frame's count, so calls left from
            // earlier frames do not disturb it.
            const std::size_t before = calls.size();
            scheduler.update(kFrame);
            perFrame.push_back(static_cast<int>(calls.size() - before));
        }
        return perFrame;
    }
    Scheduler::Callback recorder() {
        // Stores the time handed to the callback, so tests can check its value as well as the
        // number of calls. It captures the fixture, which must outlive the timer.
        return [this](float dt) { calls.push_back(dt); };
    }
    Scheduler scheduler;
    std::vector<float> calls;
    const int target = 0;  // any address will do as a target
};

}  // namespace

// Four frames of 0.025 s make 0.1 s, so the calls fall in the fourth and eighth frames. Each is
// given the interval, not the frame time.
TEST_F(SchedulerTest, TheFirstCallComesOneIntervalAfterScheduling) {
    scheduler.schedule(recorder(), &target, "t", 0.1f, Scheduler::kRepeatForever, 0);
    EXPECT_EQ(callsPerFrame(9), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_FLOAT_EQ(calls[0], 0.1f);
}

// The delay stands in for the first interval and is not added to it: 0.05 s is reached in frame 2,
// and 0.1 s more each time gives frames 6 and 10.
TEST_F(SchedulerTest, ADelayPlacesTheFirstCallThenTheIntervalTakesOver) {
    scheduler.schedule(recorder(), &target, "t", 0.1f, Scheduler::kRepeatForever, 0.05f);
    EXPECT_EQ(callsPerFrame(10), (std::vector<int>{0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(SchedulerTest, AnIntervalShorterThanTheFrameFiresOncePerElapsedInterval) {
    scheduler.schedule(recorder(), &target, "t", 0.01f, Scheduler::kRepeatForever, 0);
    // 0.025 s frames: 2 calls (0.02), then 3 (0.05), then 2 (0.07), then 3 (0.10).
    EXPECT_EQ(callsPerFrame(4), (std::vector<int>{2, 3, 2, 3}));
    // A catch-up call gets the interval of 0.01, not the frame's 0.025. The part of a frame left
    // over is carried on: 0.005 s after the first frame, which is why the second has three calls.
    for (float dt : calls) EXPECT_FLOAT_EQ(dt, 0.01f);
}

// With no interval there is nothing to catch up on, so the callback gets the whole frame time,
// once.
TEST_F(SchedulerTest, IntervalZeroFiresOncePerFrameWithTheFrameTime) {
    scheduler.schedule(recorder(), &target, "t", 0, Scheduler::kRepeatForever, 0);
    EXPECT_EQ(callsPerFrame(3), (std::vector<int>{1, 1, 1}));
    EXPECT_FLOAT_EQ(calls[0], kFrame);
}

TEST_F(SchedulerTest, RepeatCountsTheCallsAfterTheFirst) {
    const struct {
        unsigned repeat;
        int expectedCalls;
    } cases[] = {{0, 1}, {1, 2}, {4, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat);
        calls.clear();
        scheduler.schedule(recorder(), &target, "t", 0.01f, c.repeat, 0);
        // The longest case needs five calls, due by 0.05 s, which is frame 2. The other frames
        // would expose a call too many.
        callsPerFrame(20);
        EXPECT_EQ(static_cast<int>(calls.size()), c.expectedCalls);
        // A finished timer removes itself. The next case relies on that, since scheduling under a
        // key still in use would only change the old timer's pace.
        EXPECT_FALSE(scheduler.isScheduled("t", &target));
        EXPECT_EQ(scheduler.getTimerCount(), 0u);
    }
}

TEST_F(SchedulerTest, ReschedulingKeepsTheRemainingRepeatsAndTakesTheNewInterval) {
    scheduler.schedule(recorder(), &target, "t", 0.05f, 3, 0);  // four calls in all
    // At 0.05 s the calls fall in frames 2 and 4, which leaves two of the four.
    callsPerFrame(4);
    ASSERT_EQ(calls.size(), 2u);
    // A larger repeat count and a faster pace: only the pace changes.
    scheduler.schedule([](float) { FAIL() << "the first callback stays"; }, &target, "t", 0.025f, 100, 0);
    // The two calls left come at the new pace, one per frame, and then the timer ends. Had the
    // count of 100 been taken, all four frames would show a call.
    EXPECT_EQ(callsPerFrame(4), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_FLOAT_EQ(calls.back(), 0.025f);
    EXPECT_FALSE(scheduler.isScheduled("t", &target));
}

TEST_F(SchedulerTest, TimersAreKeyedByTargetAndKey) {
    // Has the same value as target but another address, and the address is what tells the two
    // apart.
    const int other = 0;
    scheduler.schedule(recorder(), &target, "a", 0, Scheduler::kRepeatForever, 0);
    scheduler.schedule(recorder(), &target, "b", 0, Scheduler::kRepeatForever, 0);
    scheduler.schedule(recorder(), &other, "a", 0, Scheduler::kRepeatForever, 0);
    EXPECT_EQ(scheduler.getTimerCount(), 3u);
    scheduler.unschedule("a", &target);
    EXPECT_FALSE(scheduler.isScheduled("a", &target));
    EXPECT_TRUE(scheduler.isScheduled("a", &other));
    EXPECT_TRUE(scheduler.isScheduled("b", &target));
    scheduler.unscheduleAllForTarget(&target);
    EXPECT_EQ(scheduler.getTimerCount(), 1u);
    // Of the three timers only the one under "a" for other is left, so the shared recorder is
    // called once.
    EXPECT_EQ(callsPerFrame(1), (std::vector<int>{1}));
}

TEST_F(SchedulerTest, UpdateCallbacksRunBeforeTimersInOrderOfRegistration) {
    std::vector<std::string> order;
    const int first = 0, second = 0;
    // Scheduled before the updates but expected after them: the kind of callback decides first,
    // and registration order counts only within a kind.
    scheduler.schedule([&](float) { order.push_back("timer"); }, &target, "t", 0, Scheduler::kRepeatForever, 0);
    scheduler.scheduleUpdate([&](float) { order.push_back("update 1"); }, &first);
    scheduler.scheduleUpdate([&](float) { order.push_back("update 2"); }, &second);
    // A second registration for the same target is ignored, so "update 1" keeps both its callback
    // and its place.
    scheduler.scheduleUpdate([&](float) { order.push_back("twice"); }, &first);  // one per target
    scheduler.update(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"update 1", "update 2", "timer"}));
    scheduler.unscheduleUpdate(&first);
    order.clear();
    scheduler.update(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"update 2", "timer"}));
}

TEST_F(SchedulerTest, ATimerCanUnscheduleItselfOrAnotherFromItsCallback) {
    int selfCalls = 0, victimCalls = 0;
    const int victim = 0;
    scheduler.schedule(
        [&](float) {
            ++selfCalls;
            // The callback goes on using its captures after removing itself, so the scheduler has
            // to keep the function alive until it returns.
            scheduler.unschedule("self", &target);
            scheduler.unschedule("v", &victim);
        },
        &target, "self", 0.01f, Scheduler::kRepeatForever, 0);
    scheduler.schedule([&](float) { ++victimCalls; }, &victim, "v", 0, Scheduler::kRepeatForever, 0);
    callsPerFrame(3);
    EXPECT_EQ(selfCalls, 1);  // not the second catch-up call of the same frame
    // The victim was due in this same frame, but its turn came after the timer that removed it.
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(scheduler.getTimerCount(), 0u);
}

// The outer timer has interval 0 and repeat 0, so it fires once, in the first frame. The inner one
// would be due at once too, but must not join the frame under way.
TEST_F(SchedulerTest, ATimerScheduledFromACallbackWaitsForTheNextFrame) {
    int inner = 0;
    scheduler.schedule(
        [&](float) { scheduler.schedule([&](float) { ++inner; }, &target, "inner", 0, Scheduler::kRepeatForever, 0); },
        &target, "outer", 0, 0, 0);
    scheduler.update(kFrame);
    EXPECT_EQ(inner, 0);
    EXPECT_TRUE(scheduler.isScheduled("inner", &target));
    scheduler.update(kFrame);
    EXPECT_EQ(inner, 1);
}

// Both timers are due in the same frame, and the first removes itself along with the second.
TEST_F(SchedulerTest, UnschedulingEverythingFromACallbackStopsTheRestOfTheFrame) {
    int later = 0;
    scheduler.schedule([&](float) { scheduler.unscheduleAll(); }, &target, "first", 0, Scheduler::kRepeatForever, 0);
    scheduler.schedule([&](float) { ++later; }, &target, "second", 0, Scheduler::kRepeatForever, 0);
    scheduler.update(kFrame);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(scheduler.getTimerCount(), 0u);
}

TEST_F(SchedulerTest, AnUnscheduledKeyCanBeScheduledAfreshInTheSameCallback) {
    int fresh = 0;
    scheduler.schedule(
        [&](float) {
            // Without this, the next call would count as re-scheduling the running timer and keep
            // its old callback and repeat count.
            scheduler.unschedule("t", &target);
            scheduler.schedule([&](float) { ++fresh; }, &target, "t", 0.05f, 0, 0);
        },
        &target, "t", 0, 0, 0);
    // The outer timer fires in frame 1, and the new one needs 0.05 s, so it fires in frame 3. The
    // end of the outer timer must not take away the new one under the same key.
    callsPerFrame(3);
    EXPECT_EQ(fresh, 1);  // the new timer with its own interval and repeat count
    EXPECT_FALSE(scheduler.isScheduled("t", &target));
}

TEST_F(SchedulerTest, TimersKeepTheirOrderAndStateWhenManyOthersAreRemoved) {
    // Enough removals that the scheduler packs its list; the survivors must not notice.
    constexpr int kTargets = 100;
    // Sized once and never grown, because the addresses of the elements serve as targets and
    // growing could move them.
    std::vector<int> targets(kTargets);
    std::vector<int> order;
    for (int i = 0; i < kTargets; ++i) {
        // The index is captured by value, since the loop goes on changing it, while order is
        // shared by reference.
        scheduler.schedule([&order, i](float) { order.push_back(i); }, &targets[i], "t", 0.05f,
                           Scheduler::kRepeatForever, 0);
    }
    scheduler.update(kFrame);  // halfway to the first call of every timer
    for (int i = 0; i < kTargets; ++i) {
        if (i % 3 != 0) scheduler.unscheduleAllForTarget(&targets[i]);
    }
    // The multiples of 3 from 0 to 99 stay, which is 34 timers; 66 are removed.
    EXPECT_EQ(scheduler.getTimerCount(), 34u);
    // The second frame brings the survivors to 0.05 s. Had the removals reset their elapsed time,
    // none would fire here.
    scheduler.update(kFrame);
    std::vector<int> expected;
    for (int i = 0; i < kTargets; i += 3) expected.push_back(i);
    EXPECT_EQ(order, expected);  // on time, in order of scheduling
    for (int i = 0; i < kTargets; ++i) EXPECT_EQ(scheduler.isScheduled("t", &targets[i]), i % 3 == 0) << i;
    // Still found by key after the packing: re-scheduling changes the pace of the same timer.
    scheduler.schedule([](float) { FAIL() << "a second timer"; }, &targets[0], "t", 0.025f, 0, 0);
    EXPECT_EQ(scheduler.getTimerCount(), 34u);
    order.clear();
    scheduler.update(kFrame);
    // Only timer 0 now runs at 0.025 s and is due in this third frame. The other 33 are halfway to
    // their next call.
    EXPECT_EQ(order, (std::vector<int>{0}));
}

TEST_F(SchedulerTest, WhatACallbackRemovesDuringTheFrameIsFreedOnceTheFrameEnds) {
    const int other = 0;
    // How the frame's one timer removes what holds the token (a timer or an update of `other`).
    const struct {
        const char* what;
        bool update;  // the token is held by an update callback, else by a timer
        // A plain function pointer is enough, as the lambdas in the table capture nothing and get
        // the scheduler and the holder's address as arguments.
        void (*remove)(Scheduler&, const void* holder);
    } cases[] = {
        {"a timer unscheduled by key", false, [](Scheduler& s, const void* h) { s.unschedule("held", h); }},
        {"a timer of a target cleared", false, [](Scheduler& s, const void* h) { s.unscheduleAllForTarget(h); }},
        {"an update unscheduled", true, [](Scheduler& s, const void* h) { s.unscheduleUpdate(h); }},
        {"an update of a target cleared", true, [](Scheduler& s, const void* h) { s.unscheduleAllForTarget(h); }},
        {"everything unscheduled", true, [](Scheduler& s, const void*) { s.unscheduleAll(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own scheduler, so no timer or callback carries over from the case
        // before.
        Scheduler s;
        auto token = std::make_shared<int>(1);
        const std::weak_ptr<int> watch = token;
        // Once token is reset below, the copy in this lambda is the only owner, so the weak
        // pointer expires exactly when the callback is destroyed. It is moved into the scheduler
        // because a copy left here would keep the token alive.
        Scheduler::Callback holder = [token](float) {};
        token.reset();
        if (c.update)
            s.scheduleUpdate(std::move(holder), &other);
        else
            s.schedule(std::move(holder), &other, "held", 0, Scheduler::kRepeatForever, 0);
        s.schedule([&s, &c, &other](float) { c.remove(s, &other); }, &target, "remover", 0, 0, 0);
        s.update(kFrame);
        // Checked while the scheduler still exists, as its destruction would free the callback
        // anyway and hide one kept too long.
        EXPECT_TRUE(watch.expired());
    }
}

TEST_F(SchedulerTest, ACallbackWhoseDestructionUnschedulesAnotherFreesBoth) {
    // Removed callbacks are destroyed once the call that removed them ends; this one's capture
    // then unschedules a second timer, whose own callback must be freed as well.
    struct UnschedulesWhenGone {
        Scheduler* scheduler;
        const void* target;
        std::shared_ptr<int> token;
        ~UnschedulesWhenGone() {
            if (scheduler) scheduler->unschedule("second", target);
        }
    };
    auto second = std::make_shared<int>(2);
    const std::weak_ptr<int> secondGone = second;
    scheduler.schedule([second](float) {}, &target, "second", 1, Scheduler::kRepeatForever, 0);
    second.reset();
    auto first = std::make_shared<UnschedulesWhenGone>(UnschedulesWhenGone{&scheduler, &target, nullptr});
    const std::weak_ptr<UnschedulesWhenGone> firstGone = first;
    scheduler.schedule([first](float) {}, &target, "first", 1, Scheduler::kRepeatForever, 0);
    first.reset();
    scheduler.unschedule("first", &target);
    EXPECT_TRUE(firstGone.expired());
    EXPECT_TRUE(secondGone.expired());
    EXPECT_EQ(scheduler.getTimerCount(), 0u);
    // The scheduler goes on as before: a new timer on the same target fires.
    scheduler.schedule(recorder(), &target, "third", 0, 0, 0);
    scheduler.update(kFrame);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SchedulerTest, NewTargetsAfterManyEndedOnesAreEachFoundAndCalled) {
    // Targets whose timers all ended leave their places in the table for new targets: each new
    // one must be found by its own key and called once, whatever place it took.
    std::vector<int> first(100), second(100);
    for (int& t : first) scheduler.schedule([](float) {}, &t, "t", 0, 0, 0);
    scheduler.update(kFrame);  // each fires once and ends
    EXPECT_EQ(scheduler.getTimerCount(), 0u);
    std::vector<int> fired(second.size());
    for (std::size_t i = 0; i < second.size(); ++i) {
        scheduler.schedule([&fired, i](float) { ++fired[i]; }, &second[i], "t", 0, 0, 0);
    }
    for (std::size_t i = 0; i < second.size(); ++i) {
        EXPECT_TRUE(scheduler.isScheduled("t", &second[i])) << i;
        EXPECT_FALSE(scheduler.isScheduled("t", &first[i])) << i;
    }
    scheduler.update(kFrame);
    scheduler.update(kFrame);
    EXPECT_EQ(fired, std::vector<int>(second.size(), 1));
}
