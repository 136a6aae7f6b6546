/*
 * Checks what a cutter gate does to the masks that pass through it: which carriers it reacts to,
 * whether they hop or fall, and how many levels they lose. The fixture puts one trigger at z = 10.
 * A test chooses `drop`, builds a carrier at the origin, starts an event recorder and then moves
 * the carrier into the trigger. The recorder comes after the carrier, so it holds just the events
 * of the pass. Results are read from the carrier's components, the recorder and the count of
 * haptic pulses.
 */
#include "game/course/Cutter.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Haptics.h"
#include "game/GameTypes.h"
#include "game/course/MaskLevelController.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;
using OrvGameBase::EventName;

class CutterTest : public ::testing::Test {
protected:
    // Types and services are set up before the first object exists. Haptics are switched on
    // explicitly, so the pulse counts don't hang on a default setting.
    CutterTest() {
        game::RegisterGameTypes();
        world.Rt().Tweens();
        world.Rt().Service<engine::PhysicsWorld>();
        haptics = &engine::Haptics::Install(world.Rt().GetPlatform());
        haptics->SetEnabled(true);
        auto* gate = world.Create("cutter");
        gate->SetLocalPosition(Vec3(0, 0, 10));
        gate->AddComponent<engine::BoxCollider>()->isTrigger = true;
        cutter = gate->AddComponent<game::Cutter>();
    }

    // A kinematic carrier waiting in front of the cutter; `Pass` moves it through.
    engine::SceneObject* Carrier(const std::string& tag, bool collectable, int level = -1) {
        auto* o = world.Create("carrier");
        o->SetTag(tag);
        o->SetLocalPosition(Vec3(0, 0, 0));
        auto* rb = o->AddComponent<engine::RigidBody>();
        rb->isKinematic = true;
        rb->FreezeAll();
        o->AddComponent<engine::BoxCollider>();
        if (collectable) {
            auto* c = o->AddComponent<game::Collectable>();
            c->collectableType = game::CollectableType::Mask;
            // Marked as collected by hand, so the carrier counts as part of the column without a
            // pick-up having to be played.
            c->isCollected = true;
        }
        // The default of -1 leaves out the level parts altogether, while 0 is a real level and
        // adds them.
        if (level >= 0) {
            o->AddComponent<game::AutoIndex>();
            auto* lc = o->AddComponent<game::MaskLevelController>();
            lc->currentLevel = level;
            // Only a player-tagged carrier without a collectable is the runner's own mask; a
            // collected mask stays a column mask whatever its tag.
            lc->isPlayer = tag == "Player" && !collectable;
        }
        // Two frames ten units short of the gate let physics take up the body, so the later move
        // counts as entering the trigger.
        world.Step(2);
        return o;
    }
    // Jumps straight to the gate's centre and allows three frames for the contact to be handled.
    // The carrier is left standing inside the gate.
    void Pass(engine::SceneObject* o) {
        o->SetLocalPosition(Vec3(0, 0, 10));
        world.Step(3);
    }

    testsupport::TestWorld world;
    engine::Haptics* haptics = nullptr;
    game::Cutter* cutter = nullptr;
};

TEST_F(CutterTest, MaskLeavesTheColumnFallingOrHoppingAsTheCutterSays) {
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "drop" : "hop");
        cutter->drop = drop;
        auto* mask = Carrier("Collectable", true);
        testsupport::EventRecorder events;
        // The haptics outlive a round of the loop, so the second round already starts with one
        // pulse and has to compare against this baseline.
        const int pulses = haptics->Count(engine::HapticPattern::MediumImpact);
        Pass(mask);
        auto* c = mask->GetComponent<game::Collectable>();
        // This has to stop the test on a wrong count, because the next check indexes the first
        // recorded argument.
        ASSERT_EQ(events.Count(EventName::RemoveCollectableFromStack), 1);
        EXPECT_EQ(events.ArgsOf(EventName::RemoveCollectableFromStack)[0]
                      .AsComponent<game::Collectable>()
                      .Get(),
                  c);
        EXPECT_FALSE(c->isCollected);
        EXPECT_EQ(c->dropSet, drop);
        EXPECT_EQ(haptics->Count(engine::HapticPattern::MediumImpact), pulses + 1);
        // The carrier still stands in the gate, so it is removed before the next one is sent
        // there.
        world.Rt().DestroyNow(mask);
        world.Step();
    }
}

TEST_F(CutterTest, DroppingCutterThrowsDownACarrierWithoutCollectable) {
    cutter->drop = true;
    auto* runnerMask = Carrier("Player", false);
    testsupport::EventRecorder events;
    Pass(runnerMask);
    auto* rb = runnerMask->GetComponent<engine::RigidBody>();
    // `Carrier` made the body kinematic and froze it. Gravity moves it only once it is dynamic,
    // uses gravity and has no constraint left.
    EXPECT_FALSE(rb->IsKinematic());
    EXPECT_TRUE(rb->UseGravity());
    EXPECT_EQ(rb->Constraints(), 0);
    // With its collider off, the falling mask can't touch anything else on its way down.
    EXPECT_FALSE(runnerMask->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_EQ(events.Count(EventName::RemoveCollectableFromStack), 0);
    EXPECT_EQ(haptics->Count(engine::HapticPattern::MediumImpact), 1);
}

TEST_F(CutterTest, OtherObjectsPassUntouched) {
    cutter->drop = true;
    // This one has a collectable but not a fitting tag, which shows that the tag decides.
    auto* prop = Carrier("Untagged", true);
    auto* keep = Carrier("Player", false);
    // Set before either carrier moves, so both passes meet a cutter that does not drop.
    cutter->drop = false;
    testsupport::EventRecorder events;
    Pass(prop);
    Pass(keep);
    EXPECT_TRUE(prop->GetComponent<game::Collectable>()->isCollected);
    EXPECT_TRUE(keep->GetComponent<engine::RigidBody>()->IsKinematic());
    EXPECT_TRUE(keep->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_EQ(events.Count(EventName::RemoveCollectableFromStack), 0);
    // Only the player-tagged carrier counts as a hit.
    EXPECT_EQ(haptics->Count(engine::HapticPattern::MediumImpact), 1);
}

TEST_F(CutterTest, EveryHitMaskLosesOneLevel) {
    struct Case {
        bool drop;
        const char* tag;
        bool collectable;
        int levelAfter;
        int fails;
    };
    const Case cases[] = {
        {false, "Collectable", true, 3, 0},  // a column mask flung ahead
        {true, "Collectable", true, 3, 0},   // a column mask falling away
        {false, "Player", false, 3, 0},      // the runner's mask through a bumping gate
        // The runner's mask through a dropping gate falls to 0, and the one-level drop after
        // it signals the fail a second time.
        {true, "Player", false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drop " << c.drop << " " << c.tag);
        cutter->drop = c.drop;
        // Starting from level 4 keeps the outcomes apart: losing one level gives 3, falling all
        // the way gives 0.
        auto* mask = Carrier(c.tag, c.collectable, 4);
        testsupport::EventRecorder events;
        Pass(mask);
        EXPECT_EQ(mask->GetComponent<game::MaskLevelController>()->currentLevel, c.levelAfter);
        EXPECT_EQ(events.Count(EventName::LevelFail), c.fails);
        // A plain hit signals one level down. The failing case signals two: one for the fall from
        // 4 to 0 and one for the single-level drop that follows it.
        EXPECT_EQ(events.Count(EventName::LevelDown), c.fails == 0 ? 1 : 2);
        world.Rt().DestroyNow(mask);
        world.Step();
    }
}

}  // namespace
