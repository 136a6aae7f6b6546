/*
 * Checks how a canvas group fade changes alpha, raycast blocking and the active state of its
 * object. The fixture builds one panel carrying both components and runs a step before each test
 * body, then the tests start a fade and stop at chosen steps to look at it midway and after its
 * end.
 */
#include "game/ui/SimpleCanvasGroupFade.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/TestWorld.h"

using game::SimpleCanvasGroupFade;

namespace {

class Fade : public ::testing::Test {
protected:
    Fade() {
        panel = world.Create("Panel");
        group = panel->AddComponent<engine::CanvasGroup>();
        // Blocking starts off, so a test that finds it on knows that the fade or the test itself
        // set it.
        group->blocksRaycasts = false;
        fade = panel->AddComponent<SimpleCanvasGroupFade>();
        world.Step();
    }
    testsupport::TestWorld world;
    engine::SceneObject* panel = nullptr;
    engine::CanvasGroup* group = nullptr;
    SimpleCanvasGroupFade* fade = nullptr;
};

TEST_F(Fade, ToZeroDeactivatesAtTheEndAndANearZeroEndLeavesItActive) {
    group->blocksRaycasts = true;
    // An end of 0.05 is close to zero but not zero, so the panel must stay active and keep
    // blocking.
    fade->SetFade(1.0f, 0.05f, 0.1f, 0.0f);
    world.Step(8);
    EXPECT_NEAR(group->alpha, 0.05f, 1e-4);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(group->blocksRaycasts);

    fade->SimpleFadeTo0(0.1f);
    world.Step(3);
    EXPECT_TRUE(panel->ActiveSelf());
    world.Step(6);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(group->blocksRaycasts);
}

TEST_F(Fade, ToOneBlocksInputFromItsStartAfterTheDelay) {
    group->alpha = 0.0f;
    panel->SetActive(false);
    // The call itself activates the panel, before the delay has passed, while blocking waits for
    // the fade to begin.
    fade->SimpleFadeTo1Fixed(0.1f);
    EXPECT_TRUE(panel->ActiveSelf());
    world.Step(3);
    EXPECT_FALSE(group->blocksRaycasts);  // still waiting
    world.Step(4);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_LT(group->alpha, 0.5f);
    world.Step(15);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(Fade, RunsWhileTheGameIsPausedAndStartsFromTheAlphaItWasAskedAt) {
    // Scaled time stands still here, so the fade can finish only on unscaled time.
    world.Rt().GetTime().scale = 0.0f;
    group->alpha = 0.4f;
    fade->SimpleFadeTo0Fixed(0.1f);
    group->alpha = 0.9f;  // moved by something else meanwhile: the fade snaps back
    world.Step(7);
    EXPECT_LE(group->alpha, 0.4f);
    EXPECT_GT(group->alpha, 0.2f);
    world.Step(16);
    EXPECT_FALSE(panel->ActiveSelf());
    world.Rt().GetTime().scale = 1.0f;
}

TEST_F(Fade, WithClickStopsBlockingAtOnceAndKeepDeactivationOff) {
    fade->deactivateIfAlpha0 = false;
    group->blocksRaycasts = true;
    // Blocking ends inside the call, before any step.
    fade->SimpleFadeTo0WithClick(0.1f);
    EXPECT_FALSE(group->blocksRaycasts);
    world.Step(10);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(panel->ActiveSelf());
}

}  // namespace
