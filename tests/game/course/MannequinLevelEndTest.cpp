/*
 * Steps a tagged kinematic body into a trigger gate and counts the events that come out: PlayerWin
 * on contact, LevelEnd once the gate's delay has run, and no LevelEnd if the level has failed. The
 * fixture loads a single scene holding the game loop and the gate, then each test builds carriers
 * and moves them with MoveTo, so contacts come from stepping the physics rather than from direct
 * calls. The loaded scene has to exist before a test touches the gate, because loading is what
 * fills in the fixture's pointer to it.
 */
#include "game/course/MannequinLevelEnd.h"

#include <gtest/gtest.h>

#include "engine/core/ObjectTree.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "framework/RunState.h"
#include "game/GameTypes.h"
#include "game/flow/GameLoop.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;
using OrvGameBase::EventName;

// A game loop, the end trigger at z = 10 with a delay of 0.5 s, and carriers that are moved
// through it with real contacts.
class MannequinLevelEndTest : public ::testing::Test {
protected:
    MannequinLevelEndTest() {
        game::RegisterGameTypes();
        // Run state is static and outlives a test's world, so it is cleared here and again in the
        // destructor.
        OrvGameBase::RunState::ResetAll();
        world.Rt().Tweens();
        world.Rt().Service<engine::PhysicsWorld>();
        // One level scene: its game loop and the end trigger.
        world.Rt().SetBuildList({"scenes/Level1.scene"});
        // The scene name is ignored, as the build list has one entry. The gate's pointer is
        // captured while the tree is built, so it stays null until LoadSceneNow runs this.
        world.Rt().SetSceneLoader([this](const std::string&) {
            engine::ObjectTree tree;
            tree.Add("Game Loop")->AddComponent<game::GameLoop>();
            engine::SceneObject* gate = tree.Add("Avenue End");
            gate->SetLocalPosition(Vec3(0, 0, 10));
            gate->AddComponent<engine::BoxCollider>()->isTrigger = true;
            end = gate->AddComponent<game::MannequinLevelEnd>();
            end->delay = 0.5f;
            return tree;
        });
        world.Rt().LoadSceneNow(0);
        world.Step();
    }
    ~MannequinLevelEndTest() override { OrvGameBase::RunState::ResetAll(); }

    // The body is kinematic and frozen, so it stays where MoveTo puts it.
    engine::SceneObject* Carrier(const std::string& tag) {
        auto* o = world.Create(tag + " carrier");
        o->SetTag(tag);
        auto* rb = o->AddComponent<engine::RigidBody>();
        rb->isKinematic = true;
        rb->FreezeAll();
        o->AddComponent<engine::BoxCollider>();
        world.Step(2);
        return o;
    }
    // Three steps are 0.05 s at 60 steps a second: time for the contact to be seen, yet far less
    // than the gate's 0.5 s delay.
    void MoveTo(engine::SceneObject* o, float z) {
        o->SetLocalPosition(Vec3(0, 0, z));
        world.Step(3);
    }

    testsupport::TestWorld world;
    game::MannequinLevelEnd* end = nullptr;
};

TEST_F(MannequinLevelEndTest, TheRunnerStopsThereAndTheLevelEndsOnceAfterTheDelay) {
    auto* runner = Carrier("Player");
    testsupport::EventRecorder events;
    MoveTo(runner, 10);
    EXPECT_EQ(events.Count(EventName::PlayerWin), 1);
    EXPECT_EQ(events.Count(EventName::LevelEnd), 0) << "the last masks are still being put on";
    world.Step(30);  // 0.5 s of game time
    EXPECT_EQ(events.Count(EventName::LevelEnd), 1);

    // A second pass through the gate. The 60 steps that follow are twice the delay, so a repeated
    // LevelEnd would have been raised by then.
    MoveTo(runner, 0);
    MoveTo(runner, 10);
    world.Step(60);
    EXPECT_EQ(events.Count(EventName::PlayerWin), 1);
    EXPECT_EQ(events.Count(EventName::LevelEnd), 1);
}

TEST_F(MannequinLevelEndTest, MasksAndPropsEndNothing) {
    testsupport::EventRecorder events;
    for (const char* tag : {"Collectable", "Untagged"}) {
        MoveTo(Carrier(tag), 10);
    }
    world.Step(60);
    EXPECT_EQ(events.Count(EventName::PlayerWin), 0);
    EXPECT_EQ(events.Count(EventName::LevelEnd), 0);
    EXPECT_FALSE(end->reached);
}

TEST_F(MannequinLevelEndTest, AFailedLevelDoesNotEndAsASuccess) {
    for (bool failDuringDelay : {false, true}) {
        SCOPED_TRACE(failDuringDelay ? "fail while waiting" : "fail before arrival");
        // Both passes share one gate, so its flags and collider are put back by hand before the
        // second.
        end->reached = false;
        end->failed = false;
        end->Owner()->GetComponent<engine::BoxCollider>()->SetEnabled(true);
        auto* runner = Carrier("Player");
        testsupport::EventRecorder events;
        if (!failDuringDelay) game::GameLoop::LevelFail(engine::Arg());
        MoveTo(runner, 10);
        if (failDuringDelay) game::GameLoop::LevelFail(engine::Arg());
        world.Step(60);
        EXPECT_EQ(events.Count(EventName::LevelFail), 1);
        EXPECT_EQ(events.Count(EventName::LevelEnd), 0);
        // Otherwise the old runner would still stand in the gate when the next pass enables the
        // collider.
        world.Rt().DestroyNow(runner);
        world.Step();
    }
}

}  // namespace
