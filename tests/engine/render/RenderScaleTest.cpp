// The adaptive render scale's decisions, from sequences of frame lengths given by a model of
// the device: no GPU timer and no drawing involved.
#include "engine/render/RenderScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using engine::RenderScale;

namespace {

constexpr double kBudget = 1000.0 / 60.0;

// A frame's length in milliseconds at a scale, for frame number `frame`.
using Device = std::function<double(float scale, int frame)>;

// Fill-bound: the cost goes with the pixels drawn.
Device FillBound(double fullMs) {
    return [fullMs](float s, int) { return fullMs * s * s; };
}
// A display refreshing at the budget: a frame that is ready in time lasts exactly the budget,
// a late one waits for the next refresh, so the length never shows the room left.
Device Refreshed(double fullMs) {
    return [fullMs](float s, int) {
        const double work = fullMs * s * s;
        return std::ceil(work / kBudget - 1e-9) * kBudget;
    };
}

struct Played {
    float finalScale = 1.0f;
    float lowest = 1.0f;
    int changes = 0;
    int changesInSecondHalf = 0;
};

Played Play(RenderScale& rs, const Device& device, int frames) {
    Played run;
    for (int i = 0; i < frames; ++i) {
        if (rs.AddFrame(device(rs.Scale(), i))) {
            ++run.changes;
            if (i >= frames / 2) ++run.changesInSecondHalf;
        }
        run.lowest = std::min(run.lowest, rs.Scale());
    }
    run.finalScale = rs.Scale();
    return run;
}

TEST(RenderScale, SettlesWhereTheDeviceHoldsTheBudget) {
    struct Case {
        std::string what;
        Device device;
        float minScale, maxScale;
        int maxChangesInSecondHalf;
    };
    const Case cases[] = {
        {"a fast device stays at full resolution", FillBound(8.0), 1.0f, 1.0f, 0},
        {"just inside the budget: no change", FillBound(16.0), 1.0f, 1.0f, 0},
        // 30 ms at full: 0.75 takes 16.9 ms (under the lowering line), 0.8 would take 19.2.
        // A probe up to 0.8 now and then, given back: the frames at 0.75 sit at the budget
        // and cannot tell whether there is room.
        {"a slow device goes down and stays", FillBound(30.0), 0.7f, 0.75f, 2},
        {"far too slow: the floor and no lower", FillBound(100.0), RenderScale::kFloor,
         RenderScale::kFloor, 0},
        {"hitches every tenth frame move nothing",
         [](float, int i) { return i % 10 == 0 ? 60.0 : 9.0; }, 1.0f, 1.0f, 0},
        {"pauses (a hidden page) are not slow frames",
         [](float, int i) { return i % 40 == 0 ? 2000.0 : 9.0; }, 1.0f, 1.0f, 0},
        // 20 ms at full fits the refresh from 0.9 down; 0.95 is over. A probe up to 0.95 now
        // and then, each one given back, the waits between them doubling.
        {"refresh-quantised frames: rare probes", Refreshed(20.0), 0.85f, 0.95f, 2},
    };
    for (const Case& c : cases) {
        RenderScale rs(kBudget);
        // Ten minutes at 60 frames a second.
        const Played run = Play(rs, c.device, 36000);
        EXPECT_GE(run.finalScale, c.minScale - 1e-4f) << c.what;
        EXPECT_LE(run.finalScale, c.maxScale + 1e-4f) << c.what;
        EXPECT_GE(run.lowest, RenderScale::kFloor - 1e-4f) << c.what;
        EXPECT_LE(run.changesInSecondHalf, c.maxChangesInSecondHalf) << c.what;
    }
}

TEST(RenderScale, ComesBackUpWhenTheLoadGoes) {
    RenderScale rs(kBudget);
    Play(rs, FillBound(40.0), 600);
    EXPECT_LE(rs.Scale(), 0.7f);
    // The heavy stretch is over: the room shows in the frame lengths and every step comes back.
    const Played after = Play(rs, FillBound(8.0), 1200);
    EXPECT_FLOAT_EQ(after.finalScale, 1.0f);
}

TEST(RenderScale, ReactsWithinAFewWindowsAndNotToOneWindow) {
    // One window of long frames after a long quiet stretch lowers once; a second quiet window
    // does not bring the step back before the estimate shows room.
    RenderScale rs(kBudget);
    Play(rs, FillBound(10.0), 300);
    ASSERT_FLOAT_EQ(rs.Scale(), 1.0f);
    int frame = 0;
    while (rs.Scale() == 1.0f && frame < RenderScale::kWindow * 2) {
        rs.AddFrame(25.0);
        ++frame;
    }
    EXPECT_LE(frame, RenderScale::kWindow) << "the first window of long frames lowers";
    EXPECT_LT(rs.Scale(), 1.0f);
    // 25 ms at full; at the new scale that is under the lowering line; no flicker back up.
    const float lowered = rs.Scale();
    const Played quietAtNewCost = Play(rs, FillBound(25.0), 3000);
    EXPECT_LE(quietAtNewCost.finalScale, lowered + RenderScale::kStep + 1e-4f);
    EXPECT_LE(quietAtNewCost.changesInSecondHalf, 2) << "one probe at most, given back";
}

TEST(RenderScale, ResetGoesBackToFullResolution) {
    RenderScale rs(kBudget);
    Play(rs, FillBound(100.0), 600);
    ASSERT_LT(rs.Scale(), 1.0f);
    rs.Reset();
    EXPECT_FLOAT_EQ(rs.Scale(), 1.0f);
    // A slower target rate gives a longer budget: 25 ms frames fit 30 frames a second.
    rs.SetBudget(1000.0 / 30.0);
    EXPECT_FLOAT_EQ(Play(rs, FillBound(25.0), 600).lowest, 1.0f);
}

}  // namespace
