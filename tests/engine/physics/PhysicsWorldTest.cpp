#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/debug/DebugLines.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/TweenService.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vec3;

// Writes every contact call into a shared log as "<object>:<call>:<other object>".
class ContactLog final : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;
    void OnTriggerEntered(Collider& other) override { Write("enter", other); }
    void OnTriggerStaying(Collider& other) override { Write("stay", other); }
    void OnTriggerExited(Collider& other) override { Write("exit", other); }
    void OnCollisionStarted(const engine::Collision& c) override {
        log->push_back(Owner()->Name() + ":hit:" + c.otherObject->Name());
    }

private:
    void Write(const char* what, Collider& other) {
        log->push_back(Owner()->Name() + ":" + what + ":" + other.Owner()->Name());
    }
};

class Physics : public ::testing::Test {
protected:
    Physics() {
        world.Rt().Tweens();  // made up front so that no system is added during a frame
        world.Rt().Service<engine::PhysicsWorld>();
    }
    SceneObject* Box(const std::string& name, Vec3 at, bool trigger,
                     int body /*0 none 1 kin 2 dyn*/) {
        SceneObject* o = world.Create(name);
        o->SetPosition(at);
        if (body > 0) {
            auto* rb = o->AddComponent<RigidBody>();
            rb->isKinematic = body == 1;
            rb->useGravity = false;
        }
        auto* box = o->AddComponent<BoxCollider>();
        box->isTrigger = trigger;
        o->AddComponent<ContactLog>()->log = &log;
        return o;
    }
    int Count(const std::string& entry) const {
        int n = 0;
        for (const auto& l : log)
            n += l == entry;
        return n;
    }
    testsupport::TestWorld world;
    std::vector<std::string> log;
};

// Every pair with a body on at least one side reports: kinematic-static, kinematic-kinematic,
// dynamic-static; static-static never does.
TEST_F(Physics, TriggerPairsWithABodyReportEnterStayExit) {
    struct Case {
        int bodyA, bodyB;
        bool reports;
    };
    for (const Case c : {Case{1, 0, true}, Case{1, 1, true}, Case{2, 0, true}, Case{0, 0, false}}) {
        testsupport::TestWorld w;  // a fresh world per case
        log.clear();
        auto make = [&](const std::string& name, Vec3 at, bool trigger, int body) {
            SceneObject* o = w.Create(name);
            o->SetPosition(at);
            if (body > 0) {
                auto* rb = o->AddComponent<RigidBody>();
                rb->isKinematic = body == 1;
                rb->useGravity = false;
            }
            o->AddComponent<BoxCollider>()->isTrigger = trigger;
            o->AddComponent<ContactLog>()->log = &log;
            return o;
        };
        w.Rt().Tweens();
        SceneObject* mover = make("mover", Vec3(5, 0, 0), false, c.bodyA);
        make("zone", Vec3(0, 0, 0), true, c.bodyB);
        w.Step(3);
        EXPECT_EQ(Count("mover:enter:zone"), 0);
        mover->SetPosition(Vec3(0.2f, 0, 0));  // written transform: carried in before the step
        w.Step(3);
        EXPECT_EQ(Count("mover:enter:zone"), c.reports ? 1 : 0) << c.bodyA << c.bodyB;
        EXPECT_EQ(Count("zone:enter:mover"), c.reports ? 1 : 0);
        EXPECT_GE(Count("zone:stay:mover"), c.reports ? 1 : 0);
        mover->SetPosition(Vec3(5, 0, 0));
        w.Step(3);
        EXPECT_EQ(Count("zone:exit:mover"), c.reports ? 1 : 0);
        EXPECT_EQ(Count("mover:exit:zone"), c.reports ? 1 : 0);
    }
}

TEST_F(Physics, StayComesEveryStepAndDisablingEndsThenReenablingEntersAfresh) {
    Box("runner", Vec3(0, 0, 0), false, 1);
    SceneObject* piece = Box("piece", Vec3(0.3f, 0, 0), true, 0);
    world.Step(1);  // 1/60 s holds no 0.02 s step yet
    world.Step(5);  // 6/60 s in all: 5 steps
    EXPECT_EQ(Count("piece:enter:runner"), 1);
    EXPECT_EQ(Count("piece:stay:runner"), 4);
    log.clear();
    piece->GetComponent<BoxCollider>()->SetEnabled(false);
    piece->GetComponent<BoxCollider>()->SetEnabled(true);  // same frame, no step between
    world.Step(3);
    EXPECT_EQ(Count("piece:exit:runner"), 1);
    EXPECT_EQ(Count("runner:exit:piece"), 1);
    EXPECT_EQ(Count("piece:enter:runner"), 1);
    log.clear();
    piece->SetActive(false);  // deactivation removes it from the world
    world.Step(3);
    EXPECT_EQ(Count("runner:exit:piece"), 1);
    EXPECT_EQ(Count("runner:stay:piece"), 0);
}

