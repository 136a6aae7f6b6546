// The page's adaptive canvas ratio (web/CanvasRatio.h): it steps down only while the 3D picture
// is already at its scale's floor and frames still run long, never below one pixel per CSS
// pixel, comes back up once the picture has room at full scale, waits longer after a raise
// that did not hold, makes no change under a held finger, and stays put while held for a test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "web/CanvasRatio.h"

namespace {

using webpage::CanvasRatio;
constexpr double kBudget = 1000.0 / 60.0;

// Plays `frames` frames of `ms` each; the ratios the canvas was set to on the way.
std::vector<double> Play(CanvasRatio& r, int frames, double ms, bool atFloor, bool atFull,
                         bool fingerDown = false) {
    std::vector<double> changes;
    for (int i = 0; i < frames; ++i)
        if (r.AddFrame(ms, kBudget, atFloor, atFull, fingerDown)) changes.push_back(r.Ratio());
    return changes;
}

TEST(CanvasRatio, LowersOnlyWhenThePictureIsAtItsFloorAndStopsAtOnePixelPerCssPixel) {
    CanvasRatio r(2.0);
    // Slow frames while the renderer still has scale to give: the canvas stays.
    EXPECT_TRUE(Play(r, 300, 33.3, false, false).empty());
    EXPECT_EQ(r.Ratio(), 2.0);
    // At the floor the ratio steps down a quarter at a time, to 1 and no further.
    EXPECT_EQ(Play(r, 1000, 33.3, true, false), (std::vector<double>{1.75, 1.5, 1.25, 1.0}));
    EXPECT_EQ(r.Ratio(), 1.0);
}

TEST(CanvasRatio, IgnoresPausesAndFramesWithinTheBudget) {
    CanvasRatio r(2.0);
    EXPECT_TRUE(Play(r, 300, 17.0, true, false).empty());   // a display-rate frame is in budget
    EXPECT_TRUE(Play(r, 300, 400.0, true, false).empty());  // a hidden page, a load
    EXPECT_EQ(r.Ratio(), 2.0);
}

TEST(CanvasRatio, ADeviceAtRatioOneIsNeverLowered) {
    CanvasRatio r(1.0);
    EXPECT_TRUE(Play(r, 1000, 50.0, true, false).empty());
    CanvasRatio below(0.5);  // a canvas the game made smaller than its CSS size
    EXPECT_EQ(below.MaxRatio(), 1.0);
    EXPECT_TRUE(Play(below, 1000, 50.0, true, false).empty());
}

TEST(CanvasRatio, RaisesBackWhenThePictureHasRoomAndWaitsLongerAfterAMiss) {
    CanvasRatio r(2.0);
    Play(r, 1000, 33.3, true, false);
    ASSERT_EQ(r.Ratio(), 1.0);
    // Fast frames at a 3D scale below full are not enough: the renderer raises first.
    EXPECT_TRUE(Play(r, 600, 16.7, false, false).empty());
    // At full 3D scale with room: one step up after the quiet wait (8 windows of 30 frames).
    int frames = 0;
    while (!r.AddFrame(16.7, kBudget, false, true) && frames < 10000)
        ++frames;
    EXPECT_EQ(r.Ratio(), 1.25);
    EXPECT_EQ(frames, 8 * CanvasRatio::kWindow - 1);
    // The step does not hold (slow again at once): back down, and the next wait is doubled.
    EXPECT_EQ(Play(r, CanvasRatio::kSettle + CanvasRatio::kWindow, 33.3, true, false),
              (std::vector<double>{1.0}));
    frames = 0;
    while (!r.AddFrame(16.7, kBudget, false, true) && frames < 10000)
        ++frames;
    EXPECT_EQ(r.Ratio(), 1.25);
    EXPECT_EQ(frames, CanvasRatio::kSettle + 16 * CanvasRatio::kWindow - 1);
}

TEST(CanvasRatio, AWindowCountsAsAtTheFloorOnlyIfAllItsFramesWere) {
    CanvasRatio r(2.0);
    for (int i = 0; i < 600; ++i)
        r.AddFrame(33.3, kBudget, i % CanvasRatio::kWindow != 0, false);
    EXPECT_EQ(r.Ratio(), 2.0);
}

// The page's touches as the game sees them: a finger's position in canvas pixels at the size
// the canvas has when the finger moves, and a drag's steering from the world point under the
// finger (the camera's viewport is the canvas). A resize between two moves of a held finger
// would read as a jump of it.
struct Drag {
    double canvasWidth;  // pixels at the current ratio
    double previousWorldX = 0.0;
    double largestStep = 0.0;  // the largest steer of one frame, in world units
    double WorldX(double fingerPixels) const { return fingerPixels / canvasWidth * 10.0 - 5.0; }
    void Begin(double pixels) { previousWorldX = WorldX(pixels); }
    void Hold(double pixels) {
        const double x = WorldX(pixels);
        largestStep = std::max(largestStep, std::fabs(x - previousWorldX));
        previousWorldX = x;
    }
};

TEST(CanvasRatio, ALowerDecidedUnderAHeldFingerWaitsUntilItLifts) {
    CanvasRatio r(2.0);
    const double css = 390.0;
    Drag drag{css * r.Ratio()};
    double fingerCss = 195.0;
    drag.Begin(fingerCss * r.Ratio());
    // A slow phone at the floor drags right for 600 frames: the decision is taken, not made.
    std::vector<double> changes;
    for (int i = 0; i < 600; ++i) {
        fingerCss += 0.2;
        // The finger's position was taken at the canvas's size before this frame's change.
        const double pixels = fingerCss * r.Ratio();
        if (r.AddFrame(33.3, kBudget, true, false, true)) changes.push_back(r.Ratio());
        drag.canvasWidth = css * r.Ratio();
        drag.Hold(pixels);
    }
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(r.Ratio(), 2.0);
    EXPECT_TRUE(r.Pending());
    // Every frame steered as far as the finger went (0.2 of 390 CSS pixels), none by a jump.
    EXPECT_NEAR(drag.largestStep, 0.2 / css * 10.0, 1e-9);
    // The first frame with no finger down makes the change; later frames are measured again.
    EXPECT_TRUE(r.AddFrame(33.3, kBudget, true, false, false));
    EXPECT_EQ(r.Ratio(), 1.75);
    EXPECT_FALSE(r.Pending());
    EXPECT_EQ(Play(r, CanvasRatio::kSettle + CanvasRatio::kWindow, 33.3, true, false),
              (std::vector<double>{1.5}));
}

TEST(CanvasRatio, ARaiseAndATestsRequestWaitForTheFingerToo) {
    CanvasRatio r(2.0);
    Play(r, 1000, 33.3, true, false);
    ASSERT_EQ(r.Ratio(), 1.0);
    // Room at full scale while a finger is held: the raise is decided but not made.
    EXPECT_TRUE(Play(r, 20 * CanvasRatio::kWindow, 16.7, false, true, true).empty());
    EXPECT_TRUE(r.Pending());
    EXPECT_EQ(Play(r, 1, 16.7, false, true, false), (std::vector<double>{1.25}));
    // A requested ratio is kept within 1 and the maximum and waits the same way.
    r.Request(9.0);
    EXPECT_TRUE(Play(r, 50, 16.7, false, false, true).empty());
    EXPECT_EQ(Play(r, 1, 16.7, false, false, false), (std::vector<double>{2.0}));
    r.Request(0.5);
    EXPECT_EQ(Play(r, 1, 16.7, false, false, false), (std::vector<double>{1.0}));
}

TEST(CanvasRatio, HeldItNeitherMeasuresNorMakesAWaitingChange) {
    CanvasRatio r(2.0);
    r.Request(1.5);
    r.Hold(true);
    EXPECT_TRUE(Play(r, 1000, 50.0, true, false).empty());
    EXPECT_EQ(r.Ratio(), 2.0);
    // A new size of the canvas keeps it held.
    r.Reset(2.0);
    EXPECT_TRUE(r.Held());
    EXPECT_TRUE(Play(r, 1000, 50.0, true, false).empty());
    r.Hold(false);
    EXPECT_EQ(Play(r, 1000, 50.0, true, false), (std::vector<double>{1.75, 1.5, 1.25, 1.0}));
}

}  // namespace
