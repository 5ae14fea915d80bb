#include "engine/app/FramePacer.h"

#include <algorithm>

namespace engine {

bool FramePacer::tick(double now, double maxDt, double& dt) {
    if (!started_) {
        started_ = true;
        last_ = now;
        due_ = now + interval_;
        dt = 0;
        return true;
    }
    // A refresh a quarter interval early still runs the frame: refreshes
    // jitter, and a 60 Hz display must not drop every other one.
    if (now < due_ - interval_ / 4) return false;
    dt = std::min(maxDt, now - last_);
    last_ = now;
    // Due times keep the average at the step; after a stall they start again from now.
    due_ = std::max(due_ + interval_, now + interval_ / 2);
    return true;
}

}  // namespace engine
