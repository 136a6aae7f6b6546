/*
 * Checks that masks standing in the melting zone gain melt time with each physics step, at a pace
 * that depends on whose mask it is, and recover after leaving. Masks are built outside the zone,
 * given two frames, then moved in so that the physics reports the contact. A StayCounter on the
 * zone object counts the staying steps, and the expected melt time is computed from that count,
 * not from a fixed number of frames. The game speed is a static setting that one test doubles, so
 * the fixture sets it to 1 before and after.
 */
#include "game/course/MaskMelter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/TweenService.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/MaskAnimator.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::MaskAnimator;
using game::MaskMelter;

// Counts, per object, the physics steps at which it was inside the zone (after entering).
class StayCounter final : public engine::Component {
public:
    // Sharing the zone object with MaskMelter, the counter receives the same trigger calls, so its
    // figure can stand for the number of melting steps. An object seen for the first time starts
    // from 0 through operator[].
    std::map<const SceneObject*, int> stays;
    void OnTriggerStaying(engine::Collider& other) override { ++stays[other.Owner()]; }
};

class Melter : public ::testing::Test {
protected:
    Melter() {
        game::AutoIndex::Count = 0;
        game::OrvRemoteConfig::GlobalGameSpeed = 1.0f;
        world.Rt().Tweens();
        world.Rt().Service<engine::PhysicsWorld>();
        SceneObject* zone = world.Create("melter");
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        // Wide along x so that masks at -4, 0 and 4 fit inside side by side, and short along z so
        // that those waiting at z = -20 are well outside.
        box->size = Vec3(20, 4, 4);
        zone->AddComponent<game::MaskMelter>();
        counter = zone->AddComponent<StayCounter>();
    }
    ~Melter() override { game::OrvRemoteConfig::GlobalGameSpeed = 1.0f; }

    enum class Kind { CourseMask, PlayerMask, Untagged };
    // A mask body waiting outside the zone, with a display that can melt (it has an animator).
    SceneObject* Mask(Kind kind, float x) {
        SceneObject* o = world.Create("mask");
        // The mask stays inactive until its tag, body, collider and animator are in place, so it
        // never runs half built.
        o->SetActive(false);
        o->SetPosition(Vec3(x, 0, -20));
        o->AddComponent<game::AutoIndex>();
        auto* body = o->AddComponent<engine::RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        o->AddComponent<engine::BoxCollider>();
        // The zone tells the kinds apart by these marks. An untagged mask gets neither a tag nor a
        // Collectable, though it has the same body and display as the others.
        if (kind == Kind::CourseMask) {
            o->SetTag("Collectable");
            o->AddComponent<game::Collectable>()->collectableType = game::CollectableType::Mask;
        } else if (kind == Kind::PlayerMask) {
            o->SetTag("Player");
        }
        auto* animator = o->AddComponent<engine::AnimationController>();
        o->AddComponent<MaskAnimator>()->animator =
            engine::Ref<engine::AnimationController>(animator);
        o->SetActive(true);
        return o;
    }
    static MaskAnimator& Display(SceneObject* o) { return *o->GetComponent<MaskAnimator>(); }
    // Keeps x, so masks that enter together do not end up in the same spot.
    static void Enter(SceneObject* o) {
        Vec3 p = o->Position();
        o->SetPosition(Vec3(p.x, 0, 0));
    }

    testsupport::TestWorld world;
    StayCounter* counter = nullptr;
};

// Each staying step adds step x 0.5 (x game speed for the runner's mask) and holds the
// recovery for five steps.
TEST_F(Melter, CourseMasksMeltAtTheirOwnPacePlayerMasksWithTheGameSpeed) {
    game::OrvRemoteConfig::GlobalGameSpeed = 2.0f;
    SceneObject* course = Mask(Kind::CourseMask, -4);
    SceneObject* player = Mask(Kind::PlayerMask, 0);
    SceneObject* stranger = Mask(Kind::Untagged, 4);
    world.Step(2);
    Enter(course);
    Enter(player);
    Enter(stranger);
    world.Step(12);  // 0.2 s: about ten physics steps

    const float step = world.Rt().GetTime().physicsStep;
    const int stays = counter->stays[course];
    // With no stays the expected melt time would be 0 and the comparisons below would pass without
    // proving anything.
    ASSERT_GE(stays, 5);
    EXPECT_EQ(counter->stays[player], stays);
    // Ten stays at a step of 0.02 s would give 10 x 0.02 x 0.5 = 0.1 here and, at double game
    // speed, 0.2 for the runner's mask.
    EXPECT_NEAR(Display(course).meltTime, static_cast<float>(stays) * step * 0.5f, 1e-4f);
    EXPECT_NEAR(Display(player).meltTime, static_cast<float>(stays) * step * 2.0f * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(Display(stranger).meltTime, 0.0f);
    // Each staying step sets the hold back to its full length, so it has not begun to run down
    // while the masks are still inside.
    EXPECT_EQ(Display(course).meltCountdown, MaskMelter::kHoldSteps);
    EXPECT_EQ(Display(player).meltCountdown, MaskMelter::kHoldSteps);
}

TEST_F(Melter, SwitchedOffDisplayMeltsOnACourseMaskOnly) {
    SceneObject* course = Mask(Kind::CourseMask, -4);
    SceneObject* player = Mask(Kind::PlayerMask, 4);
    world.Step(2);
    // Disabled after the first frames but before entering, so the displays have started normally
    // and are off for the whole stay.
    Display(course).SetEnabled(false);
    Display(player).SetEnabled(false);
    Enter(course);
    Enter(player);
    world.Step(12);
    ASSERT_GE(counter->stays[course], 5);
    EXPECT_GT(Display(course).meltTime, 0.0f);
    // The player's mask stood in the same zone for the same frames, so the difference comes from
    // its kind and not from a missed contact.
    EXPECT_FLOAT_EQ(Display(player).meltTime, 0.0f);
}

TEST_F(Melter, MeltingStopsAndRecoveryBeginsOnceTheMaskLeaves) {
    SceneObject* player = Mask(Kind::PlayerMask, 0);
    world.Step(2);
    Enter(player);
    world.Step(12);
    const float melted = Display(player).meltTime;
    ASSERT_GT(melted, 0.0f);
    player->SetPosition(Vec3(0, 0, -20));
    // One second is much longer than the five-step hold, which has to run out before the melt time
    // can fall.
    world.Step(60);
    // Some recovery is enough; the test does not ask for it to be complete.
    EXPECT_LT(Display(player).meltTime, melted);
}

}  // namespace
