#pragma once
// FrameRateLimiter: caps the frame rate below 60 frames per second by sleeping at the end of
// each frame. A cap below 4 is raised to 4 (and stays raised); a cap of 60 or more does nothing.
// A cap that is not a positive number (0, negative, NaN) means no cap: it is logged once and
// the limiter leaves the frames alone.
#include <functional>

#include "engine/core/Component.h"

namespace game {

class FrameRateLimiter : public engine::Component {
public:
    float MaxFrames = 9999.0f;

    // Milliseconds to sleep after a frame that took `scaledFrameSeconds` (scaled game time),
    // applying the corrections above to MaxFrames.
    int SleepMillis(double scaledFrameSeconds);

    // How the main thread is blocked (tests replace it).
    static std::function<void(int ms)> Sleep;

    void OnAfterFrame() override;

private:
    bool warned_ = false;
};

}  // namespace game
