/*
 * Drives a runner through scripted touches, events and direct field writes, and checks where its
 * body ends up. RunnerWorld builds the scene, resets the shared statics and steps time, either one
 * physics step per frame or at a display's frame rate. In a frame the physics step comes before
 * the touch handling, so a drag handled in one frame moves the runner in a later one. The expected
 * run distances rest on a blend that closes 4 % of the gap to its target in each step of 0.02 s.
 */
#include "game/mask/PlayerController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "framework/Events.h"
#include "framework/TimeController.h"
#include "framework/TouchController.h"
#include "game/flow/OrvRemoteConfig.h"
#include "tests/support/TestWorld.h"

using engine::Arg;
using engine::TouchPhase;
using engine::Vec3;
using game::PlayerController;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

constexpr float kStep = 0.02f;  // one physics step per frame of this length

// A runner with a kinematic body on a course with a main camera and touch input.
class RunnerWorld {
public:
    // The shared statics are set before the controller exists, since an earlier test may have left
    // other values in them. The speeds chosen here feed the tests' numbers: 5 units a second times
    // 0.02 s is a full forward step of 0.1.
    explicit RunnerWorld(bool withCamera = true, bool withBody = true) {
        PlayerController::ExtraForwardMultiplier = 1.0f;
        PlayerController::CurrentPosition = Vec3(0.0f);
        game::OrvRemoteConfig::GlobalGameSpeed = 1.0f;
        if (withCamera) {
            engine::SceneObject* cam = world.Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->SetPosition({0, 6, -8});
            cam->SetEuler({20, 0, 0});
            camera = cam->AddComponent<engine::Camera>();
        }
        world.Create("Touch")->AddComponent<OrvGameBase::TouchController>();
        runner = world.Create("Runner");
        runner->SetTag("Player");
        if (withBody) {
            body = runner->AddComponent<engine::RigidBody>();
            body->isKinematic = true;
            body->useGravity = false;
            runner->AddComponent<engine::BoxCollider>();
        }
        pc = runner->AddComponent<PlayerController>();
        pc->moveSpeed = 5.0f;
        pc->steeringSpeed = 10.0f;
        // This step lets start-up run, so a missing camera or body is already in the log when the
        // constructor returns.
        Steps(1);
    }
    // A destructor does this so that the reset also happens when a fatal assertion leaves the test
    // early.
    ~RunnerWorld() {
        PlayerController::ExtraForwardMultiplier = 1.0f;
        game::OrvRemoteConfig::GlobalGameSpeed = 1.0f;
    }

    void Steps(int n) { world.Step(n, kStep); }
    // Frames of a display running at `fps`; physics keeps its own 50 steps a second.
    void Frames(int n, double fps) { world.Step(n, 1.0 / fps); }
    Vec3 Pos() const { return runner->Position(); }
    // The displacement of the next physics step.
    Vec3 NextStep() {
        const Vec3 before = Pos();
        Steps(1);
        return Pos() - before;
    }
    float WorldXAt(float screenX) const {
        // The depth of 100 matters, because world x spreads with distance from the camera; it has
        // to match the controller's own conversion for the comparison with previousWorldPosX to
        // hold. Needs the camera, which is null after RunnerWorld(false).
        return camera->ScreenToWorldPoint({screenX, 480.0f, 100.0f}).x;
    }

    testsupport::TestWorld world;
    engine::Camera* camera = nullptr;
    engine::SceneObject* runner = nullptr;
    engine::RigidBody* body = nullptr;
    PlayerController* pc = nullptr;
};

TEST(PlayerController, StandsUntilTheFirstTouchThenKeepsRunningWithoutAFinger) {
    RunnerWorld w;
    w.Steps(30);
    EXPECT_EQ(w.Pos(), Vec3(0.0f));

    w.world.Touch(0, TouchPhase::Began, 270, 480);
    w.Steps(1);
    EXPECT_TRUE(w.pc->autoForwardRun);
    w.world.Touch(0, TouchPhase::Ended, 270, 480);
    w.Steps(1);
    EXPECT_FALSE(w.pc->inputForwardRun);
    // The run starts smoothly: the first step covers 4 % of the full step of 5 * 0.02.
    EXPECT_NEAR(w.Pos().z, 0.1f * 0.04f, 1e-5f);
    w.Steps(250);
    EXPECT_NEAR(w.NextStep().z, 0.1f, 1e-4f);
    EXPECT_EQ(w.Pos().x, 0.0f);
}

