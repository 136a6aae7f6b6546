#include "engine/render/LoopMover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Two rotations are the same when they turn the axes alike (a quaternion and its negation
// are one rotation).
void ExpectSameTurn(const Quat& got, const Quat& want) {
    for (const Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
        const Vec3 a = got * axis, b = want * axis;
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
}

TEST(LoopMoverTest, SpinsAboutYOverItsTiltAndTravels) {
    testsupport::TestWorld world;
    SceneObject* o = world.Create("Spinner");
    o->SetLocalPosition(Vec3(1, 2, 3));
    o->SetLocalEuler(Vec3(20.0f, 10.0f, -15.0f));
    auto* mover = o->AddComponent<LoopMover>();
    mover->travel = Vec3(0, 0, 4);
    mover->period = 2.0f;
    mover->spinDegreesPerSecond = 90.0f;

    world.Step(60);  // one second: half a round trip, a quarter turn
    ExpectSameTurn(o->LocalRotation(), QuatFromEuler(Vec3(20.0f, 100.0f, -15.0f)));
    EXPECT_NEAR(o->LocalPosition().z, 7.0f, 0.05f);
    EXPECT_NEAR(o->LocalPosition().x, 1.0f, 1e-5f);

    world.Step(240);  // four more seconds: past a whole turn, the angle wraps
    ExpectSameTurn(o->LocalRotation(), QuatFromEuler(Vec3(20.0f, 100.0f + 360.0f, -15.0f)));
    EXPECT_NEAR(o->LocalPosition().z, 7.0f, 0.05f);
}

TEST(LoopMoverTest, ARotationWrittenByOthersIsWhereTheSpinGoesOn) {
    testsupport::TestWorld world;
    SceneObject* o = world.Create("Spinner");
    auto* mover = o->AddComponent<LoopMover>();
    mover->travel = Vec3(0.0f);
    mover->spinDegreesPerSecond = -60.0f;
    world.Step(30);
    ExpectSameTurn(o->LocalRotation(), QuatFromEuler(Vec3(0.0f, -30.0f, 0.0f)));

    o->SetLocalEuler(Vec3(0.0f, 200.0f, 45.0f));
    world.Step(60);
    ExpectSameTurn(o->LocalRotation(), QuatFromEuler(Vec3(0.0f, 140.0f, 45.0f)));
}

// The mover's clock and spin are wrapped without a division on most frames, and movers on one
// clock share their cosines; the pose must be the one the plain remainder and cosine give, to
// the bit, across many wraps, frame lengths that do not divide the period, a period changed on
// the way, spins both ways, and movers of other periods and spins moving in the same frames.
TEST(LoopMoverTest, PoseMatchesThePlainRemainderToTheBit) {
    struct Case {
        float period, spin;
        double frame;
    };
    struct Reference {
        SceneObject* object;
        LoopMover* mover;
        Vec3 origin;
        double clock = 0.0, yaw = 0.0;
    };
    for (const Case k : {Case{1.6f, 120.0f, 1.0 / 60.0}, Case{0.7f, -250.0f, 1.0 / 30.0},
                         Case{3.0f, 720.0f, 0.013}, Case{0.05f, 45.0f, 1.0 / 60.0}}) {
        testsupport::TestWorld world;
        std::vector<Reference> movers;
        // Two movers alike (they share what they work out), one of another period and spin.
        for (const float scale : {1.0f, 1.0f, 0.61f}) {
            SceneObject* o = world.Create("Spinner");
            o->SetLocalPosition(Vec3(0.5f, 1.0f, -2.0f * scale));
            auto* mover = o->AddComponent<LoopMover>();
            mover->travel = Vec3(0.0f, 0.25f, 1.0f);
            mover->period = k.period * scale;
            mover->spinDegreesPerSecond = k.spin * scale;
            movers.push_back({o, mover, o->LocalPosition()});
        }
        for (int f = 0; f < 2000; ++f) {
            if (f == 900) movers[0].mover->period *= 1.37f;
            world.Step(1, k.frame);
            for (size_t m = 0; m < movers.size(); ++m) {
                Reference& r = movers[m];
                r.clock += static_cast<double>(static_cast<float>(k.frame));
                const float period = r.mover->period;
                const float phase = static_cast<float>(std::fmod(r.clock, period) / period);
                const float t = 0.5f - 0.5f * std::cos(phase * 2.0f * kPi);
                const Vec3 want = r.origin + r.mover->travel * t;
                r.yaw = std::fmod(
                    r.yaw + r.mover->spinDegreesPerSecond * static_cast<float>(k.frame), 360.0);
                const float half = static_cast<float>(glm::radians(r.yaw)) * 0.5f;
                const Quat wantTurn =
                    glm::normalize(Quat(std::cos(half), 0.0f, std::sin(half), 0.0f));
                ASSERT_EQ(0, std::memcmp(&want, &r.object->LocalPosition(), sizeof want))
                    << "period " << k.period << ", mover " << m << ", frame " << f;
                ASSERT_EQ(0, std::memcmp(&wantTurn, &r.object->LocalRotation(), sizeof wantTurn))
                    << "period " << k.period << ", mover " << m << ", frame " << f;
            }
        }
    }
}

}  // namespace
