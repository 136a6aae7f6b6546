// One physics step of a level-sized world (250 static triggers along the course, 40 kinematic
// runners sweeping through them, 10 dynamic boxes on a floor), stepped through the runtime's
// physics layer and, in the same binary, as the same Bullet objects stepped by Bullet alone.
// After the benchmarks it prints the ratio of the two (aim: at most 1.2).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BenchTable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Runtime.h"

namespace {

// Both worlds are built from these counts, the shared time step and the three placement functions
// below, so a change here alters both sides alike and keeps their ratio meaningful. Each world is
// filled and stepped once in its constructor, after which every Step() shifts the runners by the
// same distance and advances the physics by kStep. The two Step() methods must keep the same
// motion, since the ratio compares them turn by turn.
constexpr int kTriggers = 250;
constexpr int kKinematic = 40;
constexpr int kDynamic = 10;
constexpr float kStep = 0.02f;

// Five columns 1 apart, rows 2 apart: i = 7 gives x = 0, z = 2. The integer division i / 5 picks
// the row, so it must happen before the cast.
engine::Vec3 TriggerAt(int i) {
    return engine::Vec3(static_cast<float>(i % 5) - 2.0f, 0.5f, static_cast<float>(i / 5) * 2.0f);
}
// Same five columns as the triggers, so a runner passes through the centres of its own column.
// With a half width of 0.4 against a radius of 0.5 it stays 0.1 clear of the next column's
// spheres.
engine::Vec3 RunnerAt(int i) {
    return engine::Vec3(static_cast<float>(i % 5) - 2.0f, 0.5f, static_cast<float>(i / 5) * 12.0f);
}
// Boxes 1.5 apart from x = -7 to 6.5, too far apart to touch. The floor's top is at y = 0, so a
// unit box centred at y = 1 first falls 0.5.
engine::Vec3 BoxAt(int i) {
    return engine::Vec3(static_cast<float>(i) * 1.5f - 7.0f, 1.0f, -5.0f);
}

// ---- through the layer -------------------------------------------------------------------

struct LayerWorld {
    engine::Runtime rt;
    std::vector<engine::RigidBody*> runners;
    long tick = 0;

