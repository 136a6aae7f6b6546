#include "engine/platform/FrameSkip.h"

#include <algorithm>

namespace engine {

bool FrameSkip::Take(double nowMs, int targetFps, double& seconds) {
    const double interval = 1000.0 / (targetFps > 0 ? targetFps : 60);
    // Callbacks jitter by a millisecond or two; a quarter of a frame (at most 4 ms) early is
    // on time.
    const double slack = std::min(4.0, interval / 4.0);
    if (!started_) {
        started_ = true;
        lastMs_ = nowMs;
        dueMs_ = nowMs + interval;
        seconds = interval / 1000.0;
        return true;
    }
    if (nowMs < dueMs_ - slack) return false;
    seconds = std::max(0.0, nowMs - lastMs_) / 1000.0;
    lastMs_ = nowMs;
    dueMs_ += interval;
    // After a pause (a hidden page gets no callbacks) the schedule starts again from now
    // instead of playing the missed frames in a burst.
    if (dueMs_ < nowMs) dueMs_ = nowMs + interval;
    return true;
}

}  // namespace engine
