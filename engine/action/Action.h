#pragma once
// Actions change a node over time. The action manager steps every running
// action once per frame by the frame's game time (dt times the time scale).
// Time is kept exactly: a step that crosses the end of an action inside a
// sequence or repeat carries the leftover into what follows.
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Binds the action to `target` and takes its start values; called by the
    // action manager (or a containing action) when the action starts.
    virtual void startWithTarget(Node* target);
    // Detaches the action from its target; called when it ends or is removed.
    virtual void stop();
    // Advances by `dt` seconds of game time.
    virtual void step(float dt) = 0;
    // Applies progress `t`: 0 is the start, 1 the end (eases may pass values outside).
    virtual void update(float t);
    virtual bool isDone() const = 0;
    // A fresh copy that has not started.
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a known length in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    FiniteTimeAction* clone() const override = 0;
    // The action that undoes this one, or nullptr for actions with no opposite
    // (those that go to an absolute value).
    virtual FiniteTimeAction* reverse() const;

protected:
    float duration_ = 0.0f;
};

// An action that runs for its duration; update() receives elapsed / duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Seconds of game time since the start.
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

protected:
    // `duration` in seconds; negative counts as 0.
    void initWithDuration(float duration);

    double elapsed_ = 0.0;
};

// An action that happens at once; its first step applies it and ends it.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;

private:
    bool done_ = false;
};

}  // namespace engine
