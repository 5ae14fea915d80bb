/*
 * Implements the concrete actions, from moves and fades to containers and instant calls. A typical
 * interval reads its start values from the node in startWithTarget() and computes each frame from
 * them in update(), so rounding does not build up over frames. Sequence, Spawn and Repeat turn
 * their own progress back into seconds and pass each child its share, starting and stopping it
 * themselves. RepeatForever has no total length and forwards step() instead. A callback may stop a
 * container in the middle of an update, so the containers check target_ after running a child to
 * its end.
 */
#include "engine/action/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionTime.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Rounds to the nearest byte: 0 to 255 at t = 0.5 is 127.5, giving 128. The clamp matters when an
// ease passes t outside 0 to 1: 200 to 255 at 1.2 is 266, which would wrap in the cast.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    const float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

// MoveBy / MoveTo ----------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->delta_ = delta;
    return autoreleaseIfBuilt(action, true);
}

// The position is read at the start, not in create(), so a move inside a sequence begins where the
// previous action left the node.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Sets an absolute position, overwriting other moves made meanwhile. From x = 10 with a delta
    // of 100, t = 0.25 gives 35.
    target_->setPosition(start_ + delta_ * t);
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(duration_, delta_);
}

// Undoes the distance, not the position: it moves back from wherever the node is when the reverse
// starts.
MoveBy* MoveBy::reverse() const {
    return MoveBy::create(duration_, -delta_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->end_ = position;
    return autoreleaseIfBuilt(action, true);
}

// The base call must come first because it fills start_. With delta_ derived from it,
// MoveBy::update() does the rest.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

MoveTo* MoveTo::clone() const {
    // Copies the goal rather than delta_, which depends on where this run started.
    return MoveTo::create(duration_, end_);
}

// JumpBy / JumpTo -------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* action = new JumpBy();
    action->initWithDuration(duration);
    action->delta_ = delta;
    action->height_ = height;
    action->jumps_ = jumps;
    return autoreleaseIfBuilt(action, true);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    // Each hop is a parabola over its share of the time; at t = 1 the hop
    // phase is 0, so the node lands exactly on start + delta.
    const double phase = std::fmod(static_cast<double>(t) * jumps_, 1.0);
    // 4p(1 - p) is 0 at both ends of a hop and 1 in its middle. With two jumps, t = 0.25 gives
    // phase 0.5, the full height_.
    const float hop = static_cast<float>(height_ * 4.0 * phase * (1.0 - phase));
    target_->setPosition(start_ + Vec2(delta_.x * t, delta_.y * t + hop));
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(duration_, delta_, height_, jumps_);
}

JumpBy* JumpBy::reverse() const {
    // The height keeps its sign, so the way back hops in the same direction.
    return JumpBy::create(duration_, -delta_, height_, jumps_);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    action->initWithDuration(duration);
    action->end_ = position;
    action->height_ = height;
    action->jumps_ = jumps;
    return autoreleaseIfBuilt(action, true);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the start_ just read by the base; each start derives the distance anew.
    delta_ = end_ - start_;
}

JumpTo* JumpTo::clone() const {
    return JumpTo::create(duration_, end_, height_, jumps_);
}

// ScaleTo / ScaleBy -------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    return autoreleaseIfBuilt(action, true);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

// The axes run independently from their own start values: 1 to 3 is at 2 when t = 0.5.
void ScaleTo::update(float t) {
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(duration_, endX_, endY_);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration);
    action->factorX_ = scaleX;
    action->factorY_ = scaleY;
    return autoreleaseIfBuilt(action, true);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(duration_, factorX_, factorY_);
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no inverse, so there is no reverse action. Otherwise the reciprocal is
    // used: factor 4 is undone by 0.25.
    if (factorX_ == 0.0f || factorY_ == 0.0f) return nullptr;
    return ScaleBy::create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}

