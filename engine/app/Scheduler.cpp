/*
 * Keeps timers and per-frame updates for targets identified by pointer, and runs them on scaled
 * time. Cancelling only sets a flag, which the running loops check before each call; update()
 * removes flagged entries once its loops are done. This lets callbacks schedule and cancel freely,
 * themselves included. Updates run first in priority order, then timers in the order they were
 * scheduled.
 */
#include "engine/app/Scheduler.h"

#include <algorithm>

#include "engine/action/ActionTime.h"

namespace engine {

void Scheduler::schedule(std::function<void(float)> callback, void* target, float interval, unsigned repeat,
                         float delay, const std::string& key) {
    // The old timer is only flagged and stays in the list beside its replacement until update()
    // sweeps it out.
    unschedule(key, target);
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->repeat = repeat;
    timers_.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(std::function<void(float)> callback, void* target, float delay, const std::string& key) {
    schedule(std::move(callback), target, 0.0f, 0, delay, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& timer : timers_)
        if (timer->target == target && timer->key == key) timer->cancelled = true;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& timer : timers_)
        if (timer->target == target) timer->cancelled = true;
    for (auto& update : updates_)
        if (update->target == target) update->cancelled = true;
    // The pause goes too; otherwise timers scheduled later for the same pointer would start out
    // paused.
    pausedTargets_.erase(target);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& timer) {
        // Cancelled timers can linger in the list until the next sweep, so they must be skipped
        // here.
        return !timer->cancelled && timer->target == target && timer->key == key;
    });
}

// A paused timer is not advanced at all, so after resuming it still has the same time left to
// wait.
void Scheduler::pauseTarget(void* target) {
    pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(void* target) {
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(void* target) const {
    return pausedTargets_.contains(target);
}

void Scheduler::scheduleUpdate(std::function<void(float)> callback, void* target, int priority) {
    unscheduleUpdate(target);
    auto update = std::make_shared<Update>();
    update->callback = std::move(callback);
    update->target = target;
    update->priority = priority;
    // upper_bound places the entry after those of equal priority, so equals run in the order they
    // were scheduled.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const std::shared_ptr<Update>& u) { return p < u->priority; });
    updates_.insert(at, std::move(update));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& update : updates_)
        if (update->target == target) update->cancelled = true;
}

bool Scheduler::advance(Timer& timer, double dt) {
    timer.elapsed += dt;
    timer.sinceLastCall += dt;
    // The first call is not a repeat: a repeat of 2 is used up after three calls.
    auto usedUp = [&timer] { return timer.repeat != kRepeatForever && timer.timesCalled > timer.repeat; };
    if (timer.interval <= 0.0) {
        // Every frame once the delay has passed.
        if (timer.elapsed < timer.delay - kActionTimeEpsilon) return true;
        // The first call's time includes the delay: with a delay of 0.5 and frames of 0.2, it
        // comes in the third frame and receives 0.6.
        const double since = timer.sinceLastCall;
        timer.sinceLastCall = 0.0;
        ++timer.timesCalled;
        timer.callback(static_cast<float>(since));
        return !usedUp();
    }
    // Due at the delay (or after one interval when there is none), then every
    // interval; a long step makes up every call it covered.
    const double first = timer.delay > 0.0 ? timer.delay : timer.interval;
    // With interval 0.5, no delay and a step of 1.2, this calls at 0.5 and 1.0, passing 0.5 each
    // time. The flag is tested on every turn so that a callback cancelling its own timer ends the
    // catch-up.
    while (!timer.cancelled && !usedUp()) {
        // Computed from the call count rather than from the last call, so late frames do not push
        // later calls back.
        const double due = first + timer.timesCalled * timer.interval;
        if (timer.elapsed < due - kActionTimeEpsilon) break;
        const double since = timer.timesCalled == 0 ? first : timer.interval;
        timer.sinceLastCall = timer.elapsed - due;
        ++timer.timesCalled;
        timer.callback(static_cast<float>(since));
    }
    return !usedUp();
}

void Scheduler::update(float dt) {
    const double scaled = static_cast<double>(dt) * timeScale_;
    // Callbacks may schedule and unschedule, so they run over copies of the
    // lists, made in buffers kept between frames (no allocation once warm).
    updatesRunning_.assign(updates_.begin(), updates_.end());
    for (const auto& update : updatesRunning_)
        if (!update->cancelled && !isTargetPaused(update->target)) update->callback(static_cast<float>(scaled));
    updatesRunning_.clear();
    // Copied after the updates have run, so a timer they schedule already advances in this frame;
    // one scheduled by a timer callback waits for the next.
    timersRunning_.assign(timers_.begin(), timers_.end());
    for (const auto& timer : timersRunning_) {
        if (timer->cancelled || isTargetPaused(timer->target)) continue;
        if (!advance(*timer, scaled)) timer->cancelled = true;
    }
    timersRunning_.clear();
    std::erase_if(timers_, [](const auto& timer) { return timer->cancelled; });
    std::erase_if(updates_, [](const auto& update) { return update->cancelled; });
}

void Scheduler::unscheduleAll() {
    timers_.clear();
    updates_.clear();
    pausedTargets_.clear();
}

}  // namespace engine
