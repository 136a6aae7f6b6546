/*
 * Sends one tap-timing value to a fresh bonus stage per case, then compares the stage's outcome
 * and the coins gained with the case.
 */
#include "game/motion/BonusStage.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "framework/Events.h"
#include "game/flow/GameLoop.h"
#include "tests/support/TestWorld.h"

namespace {

using OrvGameBase::EventName;

TEST(BonusStage, TheFirstDecisionPicksTheColourAndPaysOnceLaterOnesAreIgnored) {
    struct Case {
        float value;
        int outcome, pays;
    };
    for (const Case c : {Case{1.0f, 1, 50}, Case{0.6f, 2, 20}, Case{0.0f, 3, 5}}) {
        testsupport::TestWorld world;
        auto* stage = world.Create("Stage")->AddComponent<game::BonusStage>();
        world.Step();
        // The counter is read through a static call, so the checks use the gain since this point
        // and not the total.
        const int before = game::GameLoop::Coin();
        OrvGameBase::Events::InvokeEvent(EventName::TapTimingDecisionComplete,
                                         engine::Arg(c.value));
        // Without a mask to throw, the pay-out comes at once.
        EXPECT_EQ(stage->outcome, c.outcome) << c.value;
        EXPECT_EQ(game::GameLoop::Coin() - before, c.pays) << c.value;
        // The second value comes from the other end: after 0.6 it is 0.0, which would give outcome
        // 3 and 5 more coins if it still counted.
        OrvGameBase::Events::InvokeEvent(EventName::TapTimingDecisionComplete,
                                         engine::Arg(c.value > 0.5f ? 0.0f : 1.0f));
        stage->Landed();
        EXPECT_EQ(stage->outcome, c.outcome);
        EXPECT_EQ(game::GameLoop::Coin() - before, c.pays);
    }
}

}  // namespace