TEST(PlayerController, ForwardSpeedFollowsTheGameSpeedAndTheSharedMultiplier) {
    struct Case {
        float gameSpeed, extra, perSecond;
    };
    const Case cases[] = {{1, 1, 5}, {2, 1, 10}, {1, 0.5f, 2.5f}, {0.5f, 0, 0}};
    for (const Case& c : cases) {
        RunnerWorld w;
        game::OrvRemoteConfig::GlobalGameSpeed = c.gameSpeed;
        PlayerController::ExtraForwardMultiplier = c.extra;
        w.pc->autoForwardRun = true;
        w.Steps(300);
        EXPECT_NEAR(w.NextStep().z, c.perSecond * kStep, 1e-4f) << c.gameSpeed << " " << c.extra;
    }
}

TEST(PlayerController, ZeroMultiplierStopsForwardTravelSmoothlyWhileSteeringStillWorks) {
    RunnerWorld w;
    w.pc->autoForwardRun = true;
    w.Steps(300);
    PlayerController::ExtraForwardMultiplier = 0.0f;
    // A finger that keeps dragging 0.02 world units a step.
    w.pc->steering = 0.02f;
    const Vec3 first = w.NextStep();
    EXPECT_NEAR(first.z, 0.1f * 0.96f, 1e-4f);
    // Each step spends the steering and leaves it at 0, so a continuing drag has to be written
    // again before every step.
    for (int i = 0; i < 300; ++i) {
        w.pc->steering = 0.02f;
        w.Steps(1);
    }
    w.pc->steering = 0.02f;
    const Vec3 late = w.NextStep();
    EXPECT_LT(late.z, 1e-4f);
    // The full sideways step is 0.004. By now x is near 1.1, so this holds only while the lane is
    // wider than that.
    EXPECT_NEAR(late.x, 0.02f * 10.0f * kStep, 1e-4f);
}

TEST(PlayerController, ADragIsSpentByOneStepAndItsMovementBlendsIn) {
    RunnerWorld w;
    w.pc->steeringPositionLimit = 100.0f;
    // 0.1 world units of drag with steering speed 10: a target of 1 x dt for the one step
    // that spends it; the applied displacement blends toward it at rate 2 a second and back.
    w.pc->steering = 0.1f;
    EXPECT_NEAR(w.NextStep().x, kStep * 0.04f, 1e-6f);
    EXPECT_EQ(w.pc->steering, 0.0f);
    // The target is back at 0, so 96 % of the last displacement remains: 0.0008 becomes 0.000768.
    // Summed over all the steps, 0.0008 / (1 - 0.96) gives the 0.02 checked at the end.
    EXPECT_NEAR(w.NextStep().x, kStep * 0.04f * 0.96f, 1e-6f);
    // In all the runner moves drag x steering speed x step: 0.1 x 10 x 0.02.
    w.Steps(400);
    EXPECT_NEAR(w.Pos().x, 0.1f * 10.0f * kStep, 1e-5f);
    // The runner does not run forward without a touch.
    EXPECT_EQ(w.Pos().z, 0.0f);
}

TEST(PlayerController, FingerMovementBetweenTouchEventsBecomesTheSteering) {
    RunnerWorld w;
    w.world.Touch(0, TouchPhase::Began, 270, 480);
    w.Steps(1);
    // The touch begin records where the finger is, as a world x; without that starting point the
    // first move would count as a jump from an old position.
    EXPECT_NEAR(w.pc->previousWorldPosX, w.WorldXAt(270), 1e-4f);
    w.world.Touch(0, TouchPhase::Moved, 300, 480);
    w.Steps(1);
    const float drag = w.WorldXAt(300) - w.WorldXAt(270);
    ASSERT_GT(drag, 0.0f);
    // The drag is still whole here because this frame's physics step ran before the move was
    // handled; the next step spends it.
    EXPECT_NEAR(w.pc->steering, drag, 1e-4f);
    EXPECT_TRUE(w.pc->inputForwardRun);
    // A resting finger holds with no movement: steering drops to 0, the blend carries on.
    w.Steps(1);
    EXPECT_EQ(w.pc->steering, 0.0f);
    EXPECT_GT(w.Pos().x, 0.0f);
    w.world.Touch(0, TouchPhase::Moved, 200, 480);
    w.Steps(1);
    EXPECT_NEAR(w.pc->steering, w.WorldXAt(200) - w.WorldXAt(300), 1e-4f);
    w.world.Touch(0, TouchPhase::Ended, 200, 480);
    w.Steps(1);
    EXPECT_EQ(w.pc->steering, 0.0f);
    EXPECT_FALSE(w.pc->inputForwardRun);
}

