/*
 * Checks the swinging needle first as plain arithmetic, angle from time and marker position from
 * angle, on a component without a scene. The last test then runs it in a world, where each step
 * turns the object and moves the marker until the button's group stops being interactable.
 */
#include "game/ui/MultiplierNeedle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/AnchoredRect.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/SuccessUI.h"
#include "tests/support/TestWorld.h"

namespace {

using game::MultiplierNeedle;

TEST(MultiplierNeedle, SwingsSteadilyBetweenItsLimits) {
    MultiplierNeedle n;
    n.maxAngle = 30.0f;
    n.degreesPerSecond = 60.0f;
    // At 60 degrees per second a 30 degree limit is reached in 0.5 s, so a full swing takes 2 s.
    // The time 101.5 is 50 swings plus 1.5 s, hence -30 again.
    const std::vector<std::pair<double, float>> cases = {
        {0.0, 0.0f},   {0.25, 15.0f}, {0.5, 30.0f},  {1.0, 0.0f},
        {1.5, -30.0f}, {2.0, 0.0f},   {2.25, 15.0f}, {101.5, -30.0f},
    };
    for (const auto& [t, angle] : cases)
        EXPECT_NEAR(n.AngleAt(t), angle, 1e-3) << t;
    n.degreesPerSecond = 0.0f;
    EXPECT_EQ(n.AngleAt(3.0), 0.0f);
}

TEST(MultiplierNeedle, MarkerSitsWhereTheTurnedNeedlePoints) {
    MultiplierNeedle n;
    n.radius = 600.0f;
    EXPECT_NEAR(n.MarkerX(0.0f), 0.0f, 1e-4);
    // A positive turn moves the marker to the left: x is -radius * tan(angle), and tan 45 is 1.
    EXPECT_NEAR(n.MarkerX(45.0f), -600.0f, 1e-2);
    EXPECT_NEAR(n.MarkerX(-6.3f), 600.0f * std::tan(6.3f * 3.14159265f / 180.0f), 1e-2);
}

TEST(MultiplierNeedle, TurnsItsObjectAndHoldsOnceTheChoiceIsTaken) {
    testsupport::TestWorld world;
    engine::SceneObject* o = world.Create("Needle");
    auto* needle = o->AddComponent<MultiplierNeedle>();
    auto* marker = world.Create("Marker")->AddComponent<engine::AnchoredRect>();
    auto* group = world.Create("Button")->AddComponent<engine::CanvasGroup>();
    needle->marker = engine::Ref<engine::AnchoredRect>(marker);
    needle->group = engine::Ref<engine::CanvasGroup>(group);
    world.Step(15);  // 0.25 s: 15 degrees
    const float read = game::SuccessUI::NeedleAngle(o->LocalEuler().z);
    EXPECT_NEAR(read, 15.0f, 0.1f);
    EXPECT_NEAR(marker->anchoredPosition.x, needle->MarkerX(15.0f), 1.0f);
    group->interactable = false;
    const float held = o->LocalEuler().z;
    world.Step(20);
    EXPECT_FLOAT_EQ(o->LocalEuler().z, held);
}

}  // namespace
