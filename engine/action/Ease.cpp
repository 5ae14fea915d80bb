#include "engine/action/Ease.h"

#include <cmath>
#include <numbers>

#include "engine/action/ActionTime.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

template <class T>
T* makeEase(ActionInterval* action) {
    auto* ease = new T();
    if (!ease->initWithAction(action)) {
        log("ease: missing action");
        ease->release();
        return nullptr;
    }
    return autoreleased(ease);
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

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    EaseIn* ease = makeEase<EaseIn>(action);
    if (ease) ease->rate_ = rate;
    return ease;
}

EaseIn* EaseIn::clone() const {
    return EaseIn::create(inner_->clone(), rate_);
}

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    EaseOut* ease = makeEase<EaseOut>(action);
    if (ease) ease->rate_ = rate;
    return ease;
}

EaseOut* EaseOut::clone() const {
    return EaseOut::create(inner_->clone(), rate_);
}

float EaseOut::ease(float t) const {
    return std::pow(t, 1.0f / rate_);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return makeEase<EaseSineInOut>(action);
}

EaseSineInOut* EaseSineInOut::clone() const {
    return EaseSineInOut::create(inner_->clone());
}

float EaseSineInOut::ease(float t) const {
    return 0.5f * (1.0f - std::cos(kPi * t));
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

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return makeEase<EaseBackOut>(action);
}

EaseBackOut* EaseBackOut::clone() const {
    return EaseBackOut::create(inner_->clone());
}

float EaseBackOut::ease(float t) const {
    constexpr float overshoot = 1.70158f;  // about 10 % past the end
    t -= 1.0f;
    return t * t * ((overshoot + 1.0f) * t + overshoot) + 1.0f;
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    EaseElasticOut* ease = makeEase<EaseElasticOut>(action);
    if (ease) ease->period_ = period;
    return ease;
}

EaseElasticOut* EaseElasticOut::clone() const {
    return EaseElasticOut::create(inner_->clone(), period_);
}

float EaseElasticOut::ease(float t) const {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    const float shift = period_ / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * 2.0f * kPi / period_) + 1.0f;
}

}  // namespace engine