// RotateTo / RotateBy -------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->end_ = degrees;
    return autoreleaseIfBuilt(action, true);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Whole turns already made do not count, and the turn goes the short way
    // with a half turn taken clockwise: 180 -> 360 and 360 -> 180 both turn +180.
    start_ = std::fmod(target->getRotation(), 360.0f);
    // The loops bring the turn into the range above -180 up to 180. From 350 to 10 the difference
    // is -340, which becomes +20.
    turn_ = end_ - start_;
    while (turn_ > 180.0f) turn_ -= 360.0f;
    while (turn_ <= -180.0f) turn_ += 360.0f;
}

void RotateTo::update(float t) {
    // The result is not wrapped: a turn from 350 to 10 finishes at 370, the same direction on
    // screen.
    target_->setRotation(start_ + turn_ * t);
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(duration_, end_);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->turn_ = degrees;
    return autoreleaseIfBuilt(action, true);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike RotateTo, whole turns are kept and turn_ is not shortened, so 720 degrees makes two
    // full turns.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    target_->setRotation(start_ + turn_ * t);
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(duration_, turn_);
}

RotateBy* RotateBy::reverse() const {
    return RotateBy::create(duration_, -turn_);
}

// Fades and tint --------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->end_ = opacity;
    return autoreleaseIfBuilt(action, true);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Fades start from the opacity the node has now, whatever value that is.
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // Each frame is computed from start_, so byte rounding does not add up: 255 to 0 at t = 0.25
    // gives 191.
    target_->setOpacity(lerpByte(start_, end_, t));
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(duration_, end_);
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    // Sets only the goal. A node that is already opaque shows no change, so it has to be made
    // transparent before fading in.
    action->end_ = 255;
    return autoreleaseIfBuilt(action, true);
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(duration_);
}

// Fades to 0 whatever the opacity was before the fade-in; the earlier value is not restored.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->end_ = 0;
    return autoreleaseIfBuilt(action, true);
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(duration_);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->end_ = Color3B{r, g, b};
    return autoreleaseIfBuilt(action, true);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

// Each channel is interpolated and rounded on its own, from the colour read at the start.
void TintTo::update(float t) {
    target_->setColor(
        Color3B{lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}

TintTo* TintTo::clone() const {
    return TintTo::create(duration_, end_.r, end_.g, end_.b);
}

// Delay and progress values ------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    return autoreleaseIfBuilt(action, true);
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(duration_);
}

// The opposite of waiting is an equal wait, so a reversed sequence keeps its pauses.
DelayTime* DelayTime::reverse() const {
    return DelayTime::create(duration_);
}

ActionFloat* ActionFloat::create(float duration, float from, float to, std::function<void(float)> onProgress) {
    auto* action = new ActionFloat();
    action->initWithDuration(duration);
    action->from_ = from;
    action->to_ = to;
    action->onProgress_ = std::move(onProgress);
    return autoreleaseIfBuilt(action, true);
}

void ActionFloat::update(float t) {
    // An empty callback is allowed and makes this a plain delay. From 10 to 20, t = 0.3 passes 13.
    if (onProgress_) onProgress_(from_ + (to_ - from_) * t);
}

ActionFloat* ActionFloat::clone() const {
    // Copies the callable, so values it captured are copied while captured references and pointers
    // stay shared.
    return ActionFloat::create(duration_, from_, to_, onProgress_);
}

// Sequence -------------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// One missing action rejects the whole list with nullptr, so callers must check the result. ends_
// receives the running end times: lengths 1, 0 and 2 give 1, 1 and 3.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty() || std::find(actions.begin(), actions.end(), nullptr) != actions.end()) {
        log("Sequence: empty list or missing action");
        return nullptr;
    }
    auto* sequence = new Sequence();
    // Summed as double so that long lists lose less precision than with float additions.
    double end = 0.0;
    for (FiniteTimeAction* action : actions) {
        sequence->actions_.emplace_back(action);
        end += action->getDuration();
        sequence->ends_.push_back(end);
    }
    sequence->initWithDuration(static_cast<float>(end));
    return autoreleaseIfBuilt(sequence, true);
}

