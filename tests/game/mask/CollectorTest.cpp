/*
 * Raises the add and remove events in a small world, steps it frame by frame, and checks the
 * static Collectables list, the masks' transforms and the state of their bodies. ColumnWorld
 * builds the runner with its collector; masks come in through Mask and Add and leave through
 * Remove, where dropSet chooses between a fall and a hop ahead. Collectables and GlobalGameSpeed
 * are static and outlive a world, so the helper puts both back. A step is 1/60 s, which is how
 * frame counts below turn into times.
 */
#include "game/mask/Collector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "game/course/NewItemTextController.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using engine::Arg;
using engine::Ref;
using engine::Vec3;
using game::Collectable;
using game::CollectableType;
using game::Collector;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A runner with a collector, and whole masks with frozen-able bodies made on demand.
class ColumnWorld {
public:
    // The closing step takes the runner and its collector through a first frame before a test adds
    // masks or raises events.
    explicit ColumnWorld(Vec3 runnerAt = Vec3(0.0f)) {
        game::OrvRemoteConfig::GlobalGameSpeed = 1.0f;
        runner = world.Create("Runner");
        runner->SetTag("Player");
        runner->SetPosition(runnerAt);
        collector = runner->AddComponent<Collector>();
        world.Step();
    }
    // The body runs before the world member is destroyed, so the static list lets go of its
    // references while the masks' world still exists. Without this they would be left over for the
    // next test.
    ~ColumnWorld() {
        game::OrvRemoteConfig::GlobalGameSpeed = 1.0f;
        Collector::Collectables.clear();
    }

