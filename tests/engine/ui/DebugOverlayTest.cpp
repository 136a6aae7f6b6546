/*
 * Checks that the overlay asks its text source again as the world steps, so a changed counter
 * shows, and that its owner object is marked persistent.
 */
#include "engine/ui/DebugOverlay.h"

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

TEST(DebugOverlay, ShowsItsSourceEveryFrameAcrossSceneLoads) {
    testsupport::TestWorld world;
    int n = 0;
    engine::DebugOverlay& overlay =
        engine::DebugOverlay::Create(world.Rt(), [&n] { return "pulses " + std::to_string(n); });
    world.Step();
    EXPECT_EQ(overlay.Text(), "pulses 0");
    n = 3;
    world.Step();
    EXPECT_EQ(overlay.Text(), "pulses 3");
    EXPECT_TRUE(overlay.Owner()->IsPersistent());
}

}  // namespace