// No child is started here; update() starts each one when its turn comes.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones were stopped when they finished and
    // later ones have not started.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // Walk forward to the action that holds time `now`, finishing every action
    // on the way (instant ones fire exactly once); an action starts only when
    // it is reached, so it takes its start values from where the last one left.
    const double now = static_cast<double>(t) * duration_;
    // With end times 1, 1 and 3 and now = 1.5, one call finishes the first child, runs the instant
    // second one, and gives the third (1.5 - 1) / 2 = 0.25. current_ only moves forward, so an
    // ease that swings back does not reopen a finished child.
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double begin = current_ == 0 ? 0.0 : ends_[current_ - 1];
        const double end = ends_[current_];
        // The test on t finishes every remaining child at the end, even if the rounded float total
        // falls short of the last end time.
        if (now >= end - kActionTimeEpsilon || t >= 1.0f) {
            action->update(1.0f);
            if (!target_) return;  // a callback stopped us
            // Stopped before the next child starts, so at most one child is bound to the target at
            // a time.
            action->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        // For t of 0 or more a child without length has ended in the branch above, so this does
        // not divide by zero.
        action->update(static_cast<float>((now - begin) / action->getDuration()));
        return;
    }
}

// Children are cloned too, because each holds the target and start values of its own run and
// cannot serve two sequences at once.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : actions_) copies.push_back(action->clone());
    return Sequence::create(copies);
}

// Reverses both the order and each child: move then rotate becomes rotate back, then move back.
// One child without an opposite makes the whole result nullptr.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* action = (*it)->reverse();
        if (!action) return nullptr;
        reversed.push_back(action);
    }
    return Sequence::create(reversed);
}

// Spawn ------------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty() || std::find(actions.begin(), actions.end(), nullptr) != actions.end()) {
        log("Spawn: empty list or missing action");
        return nullptr;
    }
    auto* spawn = new Spawn();
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        spawn->actions_.emplace_back(action);
        // The longest child sets the length; shorter ones finish early in update().
        longest = std::max(longest, action->getDuration());
    }
    spawn->initWithDuration(longest);
    return autoreleaseIfBuilt(spawn, true);
}

// All children start together, so they read their start values from the same moment. finished_ is
// reset here so that the spawn can run again.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    // Finished children are skipped since they had their stop() already. The check on
    // finished_.size() covers a stop before the first start, when that list is still empty.
    for (std::size_t i = 0; i < actions_.size() && i < finished_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    // Progress is converted to seconds for children of unequal length: in a spawn of 2 s, t = 0.25
    // is 0.5 s, which puts a 1 s child at 0.5.
    const double now = static_cast<double>(t) * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i].get();
        const double length = action->getDuration();
        if (now >= length - kActionTimeEpsilon || t >= 1.0f) {
            finished_[i] = true;
            action->update(1.0f);
            // Stopping the spawn from a child's callback clears target_; going on would update
            // children that have been detached.
            if (!target_) return;
            action->stop();
        } else {
            // A child without length takes the branch above for t of 0 or more, so length is
            // positive here.
            action->update(static_cast<float>(now / length));
            if (!target_) return;
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : actions_) copies.push_back(action->clone());
    return Spawn::create(copies);
}

Spawn* Spawn::reverse() const {
    // Each part is reversed and delayed so that all of them end together.
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : actions_) {
        FiniteTimeAction* back = action->reverse();
        if (!back) return nullptr;
        // Lengths 1 and 3 give the short child a wait of 2 before its 1 s reverse, so both fill 3
        // s. This mirrors the forward run, where it ended 2 s early.
        const float wait = duration_ - action->getDuration();
        reversed.push_back(wait > 0.0f ? Sequence::create({DelayTime::create(wait), back}) : back);
    }
    return Spawn::create(reversed);
}

// Repeat / RepeatForever ---------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: missing action");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->inner_ = action;
    repeat->times_ = times;
    // Zero repetitions give a length of 0, and startWithTarget() then leaves the inner action
    // unstarted.
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    return autoreleaseIfBuilt(repeat, true);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

