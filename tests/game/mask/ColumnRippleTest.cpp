#include "game/mask/ColumnRipple.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

using engine::Vec3;
using game::ColumnRipple;

namespace {

constexpr float kStep = 0.025f;

// The in-out sine at t: the ease both halves of a pulse use.
float Sine(float t) {
    return 0.5f * (1.0f - std::cos(3.14159265f * t));
}

}  // namespace

// One pulse grows to the peak and comes back to the rest scale on an in-out sine, after its
// delay; later ones take over from the scale the node has when they start.
TEST(ColumnRipple, PulsesFollowTheirDelaysAndEasesAndNewerOnesTakeOver) {
    struct Case {
        const char* name;
        float delay;
        float secondAt;  // < 0: no second pulse
        float at;        // seconds after the first queue
        float expected;
    };
    const float mid = 1.0f + 0.2f * Sine(0.5f);
    const Case cases[] = {
        {"before the delay", 0.1f, -1, 0.075f, 1.0f},
        {"half way up", 0.0f, -1, 0.075f, mid},
        {"half way up after a delay", 0.1f, -1, 0.175f, mid},
        {"peak", 0.0f, -1, 0.15f, 1.2f},
        {"half way down", 0.0f, -1, 0.225f, 1.2f - 0.2f * Sine(0.5f)},
        {"back at rest", 0.0f, -1, 0.5f, 1.0f},
        // A second pulse at 0.1 s starts from the first one's scale there and rises again.
        {"second takes over", 0.0f, 0.1f, 0.175f,
         (1.0f + 0.2f * Sine(0.1f / 0.15f)) +
             (1.2f - (1.0f + 0.2f * Sine(0.1f / 0.15f))) * Sine(0.5f)},
        {"second on its way down", 0.0f, 0.1f, 0.35f, 1.2f - 0.2f * Sine(0.1f / 0.15f)},
        {"second over 0.3 s after it began", 0.0f, 0.1f, 0.4f, 1.0f},
    };
    for (const Case& c : cases) {
        testsupport::TestWorld world;
        engine::SceneObject* node = world.Create("mask");
        ColumnRipple ripple;
        ripple.Queue(node, Vec3(1.0f), c.delay);
        bool second = false;
        for (float t = kStep; t <= c.at + 1e-4f; t += kStep) {
            if (c.secondAt >= 0.0f && !second && t > c.secondAt + 1e-4f) {
                // Queued between two advances, as a pick-up during a frame is.
                ripple.Queue(node, Vec3(1.0f), 0.0f);
                second = true;
                t -= kStep;  // this advance belongs to the same frame
                continue;
            }
            ripple.Advance(kStep);
        }
        EXPECT_NEAR(node->LocalScale().x, c.expected, 1e-3f) << c.name;
        EXPECT_EQ(node->LocalScale().x, node->LocalScale().z) << c.name;
    }
}

// The driver keeps one entry per mask, however many pick-ups queue pulses on it, and lets go of
// masks whose pulses are over or whose objects are gone.
TEST(ColumnRipple, WorkGrowsWithTheColumnNotWithItsSquare) {
    testsupport::TestWorld world;
    ColumnRipple ripple;
    std::vector<engine::SceneObject*> column;
    for (int n = 1; n <= 100; ++n) {
        column.push_back(world.Create("mask"));
        for (int k = 0; k < n; ++k)
            ripple.Queue(column[n - 1 - k], Vec3(1.0f), 0.05f * static_cast<float>(k));
        ripple.Advance(1.0f / 60.0f);
        ASSERT_LE(ripple.Busy(), column.size());
    }
    world.Rt().DestroyNow(column.front());
    ripple.Advance(1.0f / 60.0f);
    EXPECT_EQ(ripple.Busy(), column.size() - 1);
    for (int i = 0; i < 400; ++i)
        ripple.Advance(1.0f / 60.0f);
    EXPECT_EQ(ripple.Busy(), 0u);
    for (size_t i = 1; i < column.size(); ++i)
        EXPECT_EQ(column[i]->LocalScale(), Vec3(1.0f));
}
