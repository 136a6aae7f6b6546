/*
 * Checks a drag hint that slides a hand sideways until the player first touches the screen. The
 * fixture builds a disabled runner, a mask child with the tag and a canvas with the hint; world
 * steps move the hand, and touch events raised through the static Events end the hint. That first
 * touch enables the runner, deactivates the hint, sets isShown and empties eventList.
 */
#include "game/course/UITutorial.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "framework/Events.h"
#include "game/mask/PlayerController.h"
#include "tests/support/TestWorld.h"

using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

class Tutorial : public ::testing::Test {
protected:
    Tutorial() {
        runner = world.Create("Runner");
        player = runner->AddComponent<game::PlayerController>();
        // Starts disabled, so Enabled() can turn true later only because the tutorial found this
        // controller and switched it on.
        player->SetEnabled(false);
        // The carried mask holds the tag; the controller is on the runner above it.
        world.Create("Runner Mask", runner)->SetTag("Player");
        engine::SceneObject* canvas = world.Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        hint = world.Create("Drag Hint", canvas);
        hint->AddComponent<engine::AnchoredRect>();
        hand = world.Create("Hand", hint)->AddComponent<engine::AnchoredRect>();
        hand->anchoredPosition = {-300, 0};
        tutorial = hint->AddComponent<game::UITutorial>();
    }
    testsupport::TestWorld world;
    engine::SceneObject* runner = nullptr;
    game::PlayerController* player = nullptr;
    engine::SceneObject* hint = nullptr;
    engine::AnchoredRect* hand = nullptr;
    game::UITutorial* tutorial = nullptr;
};

TEST_F(Tutorial, HandSlidesUntilTheFirstTouchWhichLetsTheRunnerGo) {
    // The hand covers 600 units in 1.5 s, or 400 a second, so the tolerance of 20 units allows
    // 0.05 s of drift.
    world.Step(46);  // 0.75 s: half way across
    EXPECT_NEAR(hand->anchoredPosition.x, 0.0f, 20.0f);
    world.Step(45);  // at 300 after 1.5 s, then back
    EXPECT_GT(hand->anchoredPosition.x, 280.0f);
    world.Step(45);
    EXPECT_LT(hand->anchoredPosition.x, 20.0f);
    EXPECT_FALSE(player->Enabled());

    Events::InvokeEvent(EventName::TouchBegin, engine::Arg());
    EXPECT_TRUE(player->Enabled());
    EXPECT_FALSE(hint->ActiveSelf());
    EXPECT_TRUE(tutorial->isShown);
    EXPECT_TRUE(tutorial->eventList.empty());
    const float x = hand->anchoredPosition.x;
    world.Step(10);
    EXPECT_EQ(hand->anchoredPosition.x, x) << "the hidden hint keeps sliding";
}

// Uses TouchHold where the other test uses TouchBegin, so both events are seen to end the hint.
// The hint goes inactive again inside SetActive(true), with no step between.
TEST_F(Tutorial, ShownOnceItHidesAtOnceWhenEnabledAgain) {
    world.Step();
    Events::InvokeEvent(EventName::TouchHold, engine::Arg());
    ASSERT_FALSE(hint->ActiveSelf());
    hint->SetActive(true);
    EXPECT_FALSE(hint->ActiveSelf());
    EXPECT_TRUE(tutorial->eventList.empty());
}

}  // namespace
