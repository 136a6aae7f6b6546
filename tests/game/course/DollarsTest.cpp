/*
 * Checks a dollar bill on the track: who can collect it, what it pays, and how it floats until
 * then. The fixture sets up one trigger bill worth 15 at z = 10 with a particle burst as its
 * child, and `Touch` moves a fresh body onto it. The coin balance is reached through static calls,
 * so the tests that read it set it first.
 */
#include "game/course/Dollars.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleBurst.h"
#include "game/course/DiamondUIAnim.h"
#include "game/flow/GameLoop.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;
using OrvGameBase::EventName;

class DollarsTest : public ::testing::Test {
protected:
    DollarsTest() {
        world.Rt().Service<engine::PhysicsWorld>();
        bill = world.Create("bill");
        bill->SetPosition(Vec3(0.0f, 0.5f, 10.0f));
        bill->AddComponent<engine::BoxCollider>()->isTrigger = true;
        dollars = bill->AddComponent<game::Dollars>();
        dollars->amount = 15;
        auto* burstObject = world.Create("burst", bill);
        dollars->particle =
            engine::Ref<engine::ParticleBurst>(burstObject->AddComponent<engine::ParticleBurst>());
        world.Step();
    }

    // A kinematic toucher that is moved onto the bill.
    void Touch(const std::string& tag) {
        // The toucher spends a frame at its starting place, away from the bill, so that the
        // contact begins with the move.
        auto* o = world.Create(tag);
        o->SetTag(tag);
        o->AddComponent<engine::RigidBody>()->isKinematic = true;
        o->AddComponent<engine::BoxCollider>();
        world.Step();
        o->SetPosition(bill->Position());
        world.Step(3);
    }

    testsupport::TestWorld world;
    engine::SceneObject* bill = nullptr;
    game::Dollars* dollars = nullptr;
};

TEST_F(DollarsTest, RunnerOrStackedMaskCollectsOnceAndTheBillBursts) {
    for (const char* tag : {"Player", "Collectable"}) {
        SCOPED_TRACE(tag);
        game::GameLoop::SetCoin(100);
        bill->SetActive(true);
        testsupport::EventRecorder events;
        Touch(tag);
        EXPECT_EQ(game::GameLoop::Coin(), 115);
        ASSERT_EQ(events.Count(EventName::CoinEarned), 1);
        // The event carries the new balance, 100 + 15 = 115, and not the amount paid.
        EXPECT_EQ(events.ArgsOf(EventName::CoinEarned)[0].As<int>(), 115);
        // The static count and position tell the coin display how many copies to show and where
        // they start; here the count equals the bill's amount.
        EXPECT_EQ(game::DiamondUIAnim::InstantiateCount, 15);
        EXPECT_FLOAT_EQ(game::DiamondUIAnim::BeginWorldPosition.z, 10.0f);
        EXPECT_FALSE(bill->ActiveSelf());
        engine::ParticleBurst* burst = dollars->particle.Get();
        EXPECT_EQ(burst->Owner()->Parent(), nullptr) << "the burst outlives the hidden bill";
        EXPECT_TRUE(burst->IsPlaying());
        // Hung back under the bill, as the constructor had it, so the second tag starts from the
        // same arrangement.
        burst->Owner()->SetParent(bill, true);
    }
}

TEST_F(DollarsTest, UntaggedObjectsLeaveTheBill) {
    game::GameLoop::SetCoin(0);
    testsupport::EventRecorder events;
    Touch("Untagged");
    EXPECT_EQ(game::GameLoop::Coin(), 0);
    EXPECT_TRUE(bill->ActiveSelf());
    EXPECT_EQ(events.Count(EventName::CoinEarned), 0);
}

TEST_F(DollarsTest, FloatsTurningAndBobbing) {
    const float restY = bill->Position().y;
    float highest = restY;
    float turned = 0.0f;
    // z = 10 delays the bob by 2.5 s.
    for (int i = 0; i < 60 * 2; ++i) {
        world.Step();
        // Peaks are tracked frame by frame, because a value read at the end could miss the top of
        // a movement.
        highest = std::max(highest, bill->Position().y);
        turned = std::max(turned, bill->LocalEuler().y);
    }
    // The 120 frames are 2 s, which ends before the 2.5 s delay is over, so any rise here would be
    // too early.
    EXPECT_FLOAT_EQ(highest, restY) << "not before its delay";
    EXPECT_NEAR(turned, 30.0f, 0.5f);
    for (int i = 0; i < 60; ++i) {
        world.Step();
        highest = std::max(highest, bill->Position().y);
    }
    // The extra 60 frames reach about 3 s, half a second into the bob, by which time it has been
    // at its top of 0.02.
    EXPECT_NEAR(highest, restY + 0.02f, 0.002f);
}

}  // namespace
