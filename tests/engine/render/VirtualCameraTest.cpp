/*
 * Checks how the CameraBrain picks one VirtualCamera and drives the tagged main camera with it.
 * The tests place virtual cameras in a TestWorld, change their settings, call Step() and read the
 * outcome from the main camera, because a change takes effect during a step. They cover the choice
 * by priority, the framing of a followed target, limits on the horizontal view, the extra pitch in
 * wide windows and the blend from one view to the next.
 */
#include "engine/render/VirtualCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class VirtualCameraTest : public ::testing::Test {
protected:
    VirtualCameraTest() {
        SceneObject* o = world.Create("Main Camera");
        o->SetTag("MainCamera");
        main = o->AddComponent<Camera>();
    }
    // With a blend time of 0 a switch is complete after one Step(). Equal priorities are ranked by
    // activation, so the order of the Make() calls matters.
    VirtualCamera* Make(const char* name, int priority, Vec3 position) {
        SceneObject* o = world.Create(name);
        o->SetPosition(position);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->blendSeconds = 0.0f;
        return v;
    }
    Vec3 MainPosition() const { return main->Owner()->Position(); }

    testsupport::TestWorld world;
    Camera* main = nullptr;
};

TEST_F(VirtualCameraTest, HighestPriorityDrivesTheMainCameraAndTiesGoToTheLatestActivated) {
    VirtualCamera* low = Make("low", 5, {1, 0, 0});
    VirtualCamera* high = Make("high", 20, {2, 0, 0});
    VirtualCamera* alsoHigh = Make("alsoHigh", 20, {3, 0, 0});
    world.Step();
    EXPECT_EQ(world.Rt().Service<CameraBrain>().Live(), alsoHigh);
    EXPECT_FLOAT_EQ(MainPosition().x, 3.0f);

    high->Owner()->SetActive(false);
    high->Owner()->SetActive(true);  // activating makes it the live one among equals
    world.Step();
    EXPECT_FLOAT_EQ(MainPosition().x, 2.0f);

    // Two ways to drop out: one object goes inactive, the other's camera component is disabled.
    // With both cameras of priority 20 gone, priority 5 wins.
    high->Owner()->SetActive(false);
    alsoHigh->SetEnabled(false);
    world.Step();
    EXPECT_EQ(world.Rt().Service<CameraBrain>().Live(), low);
    EXPECT_FLOAT_EQ(MainPosition().x, 1.0f);
}

TEST_F(VirtualCameraTest, FramingKeepsTheTargetAtScreenYAndDistance) {
    SceneObject* target = world.Create("target");
    target->SetPosition({4, 1, 30});
    VirtualCamera* v = Make("follow", 10, {0, 0, 0});
    v->Owner()->SetEuler({25, 0, 0});
    v->SetFollow(target);
    v->fieldOfView = 50.0f;
    v->cameraDistance = 12.0f;
    v->screenY = 0.7f;  // below the centre
    v->trackedObjectOffset = Vec3(0, 0.5f, 0);
    world.Step();
    EXPECT_FLOAT_EQ(main->fieldOfView, 50.0f);
    const Vec3 vp = main->WorldToViewportPoint(target->Position() + v->trackedObjectOffset);
    EXPECT_NEAR(vp.x, 0.5f, 1e-4f);
    // screenY counts from the top and viewport y from the bottom, so 0.7 becomes 0.3.
    EXPECT_NEAR(vp.y, 0.3f, 1e-4f);
    // Viewport z is the depth in front of the camera, here the requested cameraDistance.
    EXPECT_NEAR(vp.z, 12.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(main->Owner()->Rotation(), v->Owner()->Rotation()), 1.0f, 1e-5f);

    target->SetPosition({4, 1, 40});
    world.Step();
    EXPECT_NEAR(main->WorldToViewportPoint(target->Position() + v->trackedObjectOffset).y, 0.3f,
                1e-4f);

    world.Rt().Destroy(target);
    world.Step();
    EXPECT_EQ(v->GetFollow(), nullptr);  // a destroyed target reads as none
    v->ClearFollow();
    world.Step();
    EXPECT_FLOAT_EQ(MainPosition().x, 0.0f);  // without a target it stays where its object is
}

