#pragma once
// Timers and per-frame updates. Every update() runs on game time: the frame's
// dt times the global time scale, so a time scale of 5 runs every action and
// timer five times as fast.
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/PointerSet.h"

namespace engine {

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Game seconds per real second; 1 by default.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Calls `callback` after `delay` seconds, then every `interval` seconds
    // (every frame when 0), 1 + `repeat` times in all (kRepeatForever: until
    // unscheduled). It receives the game seconds since its previous call.
    // A timer with the same key and target is replaced. A step that spans
    // several intervals calls it once per interval.
    void schedule(std::function<void(float)> callback, void* target, float interval, unsigned repeat,
                  float delay, const std::string& key);
    // Calls `callback` once, after `delay` seconds.
    void scheduleOnce(std::function<void(float)> callback, void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, void* target) const;
    // A paused target's timers wait (nodes pause theirs while off the running scene).
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Calls `callback` every update with the game dt, before the timers, in
    // ascending `priority` (the director's action manager uses the lowest).
    void scheduleUpdate(std::function<void(float)> callback, void* target, int priority);
    void unscheduleUpdate(void* target);

    // Advances by `dt` real seconds (game time: dt times the time scale).
    void update(float dt);
    // Drops every timer and update; keeps the time scale.
    void unscheduleAll();

private:
    struct Timer {
        std::function<void(float)> callback;
        void* target = nullptr;
        std::string key;
        double interval = 0.0;
        double delay = 0.0;
        unsigned repeat = 0;
        unsigned timesCalled = 0;
        double elapsed = 0.0;
        double sinceLastCall = 0.0;
        bool cancelled = false;
    };
    struct Update {
        std::function<void(float)> callback;
        void* target = nullptr;
        int priority = 0;
        bool cancelled = false;
    };
    // Returns false once the timer is used up.
    static bool advance(Timer& timer, double dt);

    float timeScale_ = 1.0f;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Update>> updates_;
    // What update() runs this frame (see there).
    std::vector<std::shared_ptr<Timer>> timersRunning_;
    std::vector<std::shared_ptr<Update>> updatesRunning_;
    PointerSet pausedTargets_;
};

}  // namespace engine
