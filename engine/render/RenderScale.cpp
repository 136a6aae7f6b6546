#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderScale::Reset() {
    step_ = 0;
    count_ = 0;
    settle_ = 0;
    quietWindows_ = 0;
    justRaised_ = false;
    probeWait_.fill(kProbeWait);
}

void RenderScale::Change(int step) {
    justRaised_ = step < step_;
    step_ = step;
    count_ = 0;
    settle_ = kSettle;
    quietWindows_ = 0;
}

bool RenderScale::AddFrame(double ms) {
    if (!(ms >= 0.0) || ms > kPauseMs) {
        // What was measured before the pause says nothing about the frames after it.
        count_ = 0;
        return false;
    }
    if (settle_ > 0) {
        --settle_;
        return false;
    }
    frames_[static_cast<size_t>(count_++)] = ms;
    if (count_ < kWindow) return false;
    count_ = 0;
    std::array<double, kWindow> sorted = frames_;
    const size_t at = kWindow * 4 / 5;
    std::nth_element(sorted.begin(), sorted.begin() + at, sorted.end());
    const double p80 = sorted[at];
    const float scale = Scale();

    if (p80 > budgetMs_ * kLowerAt) {
        quietWindows_ = 0;
        if (step_ == kSteps - 1) return false;
        // The picture's cost goes with its pixels, the square of the scale: aim below the
        // budget in one go, but by no more than three steps at once.
        const double wanted = scale * std::sqrt(budgetMs_ * kRaiseFits / p80);
        int steps = std::clamp(static_cast<int>(std::ceil((scale - wanted) / kStep - 1e-6)), 1, 3);
        if (justRaised_) {
            // The step just taken does not fit; the one below it did.
            probeWait_[static_cast<size_t>(step_)] =
                std::min(probeWait_[static_cast<size_t>(step_)] * 2, kMaxProbeWait);
            steps = 1;
        }
        Change(std::min(step_ + steps, kSteps - 1));
        return true;
    }
    justRaised_ = false;
    if (step_ == 0) return false;
    ++quietWindows_;
    const int up = step_ - 1;
    const double ratio = ScaleOf(up) / scale;
    const bool fits = p80 * ratio * ratio <= budgetMs_ * kRaiseFits;
    // A step given back before is not trusted to the estimate again: only the wait brings it.
    const bool failedBefore = probeWait_[static_cast<size_t>(up)] > kProbeWait;
    // Two quiet windows at least: one short stretch of a varying load does not bring it back.
    if ((fits && !failedBefore && quietWindows_ >= 2) ||
        quietWindows_ >= probeWait_[static_cast<size_t>(up)]) {
        Change(up);
        return true;
    }
    return false;
}

}  // namespace engine