TEST_F(VirtualCameraTest, HorizontalBoundsSetTheMainCamerasViewAtEachAspect) {
    VirtualCamera* v = Make("follow", 10, {0, 0, 0});
    v->fieldOfView = 55.0f;
    v->minHorizontalFieldOfView = 32.0f;
    v->maxHorizontalFieldOfView = 76.0f;
    // Turns the vertical view angle v into the horizontal one h by tan(h/2) = tan(v/2) * aspect.
    const auto horizontal = [&] {
        return glm::degrees(
            2.0f * std::atan(std::tan(glm::radians(main->fieldOfView) * 0.5f) * main->Aspect()));
    };
    struct Case {
        int width, height;
        float horizontal;  // 0: the vertical 55 is kept
    };
    // A vertical 55 gives about 32.6 degrees across at 540x960, inside the bounds, and 55 in a
    // square window. At 390x844 it would be about 27.1, so the view is widened to 32; at 1920x1080
    // about 85.6, so it is narrowed to 76.
    for (const Case& c :
         {Case{540, 960, 0}, Case{390, 844, 32}, Case{1920, 1080, 76}, Case{1000, 1000, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        world.Rt().GetPlatform().Quality().SetResolution(c.width, c.height, false);
        world.Step();
        if (c.horizontal > 0) {
            EXPECT_NEAR(horizontal(), c.horizontal, 0.01f);
        } else {
            EXPECT_FLOAT_EQ(main->fieldOfView, 55.0f);
        }
    }
    // Bounds that cross: the floor wins, so the width is never narrower than asked.
    v->minHorizontalFieldOfView = 90.0f;
    v->maxHorizontalFieldOfView = 60.0f;
    world.Step();
    EXPECT_NEAR(horizontal(), 90.0f, 0.01f);
}

TEST_F(VirtualCameraTest, LandscapePitchTurnsTheViewOnlyInWideWindows) {
    VirtualCamera* v = Make("follow", 10, {0, 0, 0});
    v->Owner()->SetEuler({40, 0, 0});
    v->landscapePitch = -10.0f;
    const auto pitch = [&] {
        // Positive pitch looks down, so the forward vector's y is minus the sine of the pitch.
        const Vec3 f = main->Owner()->Rotation() * Vec3(0, 0, 1);
        return glm::degrees(std::asin(-f.y));
    };
    struct Case {
        int width, height;
        float pitch;
    };
    // The landscapePitch of -10 is added to the object's 40 and gives 30 in the two wide windows;
    // the square one still keeps 40.
    for (const Case& c :
         {Case{540, 960, 40}, Case{1000, 1000, 40}, Case{1920, 1080, 30}, Case{2400, 1000, 30}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        world.Rt().GetPlatform().Quality().SetResolution(c.width, c.height, false);
        world.Step();
        EXPECT_NEAR(pitch(), c.pitch, 0.01f);
    }
}

TEST_F(VirtualCameraTest, SwitchingBlendsFromTheOldView) {
    Make("a", 10, {0, 0, 0});
    VirtualCamera* b = Make("b", 5, {10, 0, 0});
    b->blendSeconds = 1.0f;
    // Camera a goes live first, so there is an old view to blend from. The incoming camera's 1
    // second applies, not a's 0.
    world.Step();
    b->priority = 30;
    world.Step(30);  // half a second
    EXPECT_GT(MainPosition().x, 1.0f);
    EXPECT_LT(MainPosition().x, 9.0f);
    EXPECT_TRUE(world.Rt().Service<CameraBrain>().Blending());
    // After 70 steps at 60 a second, the blend of 1 second is over.
    world.Step(40);
    EXPECT_FLOAT_EQ(MainPosition().x, 10.0f);
}

}  // namespace