    LayerWorld() {
        auto& world = rt.Service<engine::PhysicsWorld>();
        engine::SceneObject* floor = rt.CreateObject("floor");
        floor->SetPosition(engine::Vec3(0, -0.5f, 0));
        floor->AddComponent<engine::BoxCollider>()->size = engine::Vec3(40, 1, 40);
        for (int i = 0; i < kTriggers; ++i) {
            engine::SceneObject* o = rt.CreateObject("piece");
            o->SetPosition(TriggerAt(i));
            o->AddComponent<engine::SphereCollider>()->isTrigger = true;
        }
        for (int i = 0; i < kKinematic; ++i) {
            engine::SceneObject* o = rt.CreateObject("runner");
            o->SetPosition(RunnerAt(i));
            auto* rb = o->AddComponent<engine::RigidBody>();
            rb->isKinematic = true;
            o->AddComponent<engine::BoxCollider>()->size = engine::Vec3(0.8f);
            runners.push_back(rb);
        }
        for (int i = 0; i < kDynamic; ++i) {
            engine::SceneObject* o = rt.CreateObject("box");
            o->SetPosition(BoxAt(i));
            o->AddComponent<engine::RigidBody>();
            o->AddComponent<engine::BoxCollider>();
        }
        world.Step(kStep);  // builds everything once
        world.DeliverContacts();
    }
    void Step() {
        ++tick;
        // Integer division flips the sign every 250 ticks. As tick is raised first, the opening
        // leg has 249 steps (+24.9) and the next 250 go back to -0.1, so the runners swing between
        // those offsets instead of leaving the course.
        const float dz = (tick / 250) % 2 == 0 ? 0.1f : -0.1f;  // back and forth along the course
        for (engine::RigidBody* rb : runners)
            rb->MoveKinematicPosition(rb->Position() + engine::Vec3(0, 0, dz));
        auto& world = rt.Service<engine::PhysicsWorld>();
        world.Step(kStep);
        // Contact delivery is timed as part of the layer's cost; the Bullet side has no
        // counterpart to it.
        world.DeliverContacts();
    }
};

// ---- Bullet alone, the same objects and filter groups ------------------------------------

struct BulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Holds pointers to the four members above, so it must be declared after them: members are
    // destroyed in reverse order, and the world has to go first.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // The layer world leaves its trigger radius and dynamic box size at the component defaults, so
    // this radius and unitBox must match those for the comparison to hold.
    btSphereShape sphere{0.5f};
    // Bullet takes half extents: 0.4 here stands against the layer's size of 0.8.
    btBoxShape runnerBox{btVector3(0.4f, 0.4f, 0.4f)};
    btBoxShape unitBox{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape floorBox{btVector3(20, 0.5f, 20)};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> runners;
    long tick = 0;

    // Bullet pairs two objects only if each one's group is in the other's mask. Statics accept
    // only kBody, so the triggers, which touch their neighbours in a row, never form pairs among
    // themselves.
    static constexpr int kBody = 1 << 6;
    static constexpr int kStatic = 1 << 7;

    BulletWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bounds are then refreshed only for active objects, which spares the 251 statics as long
        // as they are marked sleeping below.
        world.setForceUpdateAllAabbs(false);
        auto addStatic = [&](btCollisionShape* shape, const engine::Vec3& p, bool trigger) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            world.addCollisionObject(o.get(), kStatic, kBody);
            o->setActivationState(ISLAND_SLEEPING);
            statics.push_back(std::move(o));
        };
        addStatic(&floorBox, engine::Vec3(0, -0.5f, 0), false);
        for (int i = 0; i < kTriggers; ++i)
            addStatic(&sphere, TriggerAt(i), true);
        auto addBody = [&](btCollisionShape* shape, const engine::Vec3& p, bool kinematic) {
            btVector3 inertia(0, 0, 0);
            const float mass = kinematic ? 0.0f : 1.0f;
            if (!kinematic) shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_startWorldTransform =
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            // No motion state is given, so the body takes its pose from m_startWorldTransform.
            auto b = std::make_unique<btRigidBody>(info);
            if (kinematic)
                b->setCollisionFlags(b->getCollisionFlags() |
                                     btCollisionObject::CF_KINEMATIC_OBJECT);
            // This state withstands later setActivationState calls. Boxes at rest therefore never
            // fall asleep, and the step's cost does not drop once they settle.
            b->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(b.get(), kBody, kBody | kStatic);
            if (kinematic) runners.push_back(b.get());
            bodies.push_back(std::move(b));
        };
        for (int i = 0; i < kKinematic; ++i)
            addBody(&runnerBox, RunnerAt(i), true);
        for (int i = 0; i < kDynamic; ++i)
            addBody(&unitBox, BoxAt(i), false);
        // With zero substeps allowed, Bullet advances once by exactly the time passed in, without
        // accumulating or interpolating. This first step also keeps the setup cost out of the
        // timings.
        world.stepSimulation(kStep, 0, kStep);
    }
    // The world keeps raw pointers, and the vectors, declared after it, are destroyed before it.
    // Without these removals its destructor would touch freed objects.
    ~BulletWorld() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        for (auto& s : statics)
            world.removeCollisionObject(s.get());
    }
    void Step() {
        ++tick;
        const float dz = (tick / 250) % 2 == 0 ? 0.1f : -0.1f;
        for (btRigidBody* rb : runners) {
            btTransform t = rb->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0, 0, dz));
            rb->setWorldTransform(t);
        }
        world.stepSimulation(kStep, 0, kStep);
    }
};

void PhysicsStepThroughLayer(benchmark::State& state) {
    LayerWorld w;
    for (auto _ : state)
        w.Step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PhysicsStepThroughLayer)->Unit(benchmark::kMicrosecond);

void PhysicsStepBulletAlone(benchmark::State& state) {
    BulletWorld w;
    for (auto _ : state)
        w.Step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PhysicsStepBulletAlone)->Unit(benchmark::kMicrosecond);

// 2,000 steps of each world per turn, the two worlds in turns.
constexpr int kRatioSteps = 2000;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    LayerWorld layer;
    BulletWorld bullet;
    const benchtable::Interleaved r = benchtable::RunInterleaved(
        [&] {
            // 2,000 steps are four full 500-tick sweeps, so each call starts at the same phase and
            // brings the runners back, rounding aside, to where they began.
            for (int i = 0; i < kRatioSteps; ++i)
                layer.Step();
        },
        [&] {
            for (int i = 0; i < kRatioSteps; ++i)
                bullet.Step();
        },
        9);
    // Times are seconds per turn: 0.1 s over 2,000 steps prints as 50 us.
    std::printf("physics step: layer %.1f us, Bullet alone %.1f us, interleaved ratio %.2f\n",
                r.subject / kRatioSteps * 1e6, r.baseline / kRatioSteps * 1e6, r.ratio);
    benchtable::Row("physics step vs the bare engine, same bodies, interleaved", "<= 1.1x",
                    benchtable::Format("%.2fx", r.ratio, r.turns), r.ratio / 1.1);
    benchmark::Shutdown();
    return 0;
}
