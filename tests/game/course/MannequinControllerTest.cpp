/*
 * Walks masks into a mannequin and follows each one from the column to the hand and on to the
 * head. Contact makes the controller take the mask; the tests then call TakeMaskToHand and
 * PlaceTheMaskToHead themselves, in that order, where a clip would raise them. The outcome is read
 * from the objects, from recorded events and from statics such as the coin total, the column list
 * and the pay-out burst's start. Because those statics outlive a world, tests set the ones they
 * depend on and the helper class empties the column.
 */
#include "game/course/MannequinController.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "framework/Events.h"
#include "game/course/DiamondUIAnim.h"
#include "game/course/OrvEventTrigger.h"
#include "game/flow/GameLoop.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/Collector.h"
#include "game/mask/ItemValueCounter.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;
using game::Collectable;
using game::CollectableType;
using OrvGameBase::EventName;

// One mannequin facing the track, with hand and head, beside a runner with its column.
class MannequinWorld {
public:
    // The Collector on the runner is what lets an arriving mask join the column. The mannequin's
    // collider is a trigger, so an arrival is reported and not pushed away.
    MannequinWorld() {
        world.Rt().Service<engine::PhysicsWorld>();
        auto* runner = world.Create("Runner");
        runner->SetTag("Player");
        runner->AddComponent<game::Collector>();
        mannequin = world.Create("mannequin");
        mannequin->SetPosition(Vec3(2, 0, 20));
        mannequin->SetEuler(Vec3(0, -90, 0));
        mannequin->AddComponent<engine::BoxCollider>()->isTrigger = true;
        // Its clip events are called by hand here; the templates' test plays them.
        animator = mannequin->AddComponent<engine::AnimationController>();
        hand = world.Create("hand", mannequin);
        hand->SetLocalPosition(Vec3(0, 1.2f, 0.4f));
        head = world.Create("head", mannequin);
        head->SetLocalPosition(Vec3(0, 1.8f, 0));
        controller = mannequin->AddComponent<game::MannequinController>();
        controller->handTarget = engine::Ref<engine::SceneObject>(hand);
        controller->headTarget = engine::Ref<engine::SceneObject>(head);
        // The hand offset and the bonus are distinct values that the tests look for again: 0.1
        // above the hand, and 3 on top of a mask's value.
        controller->offset = Vec3(0, 0.1f, 0);
        controller->extraDollars = 3;
        world.Step();
    }
    // The column list is static and would keep pointers to objects of a destroyed world. This body
    // runs before the `world` member is destroyed, so the next world starts with an empty column.
    ~MannequinWorld() { game::Collector::Collectables.clear(); }

    // A body that walks into the mannequin; a mask of the column when `type` is Mask.
    engine::SceneObject* Arrive(CollectableType type, int value, const char* tag = "Collectable") {
        auto* o = world.Create("arrival");
        o->SetTag(tag);
        o->SetPosition(Vec3(0, 0, 15));
        o->AddComponent<engine::RigidBody>()->isKinematic = true;
        o->AddComponent<engine::BoxCollider>();
        o->AddComponent<game::AutoIndex>();
        auto* counter = o->AddComponent<game::ItemValueCounter>();
        // Undefined leaves the component out altogether, which gives a body like the runner's
        // instead of a piece with no type.
        if (type != CollectableType::Undefined) {
            auto* c = o->AddComponent<Collectable>();
            c->collectableType = type;
        }
        world.Step();
        // Written after the first step, so nothing the counter does in that step can replace it.
        counter->value = value;
        if (auto* c = o->GetComponent<Collectable>(); c && type == CollectableType::Mask) {
            OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack, engine::Arg(c));
            // The mask arrives non-kinematic, so a later check that it is kinematic shows that
            // TakeMaskToHand made it so.
            o->GetComponent<engine::RigidBody>()->isKinematic = false;
        }
        // The body is set straight onto the mannequin instead of travelling there. The steps that
        // follow let physics find the overlap and report it, so a mask is already taken when this
        // returns.
        o->SetPosition(mannequin->Position());
        world.Step(2);
        return o;
    }

    testsupport::TestWorld world;
    engine::SceneObject* mannequin = nullptr;
    engine::SceneObject* hand = nullptr;
    engine::SceneObject* head = nullptr;
    game::MannequinController* controller = nullptr;
    engine::AnimationController* animator = nullptr;
};