TEST(PlayerController, NeverLeavesTheLaneHoweverFastTheDrag) {
    struct Case {
        float limit, steering;
    };
    // The first case aims at 1000 x 10 x 0.02 = 200 units a step; even the 4 % blended in at
    // first, 8 units, is far past the limit of 2. The last aims at only 0.1 a step and reaches the
    // edge gradually.
    const Case cases[] = {{2, 1000}, {2, -1000}, {1, 50}, {1, -0.5f}};
    for (const Case& c : cases) {
        RunnerWorld w;
        w.pc->steeringPositionLimit = c.limit;
        w.pc->autoForwardRun = true;
        float widest = 0.0f;
        for (int i = 0; i < 200; ++i) {
            w.pc->steering = c.steering;  // a finger that keeps dragging
            w.Steps(1);
            widest = std::max(widest, std::fabs(w.Pos().x));
        }
        // Exact equality is meant: the position is clamped to the limit itself, without a rounding
        // error on top.
        EXPECT_EQ(widest, c.limit) << c.steering;
        EXPECT_EQ(w.Pos().x, std::copysign(c.limit, c.steering));
    }
}

TEST(PlayerController, ForceToCenterGlidesToTheMiddleIgnoringSteeringAndLane) {
    struct Case {
        float startX, after1, after2;
    };
    // Each step keeps 76 % of the distance to the middle: 1.5 x 0.76 = 1.14, then 1.14 x 0.76 =
    // 0.8664. The start at 3 lies outside the default lane of 2, and 2.28 after one step shows
    // that no clamp pulls it in.
    const Case cases[] = {
        {1.5f, 1.14f, 0.8664f}, {3.0f, 2.28f, 1.7328f}, {-1.0f, -0.76f, -0.5776f}};
    for (const Case& c : cases) {
        RunnerWorld w;
        w.pc->forceToCenter = true;
        w.pc->steering = 5.0f;
        w.runner->SetPosition({c.startX, 0, 0});
        w.Steps(1);
        EXPECT_NEAR(w.Pos().x, c.after1, 1e-4f) << c.startX;
        w.Steps(1);
        EXPECT_NEAR(w.Pos().x, c.after2, 1e-4f) << c.startX;
        w.Steps(100);
        EXPECT_NEAR(w.Pos().x, 0.0f, 1e-4f);
    }
}

TEST(PlayerController, PublishesWhereItMovedTheBodyEachStep) {
    RunnerWorld w;
    w.pc->autoForwardRun = true;
    w.pc->steering = 0.05f;
    for (int i = 0; i < 20; ++i) {
        w.Steps(1);
        EXPECT_EQ(PlayerController::CurrentPosition, w.body->Position());
        EXPECT_EQ(PlayerController::CurrentPosition, w.Pos());
    }
    EXPECT_GT(PlayerController::CurrentPosition.z, 0.0f);
}

TEST(PlayerController, SidePushMovesUpToThreeQuartersAndNeverPastTheLaneEdge) {
    struct Case {
        float startX;
        Vec3 push;
        float endX;
    };
    // The push covers 0.75 toward the sign of x, whatever its strength, and then the lane applies:
    // -1.8 - 0.75 = -2.55 ends at -2. In {0.5, 2, 0} the y part adds nothing, so 0.5 goes to 1.25.
    const Case cases[] = {
        {0.0f, {1, 0, 0}, 0.75f},   {1.8f, {1, 0, 0}, 2.0f},     {0.0f, {-1, 0, 0}, -0.75f},
        {-1.8f, {-3, 0, 0}, -2.0f}, {0.5f, {0.5f, 2, 0}, 1.25f}, {2.0f, {1, 0, 0}, 2.0f},
    };
    for (const Case& c : cases) {
        RunnerWorld w;
        w.runner->SetPosition({c.startX, 0, 0});
        w.pc->autoForwardRun = true;
        w.Steps(5);
        w.pc->LockForAWhile(Arg(c.push));
        EXPECT_TRUE(w.pc->locked);
        w.Steps(20);
        const std::string what = "from " + std::to_string(c.startX);
        EXPECT_FALSE(w.pc->locked) << what;
        // Node, body and the published position agree: the push is not lost to the body's
        // own moves, and it keeps running forward meanwhile.
        EXPECT_NEAR(w.Pos().x, c.endX, 1e-4f) << what;
        EXPECT_NEAR(w.body->Position().x, c.endX, 1e-4f) << what;
        EXPECT_NEAR(PlayerController::CurrentPosition.x, c.endX, 1e-4f) << what;
        EXPECT_GT(w.Pos().z, 0.0f);
    }
}

