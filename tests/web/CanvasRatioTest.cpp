// The page's adaptive canvas ratio (web/CanvasRatio.h): it steps down only while the 3D picture
// is already at its scale's floor and frames still run long, never below one pixel per CSS
// pixel, comes back up once the picture has room at full scale, and waits longer after a raise
// that did not hold.
#include <gtest/gtest.h>

#include "web/CanvasRatio.h"

namespace {

using webpage::CanvasRatio;
constexpr double kBudget = 1000.0 / 60.0;

// Plays `frames` frames of `ms` each; the ratios the canvas was set to on the way.
std::vector<double> Play(CanvasRatio& r, int frames, double ms, bool atFloor, bool atFull) {
    std::vector<double> changes;
    for (int i = 0; i < frames; ++i)
        if (r.AddFrame(ms, kBudget, atFloor, atFull)) changes.push_back(r.Ratio());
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

}  // namespace