TEST(Mannequin, NormalMannequinPaysValueAndBonusAThiefPaysNothing) {
    for (bool thief : {false, true}) {
        SCOPED_TRACE(thief ? "thief" : "normal");
        // A new world for each kind, as a mannequin that has taken a mask accepts no other.
        MannequinWorld fresh;
        fresh.controller->isThief = thief;
        game::GameLoop::SetCoin(50);
        game::DiamondUIAnim::InstantiateCount = 1;
        engine::SceneObject* mask = fresh.Arrive(CollectableType::Mask, 8);
        ASSERT_EQ(fresh.controller->mask.Get(), mask->GetComponent<Collectable>());
        // Both colliders go off on contact: the mask's, so that it touches nothing else on its
        // way, and the mannequin's, so that it stops collecting.
        EXPECT_FALSE(mask->GetComponent<engine::BoxCollider>()->Enabled());
        EXPECT_FALSE(fresh.mannequin->GetComponent<engine::BoxCollider>()->Enabled());

        // Created after the arrival, so it counts only what TakeMaskToHand raises.
        testsupport::EventRecorder events;
        fresh.controller->TakeMaskToHand();
        EXPECT_EQ(events.Count(EventName::RemoveCollectableFromStack), 1);
        EXPECT_TRUE(game::Collector::Collectables.empty());
        EXPECT_TRUE(mask->GetComponent<engine::RigidBody>()->IsKinematic());
        // Value 8 plus bonus 3 on top of 50 gives 61; the thief leaves the 50 untouched.
        EXPECT_EQ(game::GameLoop::Coin(), thief ? 50 : 61);
        EXPECT_EQ(events.Count(EventName::CoinEarned), thief ? 0 : 1);
        // The bonus adds coins but no icons: 8 copies for 11 coins. For the thief the count keeps
        // the 1 set above.
        EXPECT_EQ(game::DiamondUIAnim::InstantiateCount, thief ? 1 : 8) << "icons: the value";
        if (!thief) {
            EXPECT_NEAR(game::DiamondUIAnim::BeginWorldPosition.y, 0.25f, 1e-4f);
        }
        // A quarter of a second for the mask to reach the hand.
        fresh.world.Step(15);
        EXPECT_NEAR(glm::distance(mask->Position(), fresh.hand->Position() + Vec3(0, 0.1f, 0)),
                    0.0f, 1e-4f)
            << "the mask follows the hand";
    }
}

TEST(Mannequin, PayOutBurstStartsAboveTheMaskInTheWorldHoweverTheMaskIsTilted) {
    // A mask of the column may arrive tumbled: on its side, upside down, leaning forward.
    for (const Vec3 euler : {Vec3(0, 0, 0), Vec3(0, 0, 90), Vec3(180, 0, 0), Vec3(-60, 30, 0)}) {
        SCOPED_TRACE(testing::Message()
                     << "mask at Euler " << euler.x << ", " << euler.y << ", " << euler.z);
        MannequinWorld fresh;
        engine::SceneObject* mask = fresh.Arrive(CollectableType::Mask, 4);
        // Tilted after contact but before the pay-out, so the arrival is the same in each pass and
        // only the start of the burst can react to the tilt.
        mask->SetEuler(euler);
        // Read before the call, because afterwards the mask moves towards the hand.
        const Vec3 at = mask->Position();
        fresh.controller->TakeMaskToHand();
        const Vec3 begin = game::DiamondUIAnim::BeginWorldPosition;
        EXPECT_NEAR(begin.x, at.x, 1e-4f);
        // The 0.25 is added along the world's up axis. Added along the mask's own axis, it would
        // end beside a mask rolled by 90 degrees and below one turned upside down.
        EXPECT_NEAR(begin.y, at.y + 0.25f, 1e-4f);
        EXPECT_NEAR(begin.z, at.z, 1e-4f);
    }
}

