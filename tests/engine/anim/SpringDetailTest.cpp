// The spring bones' level of detail, seen from the main camera: rigs near the camera and in view
// step exactly as with every rig at full detail, rigs further out step less often but stay close
// to the full-detail sway, and a rig that sat out frames goes on without a jump.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/SpringBone.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

float AngleBetween(const Quat& a, const Quat& b) {
    const float d = std::fabs(glm::dot(a, b));
    return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

// A camera at the origin looking along +z and rigs of two chained spring bones (the jiggle's
// settings after its ramp), swaying as their roots weave sideways.
struct DetailScene {
    testsupport::TestWorld world;
    SceneObject* eye = world.Create("camera");
    std::vector<SceneObject*> roots;
    std::vector<std::array<SceneObject*, 2>> bones;

    explicit DetailScene(bool detail, const std::vector<Vec3>& places) {
        eye->SetTag("MainCamera");
        eye->AddComponent<Camera>();
        AnimationSystem::SpringDetail d;
        d.enabled = detail;
        world.Rt().Service<AnimationSystem>().SetSpringDetail(d);
        for (const Vec3& p : places) {
            SceneObject* root = world.Create("rig");
            root->SetPosition(p);
            SceneObject* upper = world.Create("upper", root);
            SceneObject* lower = world.Create("lower", upper);
            lower->SetLocalPosition(Vec3(0, -0.5f, 0));
            for (SceneObject* b : {lower, upper}) {  // tip first, as the jiggle adds them
                auto* s = b->AddComponent<SpringBone>();
                s->centerOfMass = Vec3(0, -0.5f, 0);
                s->centerOfMassInertia = 0.3f;
                s->gravity = 1.0f;
                s->springStrength = 0.4f;
                s->damping = 0.4f;
                s->useNoise = true;
                s->noiseStrength = 0.05f;
                s->noiseScale = 0.01f;
                s->noiseSpeed = 0.05f;
            }
            roots.push_back(root);
            bones.push_back({upper, lower});
        }
    }

    void Frame(int frame) {
        const float x = 0.8f * std::sin(static_cast<float>(frame) * 0.04f);
        for (SceneObject* r : roots) {
            Vec3 p = r->Position();
            p.x = x;
            r->SetPosition(p);
        }
        world.Step();
    }
};

TEST(SpringDetailTest, NearRigsMatchFullDetailToTheBitAndFarRigsStayClose) {
    // Near and in view; in view at 45 m (every 2nd frame); 90 m (every 4th); 200 m (not at all);
    // behind the camera (not at all).
    const std::vector<Vec3> places = {Vec3(0, 0, 6),  Vec3(1, 0, 12),  Vec3(0, 0, 45),
                                      Vec3(0, 0, 90), Vec3(0, 0, 200), Vec3(0, 0, -40)};
    DetailScene full(false, places), lod(true, places);
    float worstHalf = 0.0f, worstQuarter = 0.0f, swing = 0.0f;
    int halfChanges = 0, quarterChanges = 0, farChanges = 0;
    Quat halfBefore = lod.bones[2][0]->LocalRotation();
    Quat quarterBefore = lod.bones[3][0]->LocalRotation();
    const Quat farBefore = lod.bones[4][0]->LocalRotation();
    const Quat behindBefore = lod.bones[5][0]->LocalRotation();
    for (int f = 0; f < 300; ++f) {
        full.Frame(f);
        lod.Frame(f);
        for (int rig = 0; rig < 2; ++rig) {
            for (int b = 0; b < 2; ++b) {
                const Quat want = full.bones[rig][b]->LocalRotation();
                const Quat got = lod.bones[rig][b]->LocalRotation();
                ASSERT_TRUE(want.w == got.w && want.x == got.x && want.y == got.y &&
                            want.z == got.z)
                    << "rig " << rig << " bone " << b << " frame " << f;
            }
        }
        if (f >= 60) {  // past the first swing, so the sway is what is compared
            for (int b = 0; b < 2; ++b) {
                // The bones rest at the identity: their turn away from it is the swing.
                swing = std::max(swing,
                                 AngleBetween(full.bones[3][b]->LocalRotation(), Quat(1, 0, 0, 0)));
                worstHalf = std::max(worstHalf, AngleBetween(full.bones[2][b]->LocalRotation(),
                                                             lod.bones[2][b]->LocalRotation()));
                worstQuarter =
                    std::max(worstQuarter, AngleBetween(full.bones[3][b]->LocalRotation(),
                                                        lod.bones[3][b]->LocalRotation()));
            }
        }
        if (lod.bones[2][0]->LocalRotation() != halfBefore) ++halfChanges;
        if (lod.bones[3][0]->LocalRotation() != quarterBefore) ++quarterChanges;
        if (lod.bones[4][0]->LocalRotation() != farBefore) ++farChanges;
        halfBefore = lod.bones[2][0]->LocalRotation();
        quarterBefore = lod.bones[3][0]->LocalRotation();
    }
    // The tolerance: against a full-detail swing of about 6 degrees, a rig stepped every 2nd
    // frame stays within 1.2 degrees of the full-detail pose, one stepped every 4th within 3
    // (it shows a pose up to three frames old).
    EXPECT_GT(swing, 4.0f);
    EXPECT_LT(worstHalf, 1.2f);
    EXPECT_LT(worstQuarter, 3.0f);
    // They turn at most on every 2nd and every 4th frame (and do turn at each of their steps,
    // but where a step happens to leave the pose as it was).
    EXPECT_LE(halfChanges, 150);
    EXPECT_GE(halfChanges, 145);
    EXPECT_LE(quarterChanges, 75);
    EXPECT_GE(quarterChanges, 72);
    EXPECT_EQ(farChanges, 0);
    EXPECT_EQ(lod.bones[5][0]->LocalRotation(), behindBefore);
    // The full-detail run moved the same far bones: the parked ones did sit out.
    EXPECT_GT(AngleBetween(full.bones[4][0]->LocalRotation(), farBefore), 1.0f);
}

TEST(SpringDetailTest, ARigThatSatOutFramesGoesOnFromItsPoseWithoutAJump) {
    DetailScene lod(true, {Vec3(0, 0, 6), Vec3(0, 0, 200)});
    for (int f = 0; f < 120; ++f)
        lod.Frame(f);
    // The far rig sat out while its root wove about and then moved 3 m aside; now the camera
    // cuts to it. Its bones must go on from the pose they were left in.
    SceneObject* farRoot = lod.roots[1];
    farRoot->SetPosition(farRoot->Position() + Vec3(3, 0, 0));
    lod.world.Step();
    std::array<Quat, 2> left = {lod.bones[1][0]->LocalRotation(), lod.bones[1][1]->LocalRotation()};
    lod.eye->SetPosition(farRoot->Position() - Vec3(0, 0, 6));
    float worstStep = 0.0f;
    for (int f = 0; f < 30; ++f) {
        lod.world.Step();
        for (int b = 0; b < 2; ++b) {
            const Quat now = lod.bones[1][b]->LocalRotation();
            worstStep = std::max(worstStep, AngleBetween(left[b], now));
            left[b] = now;
        }
    }
    // Held still, a bone left at rest moves by a fraction of a degree a frame as the spring goes
    // on; a rig that swung from the stale place it was left at would turn by tens of degrees.
    EXPECT_LT(worstStep, 1.0f);
}

// A narrower lens shows a rig as large from further away: its distances stretch with it.
TEST(SpringDetailTest, ANarrowLensKeepsFarRigsAtFullDetail) {
    for (const float fov : {60.0f, 25.0f}) {
        DetailScene full(false, {Vec3(0, 0, 45)}), lod(true, {Vec3(0, 0, 45)});
        lod.eye->GetComponent<Camera>()->fieldOfView = fov;
        int same = 0;
        for (int f = 0; f < 120; ++f) {
            full.Frame(f);
            lod.Frame(f);
            same += full.bones[0][0]->LocalRotation() == lod.bones[0][0]->LocalRotation();
        }
        if (fov < 30.0f)
            EXPECT_EQ(same, 120) << "at " << fov << " degrees";
        else
            EXPECT_LT(same, 60) << "at " << fov << " degrees";
    }
}

TEST(SpringDetailTest, WithoutACameraEverySpringStepsEveryFrame) {
    testsupport::TestWorld world;
    SceneObject* root = world.Create("rig");
    root->SetPosition(Vec3(0, 0, 500));
    SceneObject* bone = world.Create("bone", root);
    bone->AddComponent<SpringBone>()->centerOfMassInertia = 0.3f;
    world.Step();
    root->SetPosition(Vec3(1, 0, 500));
    world.Step();
    EXPECT_GT(AngleBetween(bone->LocalRotation(), Quat(1, 0, 0, 0)), 5.0f);
}

}  // namespace
