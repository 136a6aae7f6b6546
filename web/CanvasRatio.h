#pragma once
// CanvasRatio: the second stage of the page's adaptive resolution. The renderer first lowers
// its 3D picture's scale (down to its floor); when frames still run long at the floor, the
// canvas itself is drawn at fewer pixels per CSS pixel, a quarter pixel at a time, down to one
// canvas pixel per CSS pixel. A browser that rasterises WebGL on its CPU
// pays for every canvas pixel each frame (the picture, the interface over it, and the copy the
// page's compositor makes), so on such a device the canvas's size is what holds the budget;
// a phone with a GPU never gets here and keeps its full pixel ratio.
//
// It decides once per window of frames from the window's 80th percentile, as the render scale
// does. It raises the ratio again only when the 3D picture is back at full scale (the renderer
// found room there) for a while; a raise that is taken back soon doubles that wait, so a ratio
// that does not fit is not flickered to.
//
// A new ratio waits while a finger is down: the game keeps a held finger's earlier positions in
// the canvas's pixels (where a drag started, where it was a frame ago), so a resize under the
// finger would read as a jump of the finger and steer the runner. The change is made on the
// first frame with no finger on the screen, and the frames in between are not measured (they
// are at the old ratio, and the decision is taken).
#include <algorithm>
#include <array>

namespace webpage {

class CanvasRatio {
public:
    static constexpr double kStep = 0.25;    // canvas pixels per CSS pixel
    static constexpr int kWindow = 30;       // frames per decision
    static constexpr int kSettle = 10;       // frames after a change that are not measured
    static constexpr double kLowerAt = 1.1;  // of the budget, at the 80th percentile
    static constexpr double kPauseMs = 250.0;
    static constexpr int kRaiseWait = 8;  // windows at full 3D scale before a raise
    static constexpr int kMaxRaiseWait = 1200;
    static constexpr int kRecent = 4;  // windows after a raise in which a lower is a miss

    explicit CanvasRatio(double maxRatio = 1.0) { Reset(maxRatio); }

    // Starts again at `maxRatio` (at least 1): a new canvas size or device ratio.
    void Reset(double maxRatio) {
        max_ = std::max(1.0, maxRatio);
        ratio_ = max_;
        pending_ = max_;
        count_ = 0;
        settle_ = 0;
        fullScaleWindows_ = 0;
        sinceRaise_ = -1;
        raiseWait_ = kRaiseWait;
    }

    // The ratio the canvas is drawn at now; a decided change that waits for the fingers to
    // lift is Pending().
    double Ratio() const { return ratio_; }
    double MaxRatio() const { return max_; }
    bool Pending() const { return pending_ != ratio_; }

    // Held, the ratio stays as it is (nothing is measured, nothing waiting is made): a test that
    // compares two pictures of the same screen holds it. Released, it adapts again.
    void Hold(bool held) { held_ = held; }
    bool Held() const { return held_; }

    // Asks for `ratio` (kept within 1 and the maximum) as a decision of the adaptation would:
    // made at once or, while a finger is down, on the first frame without one.
    void Request(double ratio) { pending_ = std::clamp(ratio, 1.0, max_); }

    // Notes one frame: its length and the budget in milliseconds, whether the renderer's 3D
    // picture is at its scale's floor or at full scale this frame, and whether a finger is on
    // the screen. True when Ratio() changed.
    bool AddFrame(double ms, double budgetMs, bool sceneAtFloor, bool sceneAtFull,
                  bool fingerDown = false) {
        if (held_) return false;
        if (Pending()) {
            if (fingerDown) return false;
            ratio_ = pending_;
            settle_ = kSettle;
            count_ = 0;
            return true;
        }
        if (ms <= 0.0 || ms > kPauseMs) return false;
        if (settle_ > 0) {
            --settle_;
            return false;
        }
        frames_[count_++] = ms;
        atFloor_ = count_ == 1 ? sceneAtFloor : atFloor_ && sceneAtFloor;
        atFull_ = count_ == 1 ? sceneAtFull : atFull_ && sceneAtFull;
        if (count_ < kWindow) return false;
        count_ = 0;
        std::array<double, kWindow> sorted = frames_;
        std::nth_element(sorted.begin(), sorted.begin() + kWindow * 8 / 10, sorted.end());
        const double p80 = sorted[kWindow * 8 / 10];
        if (sinceRaise_ >= 0) ++sinceRaise_;
        if (atFloor_ && p80 > kLowerAt * budgetMs && ratio_ > 1.0) {
            if (sinceRaise_ >= 0 && sinceRaise_ <= kRecent)
                raiseWait_ = std::min(kMaxRaiseWait, raiseWait_ * 2);
            sinceRaise_ = -1;
            fullScaleWindows_ = 0;
            return Change(std::max(1.0, ratio_ - kStep), fingerDown);
        }
        fullScaleWindows_ = atFull_ ? fullScaleWindows_ + 1 : 0;
        if (ratio_ < max_ && fullScaleWindows_ >= raiseWait_) {
            fullScaleWindows_ = 0;
            sinceRaise_ = 0;
            return Change(std::min(max_, ratio_ + kStep), fingerDown);
        }
        return false;
    }

private:
    bool Change(double ratio, bool fingerDown) {
        pending_ = ratio;
        if (fingerDown || ratio == ratio_) return false;
        ratio_ = ratio;
        settle_ = kSettle;
        return true;
    }

    double max_ = 1.0;
    double ratio_ = 1.0;
    double pending_ = 1.0;  // the ratio decided on; differs from ratio_ while it waits
    bool held_ = false;
    std::array<double, kWindow> frames_{};
    int count_ = 0;
    int settle_ = 0;
    bool atFloor_ = false;
    bool atFull_ = false;
    int fullScaleWindows_ = 0;
    int sinceRaise_ = -1;  // windows since the latest raise; -1: none pending
    int raiseWait_ = kRaiseWait;
};

}  // namespace webpage