TEST(Mannequin, MaskGoesOntoTheHeadAndPlaysItsEnd) {
    MannequinWorld w;
    engine::SceneObject* mask = w.Arrive(CollectableType::Mask, 2);
    w.controller->TakeMaskToHand();
    w.world.Step(5);
    testsupport::EventRecorder events;
    w.controller->PlaceTheMaskToHead();
    // Checked before another step: the hand target is gone at once, so the mask has nothing left
    // to follow there.
    EXPECT_FALSE(w.controller->handTarget.IsAlive());
    w.world.Step(40);
    EXPECT_EQ(mask->Parent(), w.head);
    // The local position is zero because the mask, now a child of the head, sits exactly on it.
    EXPECT_NEAR(glm::length(mask->LocalPosition()), 0.0f, 1e-5f);
    // The mannequin began at -90 degrees, so this is a quarter turn, finished within the 40
    // frames.
    EXPECT_NEAR(w.mannequin->Euler().y, 180.0f, 0.5f) << "turned about";
    ASSERT_EQ(events.Count(EventName::StopJiggle), 1);
    // The event goes with a static index that tells which mask it is meant for, so the index must
    // be this mask's own.
    EXPECT_EQ(game::OrvEventTrigger::TriggerAutoIndex,
              mask->GetComponent<game::AutoIndex>()->selfIndex);
}

TEST(Mannequin, OnlyTheFirstMaskIsTakenAndOtherArrivalsLeaveItWaiting) {
    MannequinWorld w;
    // Neither arrival may use up the mannequin: the first has no Collectable and the second is a
    // piece but no whole mask, so all colliders stay on.
    engine::SceneObject* runner = w.Arrive(CollectableType::Undefined, 0, "Player");
    engine::SceneObject* piece = w.Arrive(CollectableType::Eyes, 0);
    EXPECT_FALSE(w.controller->mask.IsSet());
    EXPECT_TRUE(w.mannequin->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_TRUE(runner->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_TRUE(piece->GetComponent<engine::BoxCollider>()->Enabled());

    engine::SceneObject* first = w.Arrive(CollectableType::Mask, 1);
    // By now the mannequin's collider is off, so this mask passes through without a contact.
    engine::SceneObject* second = w.Arrive(CollectableType::Mask, 1);
    EXPECT_EQ(w.controller->mask.Get(), first->GetComponent<Collectable>());
    EXPECT_TRUE(second->GetComponent<engine::BoxCollider>()->Enabled());
    // Contacts already gathered in the step that took the first mask still arrive.
    w.controller->OnTriggerEntered(*second->GetComponent<engine::BoxCollider>());
    // The direct call gets past the disabled collider, so only the controller's own check for a
    // mask already held can turn the second one away.
    EXPECT_EQ(w.controller->mask.Get(), first->GetComponent<Collectable>());
    EXPECT_TRUE(second->GetComponent<engine::BoxCollider>()->Enabled());
}

TEST(Mannequin, WithoutAnAnimatorTheMaskIsLeftInTheColumnAndTheSceneErrorLogged) {
    MannequinWorld w;
    // Removed before the mask arrives, so the controller meets the gap at the moment of contact.
    // It has to notice it before touching the mask, which otherwise would lose its collider and
    // wait for clip events that can't come.
    w.world.Rt().DestroyNow(w.animator);
    engine::SceneObject* mask = w.Arrive(CollectableType::Mask, 1);
    EXPECT_FALSE(w.controller->mask.IsSet());
    EXPECT_TRUE(mask->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_TRUE(w.world.Log().Contains("no AnimationController on the object"));
}

}  // namespace
