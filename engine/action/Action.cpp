/*
 * Gives actions their shared timing: target_ is set from start to stop, intervals turn summed time
 * into progress, and instants apply progress 1 when stepped.
 */
#include "engine/action/Action.h"

#include <algorithm>

#include "engine/action/ActionTime.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::update(float) {}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    return nullptr;
}

void ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // A zero duration is done at once, so it is not divided by. Time past the end stays in
    // elapsed_, where RepeatForever reads it.
    const bool done = isDone();
    update(done ? 1.0f : static_cast<float>(elapsed_ / duration_));
}

bool ActionInterval::isDone() const {
    return elapsed_ >= duration_ - kActionTimeEpsilon;
}

ActionInterval* ActionInterval::reverse() const {
    return nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
}

}  // namespace engine