TEST(PlayerController, SidePushLastsInverselyToItsStrength) {
    struct Case {
        float strength;
        int stepsStillLocked;  // 0.02 s steps that end before 0.075 / strength
    };
    // For strength 0.25 the lock lasts 0.3 s: 14 steps end at 0.28 s, still locked, and two more
    // end at 0.32 s, unlocked. For 3 it lasts 0.025 s, so only the first step ends inside it.
    const Case cases[] = {{1.0f, 3}, {0.25f, 14}, {3.0f, 1}};
    for (const Case& c : cases) {
        RunnerWorld w;
        w.pc->LockForAWhile(Arg(Vec3(c.strength, 0, 0)));
        w.Steps(c.stepsStillLocked);
        EXPECT_TRUE(w.pc->locked) << c.strength;
        w.Steps(2);
        EXPECT_FALSE(w.pc->locked) << c.strength;
    }
}

TEST(PlayerController, SecondPushDuringTheFirstIsIgnoredAndSteeringWaits) {
    RunnerWorld w;
    w.pc->LockForAWhile(Arg(Vec3(1, 0, 0)));
    w.pc->LockForAWhile(Arg(Vec3(-1, 0, 0)));
    w.pc->steering = 1.0f;
    for (int i = 0; i < 3; ++i) {
        w.Steps(1);
        EXPECT_EQ(w.pc->steeringVector, Vec3(0.0f));
    }
    w.pc->steering = 0.0f;
    w.Steps(10);
    EXPECT_NEAR(w.Pos().x, 0.75f, 1e-4f);
    // Once the push is over the next one works.
    w.pc->LockForAWhile(Arg(Vec3(1, 0, 0)));
    w.Steps(10);
    EXPECT_NEAR(w.Pos().x, 1.5f, 1e-4f);
}

TEST(PlayerController, SidePushStartsSlowMotion) {
    RunnerWorld w;
    w.world.Create("Time")->AddComponent<OrvGameBase::TimeController>();
    w.Steps(1);
    w.pc->LockForAWhile(Arg(Vec3(1, 0, 0)));
    w.Steps(5);
    EXPECT_LT(w.world.Rt().GetTime().scale, 0.9f);
    // The long wait leaves room for the push to finish and shows that slowed time does not shorten
    // its distance.
    w.Steps(200);
    EXPECT_NEAR(w.Pos().x, 0.75f, 1e-4f);
}

TEST(PlayerController, PushWithoutAUsableDirectionDoesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // An empty argument, wrong types, a vector with no x part, and x values that are not finite.
    // Each has to be refused before the lock or the slow motion starts, because a NaN or infinite
    // x would otherwise spread into the position.
    const Arg args[] = {Arg(),
                        Arg(1),
                        Arg(1.0f),
                        Arg("right"),
                        Arg(Vec3(0, 1, 0)),
                        Arg(Vec3(nan, 0, 0)),
                        Arg(Vec3(inf, 0, 0))};
    for (const Arg& a : args) {
        RunnerWorld w;
        w.world.Create("Time")->AddComponent<OrvGameBase::TimeController>();
        w.Steps(1);
        w.pc->LockForAWhile(a);
        EXPECT_FALSE(w.pc->locked) << a.Describe();
        w.Steps(10);
        EXPECT_EQ(w.Pos(), Vec3(0.0f)) << a.Describe();
        EXPECT_EQ(w.world.Rt().GetTime().scale, 1.0f) << a.Describe();
        // Steering still works afterwards.
        w.pc->steering = 0.1f;
        w.Steps(5);
        EXPECT_GT(w.Pos().x, 0.0f) << a.Describe();
    }
}

