// The actions: timed moves and scales, easing, sequences, spawns, calls, delays and repeats.
#include "engine/action/Action.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Frame times add up in float: a 0.2 s move stepped eight times at 0.025 s must finish on
// the eighth step even when the sum comes out a hair short.
constexpr float kTimeSlack = 1e-5f;

// Every create() that succeeds ends here. The new action's own reference goes to the autorelease
// pool, so whoever keeps the action must retain it, as ActionList::keep does.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// The time a finished action did not use of the step that finished it.
float leftoverAfter(const FiniteTimeAction* action, float dt) {
    // An interval keeps counting past its duration, so the excess is the unused time: 0.25 s
    // elapsed on a 0.2 s move leaves 0.05 s. The clamp covers an action that finished within
    // kTimeSlack, a hair before its duration.
    if (const auto* interval = dynamic_cast<const ActionInterval*>(action)) {
        return std::max(0.0f, interval->getElapsed() - interval->getDuration());
    }
    // An action that is no interval, such as CallFunc, takes no time, so the whole step passes on
    // to what follows.
    return dt;
}

}  // namespace

// ---- ActionList ---------------------------------------------------------------------------

void ActionList::keep(std::initializer_list<FiniteTimeAction*> actions, const char* kind) {
    // The storage is chosen by the length of the list given, missing actions included, so one list
    // never ends up split between inPlace_ and more_.
    if (actions.size() > kInPlace) more_.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            log("%s: a missing action is skipped", kind);
            continue;
        }
        // Each action kept holds one reference, given back in the destructor.
        a->retain();
        if (actions.size() > kInPlace)
            more_.push_back(a);
        else
            inPlace_[size_] = a;
        // Counted only for actions really kept, so a skipped null leaves no gap in inPlace_.
        ++size_;
    }
}

ActionList::~ActionList() {
    for (FiniteTimeAction* a : *this) a->release();
}

// ---- ActionInterval ---------------------------------------------------------------------

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
}

void ActionInterval::step(float dt) {
    // The first step counts: an action started in a frame moves in that frame, so a 0.2 s
    // action is done within the frames that cover 0.2 s.
    firstStep_ = false;
    // Not clamped to the duration: leftoverAfter reads the overshoot from here. A negative step
    // counts as no time.
    elapsed_ += std::max(0.0f, dt);
    // A finished action gets exactly 1 and so lands on its end value. With a duration of 0.2 s,
    // 0.05 s elapsed gives 0.25; a duration of zero skips the division and jumps to the end on the
    // first step.
    float t = 1;
    if (duration_ > 0 && elapsed_ + kTimeSlack < duration_) t = elapsed_ / duration_;
    update(t);
}

// Uses the same slack as step(), so an action that reports done has already had update(1). The
// firstStep_ test keeps an action of no duration from being done before it has taken effect.
bool ActionInterval::isDone() const { return !firstStep_ && elapsed_ + kTimeSlack >= duration_; }

// ---- MoveTo / MoveBy / ScaleTo / DelayTime ----------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->duration_ = std::max(0.0f, duration);
    a->end_ = position;
    return autoreleased(a);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not in create(), so a move later in a sequence sets out from where the
    // earlier ones left the node.
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // Computed from the start position each time, so rounding does not pile up over the frames,
    // and a position set by other code during the move is overwritten.
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->duration_ = std::max(0.0f, duration);
    a->delta_ = delta;
    return autoreleased(a);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // The delta is applied to the position at the start, not to the current one: a delta of 100 at
    // t = 0.25 puts the node 25 past its start.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->duration_ = std::max(0.0f, duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->duration_ = std::max(0.0f, duration);
    return autoreleased(a);
}

// ---- CallFunc ---------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* a = new CallFunc();
    a->function_ = std::move(function);
    return autoreleased(a);
}

void CallFunc::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Cleared at each start, so that a call inside a repeated sequence runs again in every round.
    done_ = false;
}

void CallFunc::step(float) {
    if (done_) return;
    // Done before the call: the function may stop this very action or start it again.
    done_ = true;
    if (function_) {
        // A copy, so that the function may drop the last reference to this action.
        const std::function<void()> function = function_;
        function();
    }
}

// ---- Sequence ---------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Sequence();
    s->actions_.keep(actions, "Sequence");
    float total = 0;
    // The sum is what leftoverAfter subtracts when this sequence runs inside another one or a
    // RepeatForever.
    for (const FiniteTimeAction* a : s->actions_) total += a->getDuration();
    s->duration_ = total;
    return autoreleased(s);
}

