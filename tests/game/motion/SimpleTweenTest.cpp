/*
 * Runs tweens from an object's own pose to that of an end marker and compares position, scale and
 * angle with the time played. The tween reads its settings when its object becomes active, so each
 * case is configured first and switched on afterwards. Sixty frames make one second, and a linear
 * ease turns a share of the duration into the same share of the way. Further tests count the calls
 * of listeners tied to a point in the tween or to a collision.
 */
#include "game/motion/SimpleTween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/TestWorld.h"

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using game::SimpleTween;

namespace {

class Tweened : public ::testing::Test {
protected:
    // Builds the platform while inactive, lets the caller change the settings and then activates
    // it. A setting made after this returns may come too late, as the tween has already started.
    template <class F>
    SimpleTween* Make(F setup) {
        object = world.Create("Platform");
        object->SetActive(false);
        // The marker begins as a child of the object that will move. It has to be detached when
        // the tween starts, or it would move along with the platform and the goal would shift.
        endMarker = world.Create("End", object);
        endMarker->SetLocalPosition(Vec3(10, 4, 0));
        endMarker->SetLocalScale(Vec3(2));
        tween = object->AddComponent<SimpleTween>();
        tween->end = Ref<SceneObject>(endMarker);
        tween->ease = engine::Ease::Linear;
        setup(*tween);
        object->SetActive(true);
        return tween;
    }
    testsupport::TestWorld world;
    SceneObject* object = nullptr;
    SceneObject* endMarker = nullptr;
    SimpleTween* tween = nullptr;
};

TEST_F(Tweened, MovesScalesAndLeavesItsMarkerBehindUnderTheSharedHolder) {
    Make([](SimpleTween& t) { t.duration = 1.0f; });
    EXPECT_FALSE(endMarker->ActiveSelf());
    ASSERT_NE(endMarker->Parent(), object);
    EXPECT_EQ(endMarker->Parent()->Name(), "SimpleTweenObjects");
    // Half of the one-second tween: x is halfway to 10, and the scale is halfway from 1 to 2.
    world.Step(30);
    EXPECT_NEAR(object->Position().x, 5.0f, 0.2f);
    EXPECT_NEAR(object->LocalScale().x, 1.5f, 0.05f);
    world.Step(32);
    EXPECT_NEAR(object->Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(object->Position().y, 4.0f, 1e-4f);
    EXPECT_EQ(endMarker->Position(), Vec3(10, 4, 0));  // it did not travel along
}

TEST_F(Tweened, AStartOffsetJumpsIntoTheTweenOnceTheDelayIsOver) {
    Make([](SimpleTween& t) {
        t.duration = 2.0f;
        // A fraction of the duration and not a time in seconds: 0.5 of 2 s means starting 1 s in.
        t.startFrom = 0.5f;
        t.delay = 0.5f;
        t.trackScale = false;
    });
    world.Step(15);
    EXPECT_EQ(object->Position().x, 0.0f);  // waiting out the delay
    // This makes 32 frames, about 0.03 s after the delay ends, so x is only slightly past 5, near
    // 5.2.
    world.Step(17);
    EXPECT_NEAR(object->Position().x, 5.0f, 0.3f);  // starts at its midpoint
}

TEST_F(Tweened, ThroughTheRigidBodyThePositionIgnoresTheStartOffsetAndTheRestHonoursIt) {
    world.Rt().Service<engine::PhysicsWorld>();
    Make([](SimpleTween& t) {
        t.duration = 2.0f;
        t.startFrom = 0.5f;
        t.useRigidBody = true;
        // The body is added before activation, so the tween finds it when it starts and can make
        // it kinematic.
        t.Owner()->AddComponent<engine::RigidBody>();
        t.end->SetLocalEuler(Vec3(0, 90, 0));
    });
    EXPECT_TRUE(object->GetComponent<engine::RigidBody>()->IsKinematic());
    // In these 0.1 s the position covers 0.1 / 2 of the way, about 0.5, since it began at the
    // start and not in the middle.
    world.Step(6);
    EXPECT_LT(object->Position().x, 1.0f);  // from the start
    // From the middle: 1 s in, plus the 0.1 s played since.
    EXPECT_NEAR(object->LocalScale().x, 1.55f, 0.02f);
    // The turn is 1.1 s into its 2 s, so 90 * 0.55 = 49.5 degrees.
    EXPECT_NEAR(object->Euler().y, 49.5f, 1.0f);
    // In total 2.1 s have been played, so the position, which began without the offset, has also
    // had its full 2 s.
    world.Step(120);
    EXPECT_NEAR(object->Position().x, 10.0f, 0.05f);
    EXPECT_NEAR(object->Euler().y, 90.0f, 0.5f);
}

TEST_F(Tweened, MoveYOnlyKeepsXAndZ) {
    Make([](SimpleTween& t) {
        t.moveYOnly = true;
        t.duration = 0.5f;
    });
    world.Step(40);
    EXPECT_EQ(object->Position().x, 0.0f);
    EXPECT_EQ(object->Position().z, 0.0f);
    EXPECT_NEAR(object->Position().y, 4.0f, 1e-4f);
}

TEST_F(Tweened, EventsFireOncePerForwardPassOrEveryUpdatePastTheirPoint) {
    int once = 0, every = 0, backwards = 0;
    Make([&](SimpleTween& t) {
        t.duration = 1.0f;
        t.loopCount = 4;
        // The loops alternate in direction: forward in the first second, back in the second,
        // forward again in the third.
        t.loopType = engine::LoopType::Yoyo;
        t.tweenEvents.resize(3);
        t.tweenEvents[0].tweenPosition = 0.5f;
        t.tweenEvents[0].tweenEvent.AddListener([&](SceneObject* o) {
            EXPECT_EQ(o, object);
            ++once;
        });
        t.tweenEvents[1].tweenPosition = 0.5f;
        // Without singleFire the listener is called on each update beyond the point. From frame 30
        // to frame 59 that is about 29 calls, give or take the frame at either edge.
        t.tweenEvents[1].singleFire = false;
        t.tweenEvents[1].tweenEvent.AddListener([&](SceneObject*) { ++every; });
        t.tweenEvents[2].tweenPosition = 0.5f;
        t.tweenEvents[2].fireIfBigger = false;
        t.tweenEvents[2].tweenEvent.AddListener([&](SceneObject*) { ++backwards; });
    });
    world.Step(29);
    EXPECT_EQ(once, 0);
    world.Step(2);
    EXPECT_EQ(once, 1);
    world.Step(28);  // the rest of the first loop
    EXPECT_EQ(once, 1);
    EXPECT_NEAR(every, 29, 2);
    // On the way back the point is mirrored: passing it there re-arms the event, and the next
    // forward pass fires it again.
    world.Step(60);
    EXPECT_EQ(once, 1);
    // Frame 151 is at about 2.52 s, just past the middle of the third loop, which is the second
    // forward pass.
    world.Step(32);
    EXPECT_EQ(once, 2);
    EXPECT_GE(backwards, 1);
}

TEST_F(Tweened, CollisionsFireOnlyForThePlayerOrAnOpponent) {
    int fired = 0;
    Make([&](SimpleTween& t) {
        t.collisionEvents.resize(1);
        t.collisionEvents[0].AddListener([&](SceneObject* o) {
            EXPECT_EQ(o, object);
            ++fired;
        });
    });
    // Two of the four tags count, so the total of 2 shows both that those fire and that the others
    // do not.
    for (const char* tag : {"Untagged", "Player", "Opponent", "Collectable"}) {
        SceneObject* other = world.Create(tag);
        other->SetTag(tag);
        engine::Collision hit;
        // The other object is the only part of the collision filled in here, and its tag decides
        // whether the listeners are called.
        hit.otherObject = Ref<SceneObject>(other);
        tween->OnCollisionStarted(hit);
    }
    EXPECT_EQ(fired, 2);
}

TEST_F(Tweened, WithoutAnEndItDoesNothing) {
    object = world.Create("Lonely");
    // No end is assigned here. The component must accept that when it starts, and its position
    // tween can still be asked for and reports that it is not active.
    auto* t = object->AddComponent<SimpleTween>();
    world.Step(10);
    EXPECT_FALSE(t->PositionTween().IsActive());
    EXPECT_EQ(object->Position(), Vec3(0));
}

}  // namespace