TEST(PlayerController, WinOrFailStopsTheRunnerForGood) {
    for (const EventName stop : {EventName::PlayerWin, EventName::LevelFail}) {
        RunnerWorld w;
        w.world.Touch(0, TouchPhase::Began, 270, 480);
        w.Steps(60);
        Events::InvokeEvent(stop, Arg());
        EXPECT_FALSE(w.pc->Enabled());
        // The run is under way here, so an equal position later also shows that the forward blend
        // does not coast on.
        const Vec3 at = w.Pos();
        w.world.Touch(0, TouchPhase::Moved, 500, 480);
        w.Steps(10);
        w.world.Touch(0, TouchPhase::Ended, 500, 480);
        w.world.Touch(1, TouchPhase::Began, 10, 480);
        w.Steps(30);
        EXPECT_EQ(w.Pos(), at) << static_cast<int>(stop);
        EXPECT_EQ(PlayerController::CurrentPosition, at);
    }
}

TEST(PlayerController, MissingCameraOrBodyIsReportedAndNothingBreaks) {
    struct Case {
        bool camera, body;
        const char* field;
    };
    const Case cases[] = {{false, true, "mainCam"}, {true, false, "rb"}};
    for (const Case& c : cases) {
        RunnerWorld w(c.camera, c.body);
        EXPECT_TRUE(w.world.Log().Contains("'Runner'")) << c.field;
        EXPECT_TRUE(w.world.Log().Contains(c.field)) << c.field;
        w.world.Touch(0, TouchPhase::Began, 100, 480);
        w.Steps(2);
        w.world.Touch(0, TouchPhase::Moved, 400, 480);
        w.Steps(2);
        w.pc->LockForAWhile(Arg(Vec3(1, 0, 0)));
        w.Steps(30);
        if (!c.camera) {
            // No steering, but it still runs and can be pushed.
            EXPECT_EQ(w.pc->steering, 0.0f);
            EXPECT_NEAR(w.Pos().x, 0.75f, 1e-4f);
            EXPECT_GT(w.Pos().z, 0.0f);
        } else {
            // Without a body there is nothing to move, so the push is refused outright instead of
            // leaving the lock on.
            EXPECT_EQ(w.Pos(), Vec3(0.0f));
            EXPECT_FALSE(w.pc->locked);
        }
    }
}

// Where a drag took the runner: steering speed x physics step x the finger's world drag.
float ExpectedRun(const RunnerWorld& w, float fromPx, float toPx) {
    // The sign follows the drag, so a drag to the left gives a negative run. Frame rate has no
    // part in it, because each piece of drag is spent by one physics step. steeringSpeed is read
    // now, so a test that changes it must do so first.
    return w.pc->steeringSpeed * kStep * (w.WorldXAt(toPx) - w.WorldXAt(fromPx));
}

// 60 has to come before 90 and 120, which are compared with its result.
constexpr double kRates[] = {30, 60, 90, 120};

TEST(PlayerController, TheSameDragMovesTheRunnerTheSameWayAndDistanceAtAnyFrameRate) {
    // Finger 0 is the mouse, the others a touch screen's fingers: all steer alike. The finger
    // moves 150 px in half a second, rests, lifts; the blend then settles.
    for (const int finger : {0, 1, 7}) {
        for (const float direction : {1.0f, -1.0f}) {
            float atSixty = 0.0f;
            for (const double fps : kRates) {
                SCOPED_TRACE("finger " + std::to_string(finger) + " at " + std::to_string(fps) +
                             " fps, direction " + std::to_string(direction));
                RunnerWorld w;
                w.pc->steeringPositionLimit = 100.0f;
                const float from = 270.0f, to = 270.0f + direction * 150.0f;
                w.world.Touch(finger, TouchPhase::Began, from, 480);
                w.Frames(1, fps);
                // Half a second of frames: 15 moves of 10 px at 30 fps, 60 moves of 2.5 px at 120
                // fps. At the higher rates some frames have no physics step, so their drag has to
                // add up until one comes.
                const int frames = static_cast<int>(fps / 2);
                for (int i = 1; i <= frames; ++i) {
                    w.world.Touch(finger, TouchPhase::Moved, from + (to - from) * i / frames, 480);
                    w.Frames(1, fps);
                }
                w.Frames(static_cast<int>(fps / 10), fps);
                w.world.Touch(finger, TouchPhase::Ended, to, 480);
                // Three seconds are 150 physics steps, after which 0.96 to the power 150, about
                // 0.2 %, of the blend is left, well within the 2 % allowed.
                w.Frames(static_cast<int>(fps * 3), fps);
                const float expected = ExpectedRun(w, from, to);
                ASSERT_GT(std::fabs(expected), 1.0f);
                EXPECT_EQ(std::signbit(expected), std::signbit(direction));
                EXPECT_NEAR(w.Pos().x, expected, 0.02f * std::fabs(expected));
                if (fps == 60) atSixty = w.Pos().x;
                if (fps > 60) {
                    EXPECT_NEAR(w.Pos().x, atSixty, 0.02f * std::fabs(atSixty));
                }
            }
        }
    }
}

