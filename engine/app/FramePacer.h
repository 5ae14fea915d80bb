#pragma once
// Holds a frame loop driven by the display (one callback per refresh) to the
// game's step: on a 120 Hz screen every other refresh runs a frame, on 60 Hz
// or slower every one does. The caller passes the clock; the pacer reads none.
namespace engine {

class FramePacer {
public:
    // `interval`: seconds between game frames (1/60).
    explicit FramePacer(double interval) : interval_(interval) {}
    // A refresh at `now` seconds: whether to run a frame, and then its dt in
    // `dt` (the time since the last frame, at most `maxDt`; 0 for the first).
    bool tick(double now, double maxDt, double& dt);
    // The loop was stopped (background): the next tick starts afresh, with no long dt.
    void restart() { started_ = false; }

private:
    double interval_;
    bool started_ = false;
    double last_ = 0;  // when the last frame ran
    double due_ = 0;   // when the next one is due
};

}  // namespace engine
