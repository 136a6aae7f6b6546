#pragma once
// Chooses the fraction of the screen's resolution that the 3D picture is drawn at, from the
// lengths of the frames drawn so far, so that a device too slow for its full resolution still
// holds the frame budget: sustained long frames lower the scale (down to kFloor), frames with
// room to spare raise it again. The interface is not its business: it is always drawn at the
// screen's resolution over the scaled picture.
//
// It decides once per window of frames from the window's 80th percentile, so a few hitches
// (a level load, a collected goody's burst) move nothing. Between the level that lowers
// (over kLowerAt of the budget) and the one that raises (the next step up would still take at
// most kRaiseFits of it) lies a band where it stays put. A frame length that cannot show room
// (a display's refresh quantises every frame to the budget) is met by a careful probe: after
// a quiet while at one step it tries the next one up; a step that is given back at once is
// tried again only after twice the wait (up to ten minutes at 60 frames a second), so a step
// that does not fit is not flickered to.
#include <array>

namespace engine {

class RenderScale {
public:
    static constexpr int kSteps = 9;  // 1.0, 0.95, ..., 0.6
    static constexpr float kStep = 0.05f;
    static constexpr float kFloor = 1.0f - kStep * (kSteps - 1);
    static constexpr int kWindow = 30;  // frames per decision
    static constexpr int kSettle = 5;   // frames after a change that are not measured
    static constexpr double kLowerAt = 1.1;
    static constexpr double kRaiseFits = 0.9;
    // A frame longer than this is a pause (a hidden page, a load), not the device's pace.
    static constexpr double kPauseMs = 250.0;
    // Quiet windows before a step up is probed, and the longest such wait.
    static constexpr int kProbeWait = 8;
    static constexpr int kMaxProbeWait = 1200;

    explicit RenderScale(double budgetMs = 1000.0 / 60.0) : budgetMs_(budgetMs) { Reset(); }

    // The frame budget in milliseconds (1000 / the target frame rate).
    void SetBudget(double ms) {
        if (ms > 0.0) budgetMs_ = ms;
    }
    double Budget() const { return budgetMs_; }
    // Notes the length of one frame in milliseconds; true when the scale changed with it.
    bool AddFrame(double ms);
    float Scale() const { return ScaleOf(step_); }
    // Back to the full resolution, forgetting everything measured.
    void Reset();

private:
    static float ScaleOf(int step) { return 1.0f - kStep * static_cast<float>(step); }
    void Change(int step);

    double budgetMs_;
    int step_ = 0;  // 0: full resolution
    std::array<double, kWindow> frames_{};
    int count_ = 0;
    int settle_ = 0;
    int quietWindows_ = 0;
    bool justRaised_ = false;
    // Quiet windows needed before a probe up to each step, doubled by each probe given back.
    std::array<int, kSteps> probeWait_{};
};

}  // namespace engine