TEST(PlayerController, AOneFrameFlickMovesTheRunnerWhateverTheFramesPhaseAgainstThePhysics) {
    // 50 physics steps a second against 30 to 120 frames: some frames have no step, some two.
    // A flick of 120 px inside one frame moves the runner its full way from every phase.
    for (const double fps : kRates) {
        // Twelve start frames cover every alignment: frames and steps fall into the same pattern
        // again after 3 frames at 30 fps, 6 at 60, 9 at 90 and 12 at 120.
        for (int phase = 0; phase < 12; ++phase) {
            for (const float direction : {1.0f, -1.0f}) {
                SCOPED_TRACE(std::to_string(fps) + " fps, phase " + std::to_string(phase) +
                             ", direction " + std::to_string(direction));
                RunnerWorld w;
                w.pc->steeringPositionLimit = 100.0f;
                w.Frames(phase, fps);
                const float from = 270.0f, to = 270.0f + direction * 120.0f;
                w.world.Touch(1, TouchPhase::Began, from, 480);
                w.Frames(2, fps);
                w.world.Touch(1, TouchPhase::Moved, to, 480);
                w.Frames(1, fps);
                // At 120 fps a physics step comes only every 2.4 frames, so the lift can arrive
                // before any step has spent the flick. The drag must outlive the lift, or those
                // phases would lose it.
                w.world.Touch(1, TouchPhase::Ended, to, 480);
                w.Frames(static_cast<int>(fps * 3), fps);
                const float expected = ExpectedRun(w, from, to);
                EXPECT_EQ(std::signbit(expected), std::signbit(direction));
                EXPECT_NEAR(w.Pos().x, expected, 0.02f * std::fabs(expected));
            }
        }
    }
}

TEST(PlayerController, EveryFingerSteersRightThenBackLeftInsideTheLane) {
    // With the scene's lane of 2: a drag right, a lift, a drag four times as far left. The runner
    // ends where the drags take it, or at the lane edge.
    for (const int finger : {0, 1, 2, 9}) {
        SCOPED_TRACE("finger " + std::to_string(finger));
        RunnerWorld w;
        w.pc->steeringSpeed = 6.0f;  // as the shipped runner
        auto drag = [&](float from, float to) {
            w.world.Touch(finger, TouchPhase::Began, from, 480);
            w.Frames(1, 60);
            for (int i = 1; i <= 20; ++i) {
                w.world.Touch(finger, TouchPhase::Moved, from + (to - from) * i / 20, 480);
                w.Frames(1, 60);
            }
            w.world.Touch(finger, TouchPhase::Ended, to, 480);
            // The pause lets the blend settle, so the next drag starts from rest and its distance
            // simply adds to x.
            w.Frames(180, 60);
        };
        drag(270, 330);
        const float right = ExpectedRun(w, 270, 330);
        ASSERT_GT(right, 0.5f);
        ASSERT_LT(right, 2.0f);
        EXPECT_NEAR(w.Pos().x, right, 0.02f * right);
        drag(330, 90);
        // The way back is four times as long, so the unclamped end is right - 4 x right, or -3 x
        // right. A first run of 0.6 would end at -1.8, and one of 1 at the edge, -2.
        const float left = std::max(right + ExpectedRun(w, 330, 90), -2.0f);
        ASSERT_LT(left, -0.5f);
        EXPECT_NEAR(w.Pos().x, left, 0.02f * std::fabs(left));
    }
}

}  // namespace
