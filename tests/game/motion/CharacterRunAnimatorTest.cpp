/*
 * Steers an animator through bus events and reads the name of its current state, once for a won
 * level and once for a lost one. The component sits on the parent object, while the animator it
 * drives belongs to the child.
 */
#include "game/motion/CharacterRunAnimator.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/AssetFolder.h"
#include "framework/Events.h"
#include "tests/support/TestWorld.h"

using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

TEST(CharacterRunAnimator, IdlesUntilTheFirstTouchRunsThenCheersAtTheEndOrStopsAtAFail) {
    for (EventName ending : {EventName::LevelEnd, EventName::LevelFail}) {
        testsupport::TestWorld world;
        // The controller path below is relative, so the animation system gets its asset folder
        // before the first step.
        world.Rt().Service<engine::AnimationSystem>().SetAssets(
            std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR));
        engine::SceneObject* holder = world.Create("Characters");
        auto* anim = world.Create("Shown", holder)->AddComponent<engine::AnimationController>();
        anim->controller = "anim/Character.controller";
        holder->AddComponent<game::CharacterRunAnimator>();
        world.Step(5);
        EXPECT_EQ(anim->CurrentStateName(0), "Idle");
        Events::InvokeEvent(EventName::TouchBegin, engine::Arg(0));
        world.Step(5);
        EXPECT_EQ(anim->CurrentStateName(0), "Run");
        world.Step(20);  // past the cross-fade, which transitions do not interrupt
        Events::InvokeEvent(ending, engine::Arg(1));
        world.Step(2);
        // A fail leads back to the state the character started in, so only the win has a state of
        // its own.
        EXPECT_EQ(anim->CurrentStateName(0), ending == EventName::LevelEnd ? "Cheer" : "Idle");
    }
}

}  // namespace
