#pragma once
// The actions nodes run. Every create() returns an autoreleased action.
// Positions in the parent's space (design units), angles in degrees
// clockwise, times in seconds.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// Moves by `delta` from wherever the node is when the action starts.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 delta_;
    Vec2 start_;
};

// Moves to `position`.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }

private:
    Vec2 end_;
};

// Moves by `delta` in `jumps` hops of `height`; each hop's height is a
// parabola and the node lands exactly at start + delta.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Vec2 delta_;
    Vec2 start_;
    float height_ = 0.0f;
    int jumps_ = 1;
};

// Jumps to `position`.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }

private:
    Vec2 end_;
};

// Scales to (sx, sy).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }

protected:
    float endX_ = 1.0f, endY_ = 1.0f;
    float startX_ = 1.0f, startY_ = 1.0f;
};

// Multiplies the scale by (sx, sy).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

private:
    float factorX_ = 1.0f, factorY_ = 1.0f;
};

// Turns to `degrees` the short way; a half turn goes clockwise, so rotating
// to 180 then to 360 keeps turning the same way.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }

private:
    float end_ = 0.0f;
    float start_ = 0.0f;
    float turn_ = 0.0f;
};

// Turns by `degrees` (any amount, clockwise when positive).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    float turn_ = 0.0f;
    float start_ = 0.0f;
};

// Changes the opacity to `opacity` (0..255).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t end_ = 255;
    uint8_t start_ = 255;
};

// Fades to full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// Fades to transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

// Changes the colour to (r, g, b).
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B end_;
    Color3B start_;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Calls `onProgress` with a value going from `from` to `to`: for values that
// are not node properties (a transition's progress, a counter).
class ActionFloat : public ActionInterval {
public:
    static ActionFloat* create(float duration, float from, float to, std::function<void(float)> onProgress);
    void update(float t) override;
    ActionFloat* clone() const override;

private:
    float from_ = 0.0f;
    float to_ = 0.0f;
    std::function<void(float)> onProgress_;
};

// Runs its actions one after another. Instant actions in it fire exactly
// once, in order, even when one step crosses several of them.
class Sequence : public ActionInterval {
public:
    // nullptr when the list is empty or holds a nullptr.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;   // cumulative end time of each action
    std::size_t current_ = 0;    // first action not yet finished
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    // nullptr when the list is empty or holds a nullptr.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

// Runs `action` `times` times in a row, restarting it each time (so a "by"
// action adds up).
class Repeat : public ActionInterval {
public:
    // nullptr when `action` is nullptr.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

// Runs `action` again and again until stopped; never done.
class RepeatForever : public Action {
public:
    // nullptr when `action` is nullptr.
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;

private:
    RefPtr<ActionInterval> inner_;
};

// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

// Makes the node invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

// Sets the position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 position_;
};

// Calls a function. Removing the node (or stopping the action) inside it is safe.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;
    CallFunc* clone() const override;

private:
    std::function<void()> function_;
};

// Removes the node from its parent (stopping its actions when `cleanup`).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;

private:
    bool cleanup_ = true;
};

}  // namespace engine