Sequence::~Sequence() = default;

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    // Only the first action starts now; step() starts each later one when its turn comes, so it
    // reads the node as the previous one left it.
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::step(float dt) {
    firstStep_ = false;
    dt = std::max(0.0f, dt);
    elapsed_ += dt;
    // Held: a call in the sequence may stop it, and the manager's reference with it.
    RefPtr<Sequence> self(this);
    float remaining = dt;
    // One step may pass through several actions. With a 0.2 s move, a call and a 0.1 s move, a
    // step of 0.25 s ends the first move, makes the call and takes the second move 0.05 s in, to
    // its half.
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        action->step(remaining);
        if (!target_) return;  // stopped from inside the step
        if (!action->isDone()) return;
        remaining = leftoverAfter(action, remaining);
        action->stop();
        ++current_;
        if (current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
}

// Decided by the position in the list, not by the time, so a call at the end has run before the
// sequence is done. An empty sequence is done after its first step.
bool Sequence::isDone() const { return !firstStep_ && current_ >= actions_.size(); }

void Sequence::stop() {
    // At most the current action is running: earlier ones were stopped in step() and later ones
    // have not started.
    if (current_ < actions_.size() && actions_[current_]->getTarget()) actions_[current_]->stop();
    ActionInterval::stop();
}

// ---- Spawn ------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Spawn();
    s->actions_.keep(actions, "Spawn");
    float longest = 0;
    // The spawn lasts as long as its longest action: 0.2 s and 0.5 s side by side give 0.5 s.
    for (const FiniteTimeAction* a : s->actions_) longest = std::max(longest, a->getDuration());
    s->duration_ = longest;
    return autoreleased(s);
}

Spawn::~Spawn() = default;

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::step(float dt) {
    firstStep_ = false;
    dt = std::max(0.0f, dt);
    elapsed_ += dt;
    // Held for the same reason as in Sequence::step: an action may stop the spawn and drop the
    // last outside reference while the loop still reads its members.
    RefPtr<Spawn> self(this);
    for (FiniteTimeAction* a : actions_) {
        if (!a->getTarget()) continue;  // finished earlier
        a->step(dt);
        if (!target_) return;  // stopped from inside the step
        // Stopping clears the target, which is the mark of a finished action that the test above
        // and isDone() rely on.
        if (a->isDone()) a->stop();
    }
}

bool Spawn::isDone() const {
    // Before the first step the spawn is never done, even when it is empty and all_of would answer
    // true.
    if (firstStep_) return false;
    return std::all_of(actions_.begin(), actions_.end(), [](const FiniteTimeAction* a) { return !a->getTarget(); });
}

void Spawn::stop() {
    for (FiniteTimeAction* a : actions_) {
        if (a->getTarget()) a->stop();
    }
    ActionInterval::stop();
}

// ---- easing -----------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) {
        log("ActionEase: no action to ease");
        return false;
    }
    inner->retain();
    inner_ = inner;
    // The easing runs on its own clock with the inner action's duration, copied once here.
    duration_ = inner->getDuration();
    return true;
}

ActionEase::~ActionEase() {
    // Null when create() was given no action and deletes the half-made easing.
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action must be started too: it records its start values and its target there, and
    // its update() needs both.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// Only update() of the inner action is called, never its step(), so its own clock stands still and
// its isDone() says nothing here.
void ActionEase::update(float t) { inner_->update(ease(t)); }

namespace {
constexpr float kBackOvershoot = 1.70158f;
}

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    auto* a = new EaseBackIn();
    if (!a->initWithAction(inner)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

float EaseBackIn::ease(float t) const {
    // The ends are returned exactly, free of rounding, so the eased action finishes right on its
    // end value.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Dips below 0 before rising: t = 0.5 gives about -0.088, so a move first backs away from its
    // goal. The inner update() must accept values outside 0 to 1.
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    auto* a = new EaseBackOut();
    if (!a->initWithAction(inner)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

float EaseBackOut::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float u = t - 1;
    // The mirror of EaseBackIn: t = 0.5 gives about 1.088, past the goal, before settling back to
    // 1.
    return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

// ---- RepeatForever ----------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    if (!inner) {
        log("RepeatForever: no action to repeat");
        return nullptr;
    }
    auto* a = new RepeatForever();
    inner->retain();
    a->inner_ = inner;
    return autoreleased(a);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    RefPtr<RepeatForever> self(this);
    inner_->step(dt);
    // A step longer than the inner action runs it again with the time left over; an inner
    // action of no duration runs once per frame rather than without end.
    for (int rounds = 0; target_ && inner_->isDone(); ++rounds) {
        // With an inner action of 0.1 s, a step of 0.25 s leaves 0.15 s, then 0.05 s, and ends
        // halfway through the third run.
        const float leftover = leftoverAfter(inner_, dt);
        inner_->stop();
        inner_->startWithTarget(target_);
        // Leaves only after the restart, so the inner action is ready for the next frame. The
        // limit on rounds bounds the work of one frame when the inner action is very short; the
        // time still left is dropped.
        if (inner_->getDuration() <= 0 || leftover <= kTimeSlack || rounds >= 1000) break;
        inner_->step(leftover);
        dt = leftover;
    }
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

}  // namespace engine
