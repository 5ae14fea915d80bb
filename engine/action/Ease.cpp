/*
 * Wraps an interval action and passes start, stop and progress on to it, bending each progress
 * value through a curve on the way. The wrapper copies the inner duration, so only the pacing
 * within that time changes. A null action is refused at creation, which lets the later calls use
 * inner_ unchecked.
 */
#include "engine/action/Ease.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

template <class T>
T* makeEase(ActionInterval* action) {
    if (!action) {
        log("ease: missing action");
        return nullptr;
    }
    auto* ease = new T();
    return autoreleaseIfBuilt(ease, ease->initWithAction(action));
}

}  // namespace

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    initWithDuration(action->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(ease(t));
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    return makeEase<EaseBounceOut>(action);
}

EaseBounceOut* EaseBounceOut::clone() const {
    return EaseBounceOut::create(inner_->clone());
}

float EaseBounceOut::ease(float t) const {
    // Four falling arcs that touch 1 at their ends, each a fraction of the last.
    if (t >= 1.0f) return 1.0f;
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    // Example: t = 0.5 falls in the second arc (0.364 to 0.727), shifts to about -0.0455, and
    // gives 0.0156 + 0.75 = 0.7656.
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

}  // namespace engine
