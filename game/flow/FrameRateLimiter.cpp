/*
 * Holds the frame rate down by blocking the thread after each frame for the time left of that
 * frame's share.
 */
#include "game/flow/FrameRateLimiter.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace game {

std::function<void(int)> FrameRateLimiter::Sleep = [](int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
};

int FrameRateLimiter::SleepMillis(double scaledFrameSeconds) {
    // The negated comparison also catches NaN, which a plain MaxFrames <= 0 would let through.
    if (!(MaxFrames > 0.0f) || !std::isfinite(MaxFrames)) {
        if (!warned_) {
            warned_ = true;
            engine::Log::Warning("FrameRateLimiter on '" + Owner()->Name() +
                                 "': MaxFrames must be a positive number; no frame cap applied");
        }
        return 0;
    }
    if (MaxFrames < 4.0f) {
        MaxFrames = 4.0f;
    } else if (MaxFrames >= 60.0f) {
        return 0;
    }
    // A cap of 30 and a frame of 0.01 s leave 33.33 - 10 = 23.33 ms, cut to 23.
    const double ms = 1000.0 / static_cast<double>(MaxFrames) - scaledFrameSeconds * 1000.0;
    // At most 250 ms (a cap of 4); a long or sped-up frame gives a negative time: no sleep.
    if (!(ms >= 1.0)) return 0;
    return static_cast<int>(std::trunc(ms));
}

void FrameRateLimiter::OnAfterFrame() {
    const int ms = SleepMillis(static_cast<double>(GetTime().frameTime));
    // Calling an empty Sleep would throw, so it is tested first.
    if (ms >= 1 && Sleep) Sleep(ms);
}

}  // namespace game
