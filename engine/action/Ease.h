#pragma once
// Eases: wrap an interval action and reshape its progress curve.
#include "engine/action/Action.h"
#include "engine/base/Ref.h"

namespace engine {

// Base of the eases: same duration as the wrapped action.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }
    // Wraps `action`; false when it is nullptr.
    bool initWithAction(ActionInterval* action);

protected:
    // Maps the linear progress 0..1 to the progress handed to the inner action.
    virtual float ease(float t) const = 0;

    RefPtr<ActionInterval> inner_;
};

// t^rate: starts slow.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;

protected:
    float ease(float t) const override;

private:
    float rate_ = 2.0f;
};

// t^(1/rate): ends slow.
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;

protected:
    float ease(float t) const override;

private:
    float rate_ = 2.0f;
};

// Slow at both ends along a half cosine.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;

protected:
    float ease(float t) const override;
};

// Lands with bounces of falling height.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;

protected:
    float ease(float t) const override;
};

// Overshoots the end a little and settles back.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;

protected:
    float ease(float t) const override;
};

// Springs past the end and oscillates into place; `period` in units of the duration.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    EaseElasticOut* clone() const override;

protected:
    float ease(float t) const override;

private:
    float period_ = 0.3f;
};

}  // namespace engine
