/*
 * Plays touch drags into a world and checks the angles an object is asked to turn to, and in some
 * tests the turn itself. A drag goes through the touch controller to the rotating component, which
 * changes its target angles; the object's body follows in later steps. The tests cover direction,
 * the cap per update, the limits and switching off by an event.
 */
#include "game/motion/ObjectRotate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "framework/Events.h"
#include "framework/TouchController.h"
#include "tests/support/TestWorld.h"

using engine::SceneObject;
using engine::TouchPhase;
using engine::Vec3;
using game::ObjectRotate;

namespace {

// Provides a tagged main camera looking on from z = -5, a touch controller and an object with a
// kinematic body. One step has run before a test begins.
class Rotating : public ::testing::Test {
protected:
    Rotating() {
        SceneObject* cam = world.Create("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->SetPosition(Vec3(0, 1, -5));
        world.Create("Input")->AddComponent<OrvGameBase::TouchController>();
        object = world.Create("Showcase");
        object->SetPosition(Vec3(0, 1, 0));
        object->AddComponent<engine::RigidBody>()->isKinematic = true;
        rotate = object->AddComponent<ObjectRotate>();
        world.Step();
    }
    // Drags by (dx, dy) pixels a frame for `frames` frames.
    void Drag(float dx, float dy, int frames) {
        // Only the differences between frames matter to the tests, not this starting point. The
        // begin and the end of the touch take a step each, so a drag lasts two steps longer than
        // its moves.
        float x = 270, y = 480;
        world.Touch(0, TouchPhase::Began, x, y);
        world.Step();
        for (int i = 0; i < frames; ++i) {
            x += dx;
            y += dy;
            world.Touch(0, TouchPhase::Moved, x, y);
            world.Step();
        }
        world.Touch(0, TouchPhase::Ended, x, y);
        world.Step();
    }
    testsupport::TestWorld world;
    SceneObject* object = nullptr;
    ObjectRotate* rotate = nullptr;
};

TEST_F(Rotating, ADragRightTurnsNegativelyAboutYAndADragUpTiltsPositively) {
    rotate->rotateSpeed = 100.0f;
    Drag(2, 0, 1);
    EXPECT_LT(rotate->targetAngles.y, 0.0f);
    EXPECT_NEAR(rotate->targetAngles.x, 0.0f, 1e-3f);
    // Clears the result of the first drag, and the steps after it let the body come back, so the
    // next drag is judged from zero.
    rotate->targetAngles = Vec3(0);
    world.Step(3);
    Drag(0, 2, 1);
    EXPECT_GT(rotate->targetAngles.x, 0.0f);

    // With this flag a sideways drag goes to the z angle, and y has to stay at zero.
    rotate->rotateWithZ = true;
    rotate->targetAngles = Vec3(0);
    world.Step(3);
    Drag(2, 0, 1);
    EXPECT_LT(rotate->targetAngles.z, 0.0f);
    EXPECT_NEAR(rotate->targetAngles.y, 0.0f, 1e-3f);
}

TEST_F(Rotating, AFastSwipeTurnsAtMostTheCapPerUpdateAndTheBodyFollows) {
    Drag(-80, 0, 1);
    // The single move of 80 pixels is cut to a length of 2.5, measured over the angles together
    // and not per axis.
    EXPECT_NEAR(glm::length(rotate->targetAngles), 2.5f, 1e-3f);
    world.Step(3);
    EXPECT_NEAR(object->Euler().y, 2.5f, 0.05f);
}

TEST_F(Rotating, LimitsHoldBothWaysAfterManyDrags) {
    rotate->verticalLimit = 30.0f;
    rotate->horizontalLimit = 30.0f;
    rotate->maxSpeed = 10.0f;
    for (float dir : {1.0f, -1.0f}) {
        // The second pass starts at the limit where the first one stopped, so it has to cross 60
        // degrees on both axes to reach the other side.
        Drag(60 * dir, 60 * dir, 40);
        world.Step(2);
        EXPECT_NEAR(std::abs(rotate->targetAngles.x), 30.0f, 0.5f) << dir;
        EXPECT_NEAR(std::abs(rotate->targetAngles.y), 30.0f, 0.5f) << dir;
        // The check above allows half a degree either way; this one allows nothing above 30, so
        // the limit may not be overshot even slightly.
        EXPECT_LE(std::abs(rotate->targetAngles.x), 30.0f);
        EXPECT_LE(std::abs(rotate->targetAngles.y), 30.0f);
    }
}

TEST_F(Rotating, TheDisableEventSwitchesItOff) {
    // The event is chosen while the component is disabled, so that enabling it again subscribes to
    // that event.
    rotate->SetEnabled(false);
    rotate->disableOn = OrvGameBase::EventName::LevelEnd;
    rotate->SetEnabled(true);
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::LevelEnd, engine::Arg(1));
    EXPECT_FALSE(rotate->Enabled());
    const Vec3 before = rotate->targetAngles;
    Drag(-80, 0, 3);
    EXPECT_EQ(rotate->targetAngles, before);
}

}  // namespace
