#pragma once
// Paces the game on a display that calls it back at its own rate (a browser's animation
// frames) instead of sleeping: a callback that comes before the game's next frame is due is
// skipped. Frames are due at the game's target rate on a running schedule, so a display
// faster than the game (120 or 144 Hz) still plays the target rate on average, and a display
// at the game's rate plays every callback even when callbacks come a little early.
namespace engine {

class FrameSkip {
public:
    // True when the callback at `nowMs` (a monotonic clock in milliseconds) plays a frame of a
    // game targeting `targetFps` (≤ 0: 60); `seconds` is then the time since the last frame
    // played (1 / target for the first).
    bool Take(double nowMs, int targetFps, double& seconds);
    // Starts the schedule again at the next callback, which plays one frame of 1 / target:
    // for a game that was paused (a hidden page, a lost GL context), whose time must not
    // jump by the pause.
    void Restart() { started_ = false; }

private:
    bool started_ = false;
    double lastMs_ = 0.0;  // when the last frame was played
    double dueMs_ = 0.0;   // when the next frame is due
};

}  // namespace engine