TEST_F(Physics, ContactsAreDeliveredInCreationOrder) {
    SceneObject* runner = Box("runner", Vec3(0, 0, 0), false, 1);
    Box("b", Vec3(0.1f, 0, 0), true, 0);
    Box("a", Vec3(-0.1f, 0, 0), true, 0);
    (void)runner;
    world.Step(2);
    std::vector<std::string> enters;
    for (const auto& l : log)
        if (l.find(":enter:") != std::string::npos) enters.push_back(l);
    EXPECT_EQ(enters, (std::vector<std::string>{"runner:enter:b", "b:enter:runner",
                                                "runner:enter:a", "a:enter:runner"}));
}

// A course far longer than the broadphase's first tree, laid in two batches along a line (the
// resting objects' tree is rebuilt as it grows): a runner passing along meets every piece once,
// in the order it reaches them.
TEST_F(Physics, ALongCourseIsMetPieceByPieceInOrder) {
    SceneObject* runner = Box("runner", Vec3(0, 0, -3), false, 1);
    std::vector<std::string> expected;
    auto lay = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const std::string name = "piece" + std::to_string(i);
            Box(name, Vec3(0, 0, 3.0f * static_cast<float>(i)), true, 0);
            expected.push_back("runner:enter:" + name);
        }
    };
    lay(0, 150);
    world.Step(3);
    lay(150, 400);
    for (float z = -3.0f; z < 3.0f * 400.0f; z += 0.5f) {
        runner->SetPosition(Vec3(0, 0, z));
        world.Step();
    }
    std::vector<std::string> enters;
    for (const auto& l : log)
        if (l.rfind("runner:enter:", 0) == 0) enters.push_back(l);
    EXPECT_EQ(enters, expected);
}

TEST_F(Physics, KinematicMoveAtFiftyStepsPerSecond) {
    SceneObject* runner = Box("runner", Vec3(0, 0, 0), false, 1);
    auto* rb = runner->GetComponent<RigidBody>();
    Box("gate", Vec3(0, 0, 2), true, 0);
    class Mover final : public engine::Component {
    public:
        RigidBody* rb = nullptr;
        int steps = 0;
        void OnPhysicsStep() override {
            ++steps;
            rb->MoveKinematicPosition(rb->Position() + Vec3(0, 0, 5.0f * GetTime().frameTime));
        }
    };
    auto* mover = runner->AddComponent<Mover>();
    mover->rb = rb;
    world.Step(60);  // one second
    EXPECT_EQ(mover->steps, 50);
    EXPECT_NEAR(runner->Position().z, 5.0f, 1e-3f);
    EXPECT_NEAR(rb->Velocity().z, 5.0f, 1e-2f);  // a sweep, not a teleport
    EXPECT_EQ(Count("gate:enter:runner"), 1);
    EXPECT_EQ(Count("gate:exit:runner"), 1);
}

TEST_F(Physics, DynamicBodyFallsBouncesAndReportsCollisionStart) {
    SceneObject* floor = Box("floor", Vec3(0, -1, 0), false, 0);
    floor->GetComponent<BoxCollider>()->size = Vec3(10, 1, 10);
    SceneObject* ball = world.Create("ball");
    ball->SetPosition(Vec3(0, 2, 0));
    ball->AddComponent<RigidBody>();
    ball->AddComponent<engine::SphereCollider>();
    ball->AddComponent<ContactLog>()->log = &log;
    world.Step(120);
    EXPECT_EQ(Count("ball:hit:floor"), 1);
    EXPECT_EQ(Count("floor:hit:ball"), 1);
    EXPECT_NEAR(ball->Position().y, 0.0f, 0.05f);  // resting on the floor's top at -0.5
}