    Collectable* Mask(Vec3 at, float length = 1.0f) {
        engine::SceneObject* o = world.Create("Mask " + std::to_string(masks++));
        o->SetPosition(at);
        // Turned away from forward on purpose: a mask created with zero angles could not show that
        // joining the column straightens it.
        o->SetEuler({0.0f, 40.0f, 10.0f});
        auto* rb = o->AddComponent<engine::RigidBody>();
        // Kinematic and without gravity, a loose mask stays where it was put, so any movement a
        // test sees comes from the collector.
        rb->isKinematic = true;
        rb->useGravity = false;
        o->AddComponent<engine::BoxCollider>()->size = Vec3(0.8f);
        auto* c = o->AddComponent<Collectable>();
        c->collectableType = CollectableType::Mask;
        c->physicalLength = length;
        return c;
    }
    void Add(Collectable* c) { Events::InvokeEvent(EventName::AddCollactableToStack, Arg(c)); }
    // The event carries just the mask, so the choice between falling and hopping has to be written
    // on it before the raise.
    void Remove(Collectable* c, bool drop) {
        c->dropSet = drop;
        Events::InvokeEvent(EventName::RemoveCollectableFromStack, Arg(c));
    }
    // Turns the references into plain pointers in column order, so one comparison checks both the
    // contents and the order.
    std::vector<Collectable*> Column() const {
        std::vector<Collectable*> out;
        for (const Ref<Collectable>& r : Collector::Collectables)
            out.push_back(r.Get());
        return out;
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 0.2 s gives 12 steps even if the
    // float product comes out slightly under 12.
    void Seconds(float s) { world.Step(static_cast<int>(s * 60.0f + 0.5f)); }

    testsupport::TestWorld world;
    engine::SceneObject* runner = nullptr;
    Collector* collector = nullptr;
    int masks = 0;
};

void ExpectNear(Vec3 a, Vec3 b, float eps, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(Collector, StartsEachLevelWithAnEmptyColumn) {
    testsupport::TestWorld old;
    auto* stale = old.Create("Old Mask")->AddComponent<Collectable>();
    // Plays the part of an earlier level that left a mask in the static list. The old world stays
    // alive for the whole test, so the list has to be emptied by the new collector and not by the
    // mask going away.
    Collector::Collectables = {Ref<Collectable>(stale)};
    ColumnWorld w;
    EXPECT_TRUE(Collector::Collectables.empty());
}

TEST(Collector, AddsOnlyNewMasksAndFreezesThemFacingForward) {
    ColumnWorld w;
    Collectable* a = w.Mask({1, 0, 5});
    Collectable* b = w.Mask({-1, 0, 9});
    auto* piece = w.world.Create("Eyes")->AddComponent<Collectable>();
    piece->collectableType = CollectableType::Eyes;
    w.world.Step();
    // Switched off beforehand, so the later Enabled check shows that joining the column turns the
    // component on again.
    a->SetEnabled(false);

    testsupport::EventRecorder events;
    game::NewItemTextController::Position = Vec3(0.0f);
    w.Add(a);
    EXPECT_EQ(game::NewItemTextController::Position, Vec3(1, 0, 5));
    // Of the six raises in this test just the first one for a and the one for b may count. A face
    // piece, a mask already in the column, an int and an empty argument must change neither the
    // column nor the number of announcements.
    w.Add(piece);
    w.Add(b);
    w.Add(a);
    Events::InvokeEvent(EventName::AddCollactableToStack, Arg(3));
    Events::InvokeEvent(EventName::AddCollactableToStack, Arg());

    EXPECT_EQ(w.Column(), (std::vector<Collectable*>{a, b}));
    EXPECT_TRUE(a->Enabled());
    const auto texts = events.ArgsOf(EventName::ItemCollectText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].As<int>(), 2);
    EXPECT_EQ(texts[1].As<int>(), 2);
    for (Collectable* c : {a, b}) {
        ExpectNear(c->Owner()->Euler(), Vec3(0.0f), 1e-3f, c->Owner()->Name());
        // The frozen body keeps contacts from pushing or turning a mask while the collector places
        // it.
        EXPECT_EQ(c->GetComponent<engine::RigidBody>()->Constraints(),
                  static_cast<int>(engine::RigidBodyConstraints::FreezeAll));
    }
}

// Masks of the column touch each other all the time and would turn every such contact down:
// the physics leaves those pairs out, while a mask outside the column still meets them.
TEST(Collector, TheColumnsMasksLeaveEachOtherOutOfThePhysics) {
    class Hits final : public engine::Component {
    public:
        // Names are kept in the order of the contacts, with repeats, so the comparison below also
        // fails if one contact is reported twice.
        std::vector<std::string> others;
        void OnCollisionStarted(const engine::Collision& c) override {
            others.push_back(c.otherObject->Name());
        }
    };
    ColumnWorld w;
    // The boxes are 0.8 wide and their centres 0.3 apart, so a overlaps both neighbours. If b is
    // missing from a's contacts, distance is not the reason; the shared contact group is.
    Collectable* a = w.Mask({0, 0, 5});
    Collectable* b = w.Mask({0.3f, 0, 5});
    Collectable* loose = w.Mask({-0.3f, 0, 5});
    auto* hits = a->Owner()->AddComponent<Hits>();
    w.Add(a);
    w.Add(b);
    // Held together where they overlap, the column's follow aside.
    w.collector->SetEnabled(false);
    w.world.Step(3);
    const int group = a->GetComponent<engine::RigidBody>()->ContactGroup();
    EXPECT_NE(group, 0);
    EXPECT_EQ(b->GetComponent<engine::RigidBody>()->ContactGroup(), group);
    EXPECT_EQ(hits->others, (std::vector<std::string>{loose->Owner()->Name()}));
    w.collector->SetEnabled(true);
    w.Remove(b, false);
    // Leaving puts a mask's group back to 0, so it can meet the column's masks again, while those
    // that stay keep theirs.
    EXPECT_EQ(b->GetComponent<engine::RigidBody>()->ContactGroup(), 0);
    EXPECT_EQ(a->GetComponent<engine::RigidBody>()->ContactGroup(), group);
}

TEST(Collector, EachMaskChasesThePointAheadOfItsPredecessorAtItsOwnRate) {
    struct Case {
        float gameSpeed, multiplier, increase, minimum;
        std::vector<float> rates;  // per second, nearest mask first
    };
    // The nearest mask's rate is the multiplier times the game speed, and each mask behind it gets
    // the previous rate times the increase. The second row gives 32 * 0.5 = 16, then 16 * 1.2 =
    // 19.2, then 23.04. In the third row 12 * 0.5 = 6 is under the minimum, so 8 is used from the
    // second mask on.
    const Case cases[] = {
        {1.0f, 32.0f, 1.2f, 8.0f, {32.0f, 38.4f, 46.08f}},
        {0.5f, 32.0f, 1.2f, 8.0f, {16.0f, 19.2f, 23.04f}},
        {1.0f, 12.0f, 0.5f, 8.0f, {12.0f, 8.0f, 8.0f}},
        // Twice the game speed makes the first mask catch up within a frame.
        {2.0f, 32.0f, 1.2f, 8.0f, {64.0f, 76.8f, 92.16f}},
    };
    for (const Case& c : cases) {
        ColumnWorld w({0.5f, 0.25f, 3.0f});
        game::OrvRemoteConfig::GlobalGameSpeed = c.gameSpeed;
        w.collector->lerpFactorMultiplier = c.multiplier;
        w.collector->lerpFactorMultiplierIncrease = c.increase;
        w.collector->lerpMinimum = c.minimum;
        std::vector<Collectable*> masks = {w.Mask({4, 3, 20}), w.Mask({-4, 2, 30}),
                                           w.Mask({2, 1, 40})};
        for (Collectable* m : masks)
            w.Add(m);
        // Taken after the adds and before the step, because each expected move is a fraction of
        // the distance left at that moment.
        std::vector<Vec3> before;
        for (Collectable* m : masks)
            before.push_back(m->Owner()->Position());
        w.world.Step();

        // The runner's centre plus half its length, then each mask's half length and the gap.
        float aheadX = 0.5f, aheadZ = 3.0f + 0.5f;
        for (size_t i = 0; i < masks.size(); ++i) {
            // The cap keeps a mask from shooting past its target. A rate of 32 covers 32 / 60 =
            // 0.53 of the distance in a frame; 64 would cover 1.07 and counts as 1, which lands
            // exactly on the target.
            const float t = std::min(1.0f, c.rates[i] * kFrame);
            const float targetX = aheadX + 0.0f, targetZ = aheadZ + 1.0f + 0.5f;
            // Only x and z are eased. The height is the runner's 0.25 after a single frame,
            // whatever height the mask came from.
            const Vec3 expected(before[i].x + (targetX - before[i].x) * t, 0.25f,
                                before[i].z + (targetZ - before[i].z) * t);
            ExpectNear(masks[i]->Owner()->Position(), expected, 1e-3f,
                       "speed " + std::to_string(c.gameSpeed) + " mask " + std::to_string(i));
            // The next mask aims at where this one has just moved, not at where it stood before
            // the frame. In the first row the first mask goes from z 20 towards 5 by 0.53 and
            // reaches 12, so the second aims at 12 + 0.5 + 1 + 0.5 = 14. Updating the masks in
            // another order would give other positions.
            aheadX = expected.x;
            aheadZ = expected.z + 0.5f;
        }
    }
}

TEST(Collector, ColumnRestsAtItsSpacingWithTheOffsetAndEachMasksLength) {
    ColumnWorld w({0, 0.5f, 0});
    // The x offset adds up along the column, giving 0.5, 1.0 and 1.5. The 7 in y must have no
    // effect: the masks rest at the runner's height of 0.5.
    w.collector->collectableOffset = Vec3(0.5f, 7.0f, 1.0f);
    Collectable* a = w.Mask({0, 0, 8}, 2.0f);
    Collectable* b = w.Mask({0, 0, 9});
    Collectable* c = w.Mask({0, 0, 10});
    for (Collectable* m : {a, b, c})
        w.Add(m);
    w.Seconds(3.0f);
    // 0.5 of the runner + 1 gap + 1 (half of a's 2) = 2.5; then 1 + 1 + 0.5; then 0.5 + 1 + 0.5.
    ExpectNear(a->Owner()->Position(), {0.5f, 0.5f, 2.5f}, 1e-3f, "a");
    ExpectNear(b->Owner()->Position(), {1.0f, 0.5f, 5.0f}, 1e-3f, "b");
    ExpectNear(c->Owner()->Position(), {1.5f, 0.5f, 7.0f}, 1e-3f, "c");
}

TEST(Collector, ALeavingOrDestroyedMaskClosesTheGap) {
    for (const bool destroy : {false, true}) {
        ColumnWorld w;
        Collectable* a = w.Mask({0, 0, 2});
        Collectable* b = w.Mask({0, 0, 4});
        Collectable* c = w.Mask({0, 0, 6});
        for (Collectable* m : {a, b, c})
            w.Add(m);
        w.Seconds(1.0f);
        // With unit lengths the rest places are 0.5 + 1 + 0.5 = 2, then 4, then 6. Once b is gone,
        // c has to move up from 6 to 4.
        ASSERT_NEAR(c->Owner()->Position().z, 6.0f, 1e-3f);

        if (destroy) {
            // The test raises no remove event here, so the column is compared only after more
            // frames, by which time the collector must have dropped the dead entry by itself.
            w.world.Rt().Destroy(b->Owner());
        } else {
            w.Remove(b, true);
            EXPECT_EQ(w.Column(), (std::vector<Collectable*>{a, c}));
        }
        w.Seconds(2.0f);
        EXPECT_EQ(w.Column(), (std::vector<Collectable*>{a, c})) << "destroyed " << destroy;
        EXPECT_NEAR(c->Owner()->Position().z, 4.0f, 1e-3f) << "destroyed " << destroy;
    }
}

TEST(Collector, AGrowingColumnRipplesFromTheNewestMaskBack) {
    ColumnWorld w;
    std::vector<Collectable*> masks;
    for (int i = 0; i < 3; ++i) {
        // Placed at the rest spacing of 2, 4 and 6, and given a second each, so that earlier
        // pulses are over before the pick-up being measured.
        masks.push_back(w.Mask({0, 0, 2.0f + 2.0f * i}));
        w.Add(masks.back());
        w.Seconds(1.0f);
    }
    // Each mask pulses back to its own rest scale.
    masks[1]->Owner()->SetLocalScale(Vec3(0.8f));
    masks[1]->defaultScale = Vec3(0.8f);
    masks.push_back(w.Mask({0, 0, 8}));
    w.Add(masks.back());
    auto grown = [&](int i) {
        return masks[i]->Owner()->LocalScale().x > masks[i]->defaultScale.x + 1e-4f;
    };
    // Pulse starts: newest at once, then 0.05 s, 0.1 s and 0.15 s for the older ones.
    struct Check {
        int frames;  // since the pick-up
        std::vector<bool> grown;
    };
    // Flags run from the oldest mask to the newest. Each row is the first whole frame that clearly
    // shows the next start: frame 4 is 0.067 s, after 0.05; frame 7 is 0.117 s, after 0.1; frame
    // 10 is 0.167 s, after 0.15.
    const Check checks[] = {{1, {false, false, false, true}},
                            {4, {false, false, true, true}},
                            {7, {false, true, true, true}},
                            {10, {true, true, true, true}}};
    int at = 0;
    for (const Check& c : checks) {
        // Frames are counted from the pick-up, so each pass steps just the difference: 1, then 3,
        // 3 and 3.
        w.world.Step(c.frames - at);
        at = c.frames;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(grown(i), c.grown[i]) << "mask " << i << " after " << at << " frames";
    }
    // The oldest peaks at 0.3 s and is back at 0.45 s.
    w.Seconds(0.5f);
    for (int i = 0; i < 4; ++i)
        ExpectNear(masks[i]->Owner()->LocalScale(), masks[i]->defaultScale, 1e-4f,
                   "mask " + std::to_string(i));
}

TEST(Collector, APulseReachesItsPeakScale) {
    ColumnWorld w;
    Collectable* m = w.Mask({0, 0, 2});
    w.Add(m);
    w.world.Step(9);  // 0.15 s
    // Nine frames are the whole rising half of the pulse, which ends at 1.2 for a mask resting at
    // scale 1.
    ExpectNear(m->Owner()->LocalScale(), Vec3(1.2f), 1e-3f);
}

TEST(Collector, ADroppedMaskFallsAwayAndStaysOut) {
    ColumnWorld w;
    Collectable* m = w.Mask({0, 0, 2});
    w.Add(m);
    w.Seconds(0.5f);
    const Vec3 start = m->Owner()->Position();
    w.Remove(m, true);
    // The body is handed over to the physics: no longer kinematic or frozen, and with gravity on.
    // The collider goes off in the same raise, so the falling mask cannot be touched and
    // collected.
    auto* rb = m->GetComponent<engine::RigidBody>();
    EXPECT_TRUE(w.Column().empty());
    EXPECT_FALSE(rb->IsKinematic());
    EXPECT_TRUE(rb->UseGravity());
    EXPECT_EQ(rb->Constraints(), 0);
    EXPECT_FALSE(m->GetComponent<engine::BoxCollider>()->Enabled());

    w.Seconds(1.0f);
    EXPECT_LT(m->Owner()->Position().y, start.y - 1.0f);
    EXPECT_TRUE(w.Column().empty());
    // A second removal of a mask no longer in the column changes nothing.
    w.Remove(m, false);
    EXPECT_FALSE(m->GetComponent<engine::BoxCollider>()->Enabled());
}

TEST(Collector, AHopLandsTwoToThreeAheadWithinTheLaneAtItsHeight) {
    // The landing place is checked by ranges, and the 20 runs use each start four times. The
    // starts at 1.15 lie 0.05 from the lane's edge at 1.2, where a sideways shift of up to 0.4
    // could otherwise leave the lane.
    const float starts[] = {-1.15f, -0.3f, 0.0f, 0.9f, 1.15f};
    for (int run = 0; run < 20; ++run) {
        ColumnWorld w({starts[run % 5], 0.3f, 0.0f});
        Collectable* m = w.Mask({0, 0, 2});
        // Filled with two numbers so that the test can see when the list is emptied: it is still
        // full at the top of the hop and empty after landing.
        m->collidedWithList = {4, 9};
        w.Add(m);
        w.Seconds(1.0f);
        const Vec3 from = m->Owner()->Position();
        ASSERT_NEAR(from.y, 0.3f, 1e-4f);
        w.Remove(m, false);
        EXPECT_TRUE(w.Column().empty());

        w.world.Step(15);  // 0.25 s: top of the hop, still not collectable
        const auto* collider = m->GetComponent<engine::BoxCollider>();
        // The hop rises 0.5 over the runner's height: 0.3 + 0.5 = 0.8.
        EXPECT_NEAR(m->Owner()->Position().y, 0.8f, 1e-3f);
        EXPECT_FALSE(collider->Enabled());
        EXPECT_EQ(m->collidedWithList.size(), 2u);

        // Makes 35 frames, or 0.58 s, which is past the landing of a hop that peaks at 0.25 s.
        w.world.Step(20);
        const Vec3 to = m->Owner()->Position();
        EXPECT_NEAR(to.y, 0.3f, 1e-4f);
        EXPECT_GE(to.z - from.z, 2.0f - 1e-4f);
        EXPECT_LE(to.z - from.z, 3.0f + 1e-4f);
        EXPECT_LE(std::fabs(to.x), 1.2f + 1e-4f);
        EXPECT_LE(std::fabs(to.x - from.x), 0.4f + 1e-4f);
        EXPECT_TRUE(collider->Enabled());
        EXPECT_TRUE(m->collidedWithList.empty());
        // It waits where it landed; the column no longer moves it.
        w.Seconds(0.5f);
        ExpectNear(m->Owner()->Position(), to, 1e-5f);
    }
}

TEST(Collector, AHoppedMaskCanBeCollectedAgainByContactOnlyAfterLanding) {
    ColumnWorld w;
    w.runner->AddComponent<game::AutoIndex>();
    // The runner needs a body and a collider of its own here, because the second collection has to
    // come from a contact and not from a raised event.
    auto* body = w.runner->AddComponent<engine::RigidBody>();
    body->isKinematic = true;
    body->useGravity = false;
    w.runner->AddComponent<engine::BoxCollider>()->size = Vec3(0.8f);
    Collectable* m = w.Mask({0, 0, 2});
    w.world.Step();
    // Puts the mask in the state of one this runner already collected: the runner's number is in
    // its list and the flag is set. Landing empties the list before the next contact.
    m->collidedWithList = {w.runner->GetComponent<game::AutoIndex>()->selfIndex};
    m->isCollected = true;
    w.Add(m);
    w.Seconds(0.5f);

    // What a cutter does: the mask is no longer collected and hops ahead.
    m->isCollected = false;
    w.Remove(m, false);
    // The runner stays inside the hopping mask; nothing is collected until it lands.
    for (int frame = 0; frame < 29; ++frame) {
        // The mask moves on in each frame, so the runner is put back onto it before each step. The
        // 29 frames are 0.48 s, just short of the landing.
        w.runner->SetPosition(m->Owner()->Position());
        w.world.Step();
        ASSERT_TRUE(w.Column().empty()) << "frame " << frame;
    }
    // Stops at the first frame in which the mask is back, so the test allows a few frames for the
    // contact and does not fix the exact one.
    for (int frame = 0; frame < 10 && w.Column().empty(); ++frame) {
        w.runner->SetPosition(m->Owner()->Position());
        w.world.Step();
    }
    EXPECT_EQ(w.Column(), std::vector<Collectable*>{m});
    EXPECT_TRUE(m->isCollected);
}

TEST(Collector, MasksWithoutABodyOrColliderAreReportedNotFatal) {
    ColumnWorld w;
    engine::SceneObject* o = w.world.Create("Bare Mask");
    auto* m = o->AddComponent<Collectable>();
    m->collectableType = CollectableType::Mask;
    w.world.Step();
    w.Add(m);
    EXPECT_TRUE(w.world.Log().Contains("'Bare Mask'"));
    w.Seconds(0.2f);
    // Both ways out, the fall and then the hop, are tried on the same bare mask. The steps
    // afterwards give the hop time to end without a body or a collider.
    w.Remove(m, true);
    w.Add(m);
    w.Remove(m, false);
    w.Seconds(1.0f);
    EXPECT_TRUE(w.Column().empty());
}

}  // namespace
