// Actions change a node over time; the ActionManager steps every running action each frame.
// Every action is made by a static create() and is autoreleased like any Ref; running it
// hands it to the manager, which keeps it until it is done or stopped.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds of real time.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called when the action ends or is stopped; the target is forgotten.
    virtual void stop() { target_ = nullptr; }
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

// Interpolates over its duration: update(t) is called with t from 0 to 1.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // t in [0, 1]: the fraction of the duration elapsed (1 when done).
    virtual void update(float t) = 0;
    float getElapsed() const { return elapsed_; }

protected:
    float elapsed_ = 0;
    bool firstStep_ = true;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
};

// Calls a function once (an instant action of duration 0).
class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> function);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    std::function<void()> function_;
    bool done_ = false;
};

// The actions a Sequence or a Spawn runs, each retained while listed. Up to four lie in place
// (the game makes one for nearly every touch and tray refill, never with more); more go to
// the heap.
class ActionList {
public:
    ActionList() = default;
    ~ActionList();
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;
    // Retains and lists the actions given (once, on an empty list); a null one is skipped with a
    // log line naming `kind`.
    void keep(std::initializer_list<FiniteTimeAction*> actions, const char* kind);

    FiniteTimeAction* const* begin() const { return more_.empty() ? inPlace_ : more_.data(); }
    FiniteTimeAction* const* end() const { return begin() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    FiniteTimeAction* operator[](std::size_t i) const { return begin()[i]; }

private:
    static constexpr std::size_t kInPlace = 4;
    FiniteTimeAction* inPlace_[kInPlace] = {};
    std::vector<FiniteTimeAction*> more_;  // all of them, when more than kInPlace were given
    std::size_t size_ = 0;
};

// Runs its actions one after another; the duration is their sum.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create({first, rest...});
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;
    void update(float) override {}
    ~Sequence() override;

protected:
    ActionList actions_;
    std::size_t current_ = 0;
};

// Runs its actions at the same time; the duration is the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create({first, rest...});
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;
    void update(float) override {}
    ~Spawn() override;

protected:
    ActionList actions_;
};

// Wraps an interval action and reshapes its time curve.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ~ActionEase() override;

protected:
    bool initWithAction(ActionInterval* inner);
    virtual float ease(float t) const = 0;
    ActionInterval* inner_ = nullptr;  // retained
};

// Pulls back a little before moving (overshoot at the start).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);

protected:
    float ease(float t) const override;
};

// Overshoots the end a little and settles back.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);

protected:
    float ease(float t) const override;
};

// Repeats an interval action until stopped.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    ~RepeatForever() override;

protected:
    ActionInterval* inner_ = nullptr;  // retained
};

}  // namespace engine