TEST_F(Physics, ImpulsesTorqueFreezeAndGravity) {
    SceneObject* o = world.Create("body");
    auto* rb = o->AddComponent<RigidBody>();
    o->AddComponent<BoxCollider>();
    rb->mass = 2.0f;  // joined this frame: no step has built it yet
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(0));
    rb->ApplyImpulse(Vec3(4, 0, 0));
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-4f);  // impulse / mass
    rb->ApplyVelocityChange(Vec3(0, 0, 3));
    EXPECT_NEAR(rb->Velocity().z, 3.0f, 1e-4f);  // whatever the mass
    rb->ApplyTorqueImpulse(Vec3(0, 1, 0));
    EXPECT_GT(rb->AngularVelocity().y, 0.0f);
    const float y = o->Position().y;
    world.Step(6);
    EXPECT_NEAR(o->Position().y, y, 1e-4f);  // no gravity
    EXPECT_GT(o->Position().x, 0.1f);

    rb->FreezeAll();
    const Vec3 frozen = o->Position();
    rb->ApplyImpulse(Vec3(10, 10, 10));
    rb->SetUseGravity(true);
    world.Step(6);
    EXPECT_NEAR(glm::length(o->Position() - frozen), 0.0f, 1e-4f);
    rb->ClearConstraints();
    world.Step(6);
    EXPECT_LT(o->Position().y, frozen.y - 0.01f);  // gravity on again, free again

    // Switched to kinematic at run time: the simulation stops moving it.
    rb->SetKinematic(true);
    world.Step(1);
    const Vec3 held = o->Position();
    world.Step(6);
    EXPECT_NEAR(glm::length(o->Position() - held), 0.0f, 1e-4f);
}

TEST_F(Physics, BodyAddedAtRunTimeIsDynamicWithGravityAndScaleApplies) {
    SceneObject* o = world.Create("late");
    o->AddComponent<engine::CapsuleCollider>();
    world.Step(3);
    EXPECT_EQ(o->Position().y, 0.0f);  // static
    auto* rb = o->AddComponent<RigidBody>();
    EXPECT_FALSE(rb->IsKinematic());
    world.Step(12);
    EXPECT_LT(o->Position().y, -0.05f);
    EXPECT_LT(rb->Velocity().y, 0.0f);

    // A scaled static box reaches further.
    SceneObject* wide = Box("wide", Vec3(0, 50, 0), true, 0);
    SceneObject* probe = Box("probe", Vec3(1.5f, 50, 0), false, 1);
    world.Step(3);
    EXPECT_EQ(Count("wide:enter:probe"), 0);
    wide->SetLocalScale(Vec3(4, 1, 1));
    world.Step(3);
    EXPECT_EQ(Count("wide:enter:probe"), 1);
    (void)probe;
}

TEST_F(Physics, DestroyedObjectsLeaveTheWorldAndDebugLinesDrawColliders) {
    SceneObject* runner = Box("runner", Vec3(0, 0, 0), false, 1);
    SceneObject* piece = Box("piece", Vec3(0.2f, 0, 0), true, 0);
    world.Step(3);
    world.Rt().Destroy(piece);
    world.Step(3);
    EXPECT_EQ(Count("runner:exit:piece"), 1);
    EXPECT_EQ(world.Rt().Service<engine::PhysicsWorld>().ContactCount(), 0u);

    auto& lines = world.Rt().Service<engine::DebugLines>();
    lines.enabled = true;
    world.Step(1);
    EXPECT_GE(lines.Lines().size(), 12u);  // at least the runner's box edges
    (void)runner;
}

// The world keeps a record per watched object and reuses the record of an object that left:
// a collider that moved and then left before the step must not be synced, and the object that
// takes its record over must be, with contacts for each where it really is.
TEST_F(Physics, AColliderLeavingAfterAMoveHandsItsRecordOnCleanly) {
    Box("runner", Vec3(0, 0, 0), false, 1);
    SceneObject* old = Box("old", Vec3(20, 0, 0), true, 0);
    world.Step(3);
    old->SetPosition(Vec3(0.2f, 0, 0));
    auto* oldBox = old->GetComponent<BoxCollider>();
    oldBox->SetEnabled(false);
    SceneObject* fresh = Box("fresh", Vec3(20, 0, 0), true, 0);
    fresh->SetPosition(Vec3(0.3f, 0, 0));
    world.Step(3);
    EXPECT_EQ(Count("runner:enter:fresh"), 1);
    EXPECT_EQ(Count("runner:enter:old"), 0);
    // Back in the world, the old collider is met where its object now is.
    oldBox->SetEnabled(true);
    world.Step(3);
    EXPECT_EQ(Count("runner:enter:old"), 1);
    // And one moved away after the swap leaves as it should.
    fresh->SetPosition(Vec3(30, 0, 0));
    world.Step(3);
    EXPECT_EQ(Count("runner:exit:fresh"), 1);
    EXPECT_EQ(Count("runner:exit:old"), 0);
}