// innerRunning_ keeps the inner action from being stopped when it is between runs, has completed
// them all or was not started.
void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const double length = inner_->getDuration();
    const double now = static_cast<double>(t) * duration_;
    auto runEnded = [&] {
        // An inner action without length has no end times to compare, so all its runs happen in
        // the one update where t reaches 1.
        return t >= 1.0f || (length > 0.0 && now >= (completed_ + 1) * length - kActionTimeEpsilon);
    };
    // One update can complete several runs. With a 0.5 s action repeated 4 times, t = 0.65 is 1.3
    // s: two runs complete and the third is left at 0.6.
    while (completed_ < times_ && runEnded()) {
        inner_->update(1.0f);
        if (!target_) return;
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
        if (completed_ < times_) {
            // Restarting reads new start values, so a repeated MoveBy adds up: three runs of 10
            // move the node by 30.
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
    }
    // Skipped after the last run, when nothing is started, and for a zero length, which cannot be
    // divided by.
    if (innerRunning_ && length > 0.0) inner_->update(static_cast<float>((now - completed_ * length) / length));
}

Repeat* Repeat::clone() const {
    return Repeat::create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    // Each run is undone by one reversed run, so the count stays; without an inner opposite there
    // is no reverse.
    FiniteTimeAction* back = inner_->reverse();
    return back ? Repeat::create(back, times_) : nullptr;
}

// Takes an ActionInterval, not just any finite action, because step() needs getElapsed() to work
// out the leftover time.
RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: missing action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    return autoreleaseIfBuilt(repeat, true);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // The inner action may have been stopped already, which its null target shows.
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    // With a 0.5 s inner action, a step of 0.6 s ends one run and passes 0.1 s to the next. A step
    // of 1.2 s goes round the loop twice and leaves 0.2 s.
    inner_->step(dt);
    // target_ is tested on each round because a callback in the inner step may stop this action,
    // and the inner one must not be restarted then.
    while (target_ && inner_->isDone()) {
        // The time past the end of one run belongs to the next run.
        const double leftover = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // A run of no length goes once per frame, never in an endless loop.
        if (inner_->getDuration() <= 0.0f || leftover <= kActionTimeEpsilon) break;
        inner_->step(static_cast<float>(leftover));
    }
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(inner_->clone());
}

// Instant actions ---------------------------------------------------------------------------------------

Show* Show::create() {
    auto* action = new Show();
    return autoreleaseIfBuilt(action, true);
}

void Show::update(float) {
    target_->setVisible(true);
}

Show* Show::clone() const {
    return Show::create();
}

// Hides the node whatever its visibility was before; the earlier state is not recorded.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    auto* action = new Hide();
    return autoreleaseIfBuilt(action, true);
}

void Hide::update(float) {
    target_->setVisible(false);
}

Hide* Hide::clone() const {
    return Hide::create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->position_ = position;
    return autoreleaseIfBuilt(action, true);
}

void Place::update(float) {
    // Ignores the progress value, as the other instant actions do: ActionInstant and the
    // containers apply it with 1.
    target_->setPosition(position_);
}

Place* Place::clone() const {
    return Place::create(position_);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->function_ = std::move(function);
    return autoreleaseIfBuilt(action, true);
}

void CallFunc::update(float) {
    if (!function_) return;
    // The call may remove the node or stop this action; keep both alive through it.
    RefPtr<Node> keepTarget(target_);
    RefPtr<CallFunc> keepSelf(this);
    // The local copy keeps the callable intact while it runs, whatever happens to the member
    // meanwhile.
    auto function = function_;
    function();
}

CallFunc* CallFunc::clone() const {
    // The clone gets its own copy of the callable; state behind captured pointers is shared with
    // the original.
    return CallFunc::create(function_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->cleanup_ = cleanup;
    return autoreleaseIfBuilt(action, true);
}

void RemoveSelf::update(float) {
    // Leaving the parent may drop the last other reference to the node, so this one holds it until
    // the removal has returned.
    RefPtr<Node> keepTarget(target_);
    target_->removeFromParentAndCleanup(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(cleanup_);
}

}  // namespace engine
