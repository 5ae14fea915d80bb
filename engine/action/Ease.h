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

// Lands with bounces of falling height.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;

protected:
    float ease(float t) const override;
};

}  // namespace engine