// The world hands Bullet's allocations to blocks of its own when it is first made. Whatever
// Bullet allocated before that (here: in a process that made no world yet, as each test runs
// alone under ctest) must still be freed correctly afterwards, and so must pieces too large or
// too strictly aligned for the blocks.
TEST(PhysicsMemory, BulletPiecesFromBeforeAndBesideTheBlocksAreFreedCorrectly) {
    auto* early = new btBoxShape(btVector3(1, 2, 3));
    void* earlyRaw = btAlignedAlloc(100, 16);
    {
        testsupport::TestWorld world;
        auto& physics = world.Rt().Service<engine::PhysicsWorld>();
        SceneObject* o = world.Create("box");
        o->AddComponent<RigidBody>()->isKinematic = true;
        o->AddComponent<BoxCollider>();
        world.Step(2);

        std::vector<void*> pieces;
        for (const auto& [size, alignment] : std::vector<std::pair<size_t, int>>{
                 {24, 16}, {5000, 16}, {100, 64}, {4080, 16}, {1, 16}}) {
            auto* p = static_cast<unsigned char*>(btAlignedAlloc(size, alignment));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(alignment), 0u)
                << size << " bytes at " << alignment;
            std::fill(p, p + size, static_cast<unsigned char>(size));
            pieces.push_back(p);
        }
        for (void* p : pieces)
            btAlignedFree(p);
        EXPECT_FLOAT_EQ(early->getHalfExtentsWithMargin().y(), 2.0f);
        EXPECT_EQ(physics.Bullet().getNumCollisionObjects(), 1);
    }
    btAlignedFree(earlyRaw);
    delete early;
    // A piece freed to the blocks is handed out again, intact for its new owner.
    auto* again = new btSphereShape(0.5f);
    EXPECT_FLOAT_EQ(again->getRadius(), 0.5f);
    delete again;
}

}  // namespace

// A step only visits objects written since the last one, so every way a collider's world pose
// can change must reach the world: through its own object, an ancestor's move or scale, a new
// parent, or a body that appears above it.
TEST_F(Physics, CollidersFollowEveryWayTheirPoseChanges) {
    struct Case {
        const char* name;
        void (*change)(SceneObject* holder, SceneObject* zone, SceneObject* carrier);
    };
    const Case cases[] = {
        {"own object moved",
         [](SceneObject*, SceneObject* zone, SceneObject*) { zone->SetPosition(Vec3(0, 0, 0)); }},
        {"ancestor moved", [](SceneObject* holder, SceneObject*,
                              SceneObject*) { holder->SetLocalPosition(Vec3(0, 0, 0)); }},
        {"ancestor scaled",
         [](SceneObject* holder, SceneObject*, SceneObject*) {
             // Its centre lands 2 m from the runner: only the grown shape reaches it.
             holder->SetLocalPosition(Vec3(-8, 0, 0));
             holder->SetLocalScale(Vec3(12.0f));
         }},
        {"moved to a new parent",
         [](SceneObject*, SceneObject* zone, SceneObject* carrier) {
             zone->SetParent(carrier, false);
             zone->SetLocalPosition(Vec3(0, 0, 0));
         }},
    };
    for (const Case& c : cases) {
        testsupport::TestWorld w;
        w.Rt().Tweens();
        log.clear();
        SceneObject* runner = w.Create("runner");
        auto* rb = runner->AddComponent<RigidBody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        runner->AddComponent<BoxCollider>();
        runner->AddComponent<ContactLog>()->log = &log;
        SceneObject* holder = w.Create("holder");
        holder->SetLocalPosition(Vec3(20, 0, 0));
        SceneObject* zone = w.Create("zone", holder);
        zone->SetLocalPosition(Vec3(0.5f, 0, 0));
        zone->AddComponent<BoxCollider>()->isTrigger = true;
        SceneObject* carrier = w.Create("carrier");
        w.Step(3);
        ASSERT_EQ(Count("runner:enter:zone"), 0) << c.name;
        c.change(holder, zone, carrier);
        w.Step(3);
        EXPECT_EQ(Count("runner:enter:zone"), 1) << c.name;
    }
}

