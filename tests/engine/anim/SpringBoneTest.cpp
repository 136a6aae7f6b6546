/*
 * Drives a single spring bone under a parent object, stepping a test world and measuring how far
 * the bone has turned from its rest pose. The fixture builds the pair afresh for each test, which
 * then moves the parent or changes the spring's fields between steps. Apart from the world, the
 * closing test compares the fast sine, one value at a time and in a batch, with the standard
 * library's.
 */
#include "engine/anim/SpringBone.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling: a dot of 0.5 gives acos 60 degrees, so 120. The absolute value is needed because q and
// -q are the same rotation, and the min keeps rounding just above 1 from making acos return NaN.
float AngleToRest(const SceneObject& bone, const SpringBone& spring) {
    const float d = std::fabs(glm::dot(bone.LocalRotation(), spring.RestRotation()));
    return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

struct SpringFixture : ::testing::Test {
    // Must stay declared before root and bone, whose initialisers call it: members are initialised
    // in declaration order.
    testsupport::TestWorld world;
    SceneObject* root = world.Create("root");
    SceneObject* bone = world.Create("bone", root);
    SpringBone* spring = nullptr;

    void SetUp() override {
        // A turned rest pose, so that being at rest differs from having no rotation.
        bone->SetLocalEuler(Vec3(0, 30, 0));
        spring = bone->AddComponent<SpringBone>();
        // The settings the mask jiggle uses once its ramp is over.
        spring->centerOfMass = Vec3(0, -1, 0);
        spring->centerOfMassInertia = 0.3f;
        spring->springStrength = 0.4f;
        spring->damping = 0.4f;
    }
};

TEST_F(SpringFixture, SwingsWhenTheParentJumpsThenSettlesBackToRest) {
    world.Step(5);
    EXPECT_LT(AngleToRest(*bone, *spring), 0.01f);
    root->SetPosition(Vec3(1, 0, 0));
    world.Step();
    const float swing = AngleToRest(*bone, *spring);
    EXPECT_GT(swing, 5.0f);
    // At 60 steps a second this gives the spring four seconds to settle.
    world.Step(240);
    EXPECT_LT(AngleToRest(*bone, *spring), 0.1f);
}

TEST_F(SpringFixture, GravityWindAndNoisePushAndSettingsApplyEveryFrame) {
    spring->centerOfMass = Vec3(0, 0, 1);  // a horizontal bone sags under gravity
    world.Step(2);
    spring->gravity = 1.0f;
    world.Step(120);
    const float sag = AngleToRest(*bone, *spring);
    EXPECT_GT(sag, 1.0f);
    EXPECT_LT(bone->Forward().y, 0.0f);  // the tip went down
    // Gravity goes off first, so it cannot hold the bone away from rest while the wind is
    // measured.
    spring->gravity = 0.0f;
    spring->useWind = true;
    spring->windDirection = Vec3(1, 0, 0);
    spring->windStrength = 0.2f;
    world.Step(120);
    EXPECT_GT(AngleToRest(*bone, *spring), 1.0f);
    spring->useWind = false;
    spring->useNoise = true;
    spring->noiseStrength = 0.05f;
    spring->noiseScale = 0.01f;
    spring->noiseSpeed = 0.05f;
    // Noise can carry the bone back through rest, so the peak over the run is checked, not one
    // frame's angle.
    float most = 0.0f;
    for (int i = 0; i < 240; ++i) {
        world.Step();
        most = std::max(most, AngleToRest(*bone, *spring));
    }
    EXPECT_GT(most, 0.2f);
    EXPECT_LT(most, 30.0f);
}

TEST_F(SpringFixture, SpringsLeftOutOfTheFrameHoldTheBoneUntilTheyRunAgain) {
    auto& animation = world.Rt().Service<AnimationSystem>();
    animation.SetSpringBonesRun(false);
    root->SetPosition(Vec3(1, 0, 0));
    world.Step(3);
    EXPECT_LT(AngleToRest(*bone, *spring), 0.01f);
    animation.SetSpringBonesRun(true);
    root->SetPosition(Vec3(2, 0, 0));
    world.Step();
    EXPECT_GT(AngleToRest(*bone, *spring), 5.0f);
}

TEST_F(SpringFixture, RemovedSpringLeavesTheBoneAlone) {
    root->SetPosition(Vec3(1, 0, 0));
    world.Step();
    world.Rt().Destroy(spring);
    // The destroy takes effect at the end of this frame, so the pose to compare with is read only
    // afterwards.
    world.Step();
    const Quat left = bone->LocalRotation();
    root->SetPosition(Vec3(3, 0, 0));
    world.Step(10);
    EXPECT_EQ(bone->LocalRotation(), left);
    EXPECT_EQ(bone->GetComponent<SpringBone>(), nullptr);
}

}  // namespace

// The noise's sine stands in for the library's: it must agree with it everywhere the noise's
// phases go (both signs, the quarter-turn folds, phases of thousands of radians).
TEST(SwaySineTest, AgreesWithTheLibrarySine) {
    for (float x : {0.0f, -0.0f, 1e-6f, 0.5f, 1.5707963f, 1.5707964f, -1.5707964f, 3.1415927f,
                    -3.1415927f, 4.712389f, 6.2831855f, 100.0f, -777.7f, 5000.25f, -80000.0f}) {
        EXPECT_NEAR(SwaySine(x), std::sin(static_cast<double>(x)), 2e-7) << "at " << x;
    }
    double worst = 0.0;
    // Sweeps about -3460 to 3460 radians; multiplying by the index avoids the rounding drift of a
    // running sum.
    for (int i = -200000; i <= 200000; ++i) {
        const float x = static_cast<float>(i) * 0.0173f;
        worst = std::max(worst, std::fabs(SwaySine(x) - std::sin(static_cast<double>(x))));
    }
    EXPECT_LT(worst, 2e-7);

    // Several at once, an odd count, and arguments beyond the range of whole turns (which go to
    // the library) among ordinary ones.
    const float many[7] = {0.25f, -2.0f, 1e20f, 3.0f, -1e19f, 1234.5f, 0.0f};
    float got[7];
    SwaySines(many, got, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(got[i], std::sin(static_cast<double>(many[i])), 2e-7) << "at " << many[i];
}