// A body added above a static collider takes it in as a part and carries it.
TEST_F(Physics, ABodyAddedAboveAColliderCarriesIt) {
    SceneObject* parent = world.Create("parent");
    parent->SetPosition(Vec3(10, 0, 0));
    SceneObject* child = world.Create("child", parent);
    child->AddComponent<BoxCollider>();
    child->AddComponent<ContactLog>()->log = &log;
    Box("zone", Vec3(0, 0, 0), true, 0);
    world.Step(3);
    auto* rb = parent->AddComponent<RigidBody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    world.Step(3);
    EXPECT_EQ(Count("zone:enter:child"), 0);  // a static part until now, far away
    parent->SetPosition(Vec3(0, 0, 0));
    world.Step(3);
    EXPECT_EQ(Count("zone:enter:child"), 1);
}

// Bodies of one contact group never meet, whatever else they meet; joining or leaving a group
// while touching takes effect at the next step.
TEST_F(Physics, BodiesOfOneContactGroupLeaveEachOtherOut) {
    SceneObject* a = Box("a", Vec3(0, 0, 0), false, 1);
    SceneObject* b = Box("b", Vec3(0.5f, 0, 0), false, 1);
    SceneObject* c = Box("c", Vec3(-0.5f, 0, 0), false, 1);
    a->GetComponent<RigidBody>()->SetContactGroup(1);
    b->GetComponent<RigidBody>()->SetContactGroup(1);
    world.Step(3);
    EXPECT_EQ(Count("a:hit:b") + Count("b:hit:a"), 0);
    EXPECT_EQ(Count("a:hit:c"), 1);  // no group: meets the group's bodies as before
    EXPECT_EQ(Count("c:hit:a"), 1);

    // Touching first, then one group: the pair is dropped, so that leaving the group starts it
    // afresh (a pair kept all along would report no second start).
    SceneObject* d = Box("d", Vec3(0, 20, 0), false, 1);
    SceneObject* e = Box("e", Vec3(0.5f, 20, 0), false, 1);
    world.Step(3);
    EXPECT_EQ(Count("d:hit:e"), 1);
    d->GetComponent<RigidBody>()->SetContactGroup(2);
    e->GetComponent<RigidBody>()->SetContactGroup(2);
    world.Step(3);
    EXPECT_EQ(Count("d:hit:e"), 1);
    d->GetComponent<RigidBody>()->SetContactGroup(0);
    world.Step(3);
    EXPECT_EQ(Count("d:hit:e"), 2);
    (void)c;
}

// A kinematic body's collider takes a new scale where it sits, centred on the body or off its
// centre: the Bullet body stays the same one, and the shape reaches as far as the scale says.
TEST_F(Physics, AScaledKinematicPartReshapesInPlace) {
    struct Case {
        const char* name;
        Vec3 center;
    };
    for (const Case& k : {Case{"centred", Vec3(0.0f)}, Case{"off centre", Vec3(0, 0.5f, 0)}}) {
        log.clear();
        const float y = k.center.y > 0.0f ? 40.0f : 60.0f;
        SceneObject* mask = Box("mask", Vec3(0, y, 0), false, 1);
        mask->GetComponent<BoxCollider>()->SetCenter(k.center);
        Box("probe", Vec3(1.5f, y + k.center.y, 0), true, 0);
        world.Step(3);
        auto& bullet = world.Rt().Service<engine::PhysicsWorld>().Bullet();
        auto bulletBodyOf = [&bullet](const RigidBody* rb) -> const void* {
            for (int i = 0; i < bullet.getNumCollisionObjects(); ++i) {
                const btCollisionObject* o = bullet.getCollisionObjectArray()[i];
                if (o->getUserPointer() == rb) return o;
            }
            return nullptr;
        };
        const RigidBody* rb = mask->GetComponent<RigidBody>();
        const void* before = bulletBodyOf(rb);
        ASSERT_NE(before, nullptr) << k.name;
        EXPECT_EQ(Count("probe:enter:mask"), 0) << k.name;
        mask->SetLocalScale(Vec3(4, 1, 1));
        world.Step(3);
        EXPECT_EQ(Count("probe:enter:mask"), 1) << k.name;
        EXPECT_EQ(bulletBodyOf(rb), before) << k.name;
        mask->SetLocalScale(Vec3(1, 1, 1));
        world.Step(3);
        EXPECT_EQ(Count("probe:exit:mask"), 1) << k.name;
    }
}
