/*
 * Starts tweens through the engine's tween service, steps a test world by fixed frames and
 * compares the targets with values worked out by hand. Ease, loops, delay, update clock and
 * callbacks are chained onto the tween call before the next frame runs. Results are read back from
 * scene objects, a fake canvas or a rigid body's owner, and in some tests from the tween's handle.
 * The ease curves are checked on their own, without a world. Where an end state is checked, the
 * run goes past the duration, so rounding in the summed frame times cannot leave the tween just
 * short of its end.
 */
#include "engine/tween/TweenService.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/AnchoredPositionTarget.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Ease;
using engine::EaseCurves;
using engine::LoopType;
using engine::SceneObject;
using engine::TweenUpdate;
using engine::Vec2;
using engine::Vec3;

// Absolute tolerance for values built up over many float frames. Angles and path points are
// compared with wider limits given in place.
constexpr float kEps = 1e-4f;

// The service is a reference into the world's runtime, so world has to stay declared before
// tweens: members are initialised in declaration order. Run adds 0.5 before the cast to round to
// whole frames, so 0.15 s gives 15 frames even if the float product falls slightly short.
class Tweens : public ::testing::Test {
protected:
    // The physics world is requested up front, so it is there before the first frame that steps a
    // physics tween or a rigid body.
    Tweens() : tweens(world.Rt().Tweens()) { world.Rt().Service<engine::PhysicsWorld>(); }
    // Frames of 0.01 s make tween times exact enough to read.
    void Run(float seconds) { world.Step(static_cast<int>(seconds * 100.0f + 0.5f), 0.01); }
    testsupport::TestWorld world;
    engine::TweenService& tweens;
};

TEST(EaseCurves, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so it relies on gapless values with InOutBounce as the last curve;
    // a curve added after it would not be covered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        // Exact comparison on purpose: an end value that is off by a rounding error would leave a
        // finished tween beside its target.
        EXPECT_EQ(EaseCurves::Evaluate(ease, 0.0f), 0.0f) << EaseCurves::Name(ease);
        EXPECT_EQ(EaseCurves::Evaluate(ease, 1.0f), 1.0f) << EaseCurves::Name(ease);
        EXPECT_EQ(EaseCurves::FromName(EaseCurves::Name(ease)), ease);
    }
    // 1 - cos(pi / 4) is about 0.293.
    EXPECT_NEAR(EaseCurves::Evaluate(Ease::InSine, 0.5f), 1.0f - std::cos(3.14159265f / 4), kEps);
    // OutQuad at the half is 1 - 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(EaseCurves::Evaluate(Ease::Unset, 0.5f), 0.75f, kEps);  // default OutQuad
    // OutBack overshoots, more with a larger overshoot.
    EXPECT_GT(EaseCurves::Evaluate(Ease::OutBack, 0.6f), 1.0f);
    // The optional third argument is the overshoot; the call without it uses the default.
    EXPECT_GT(EaseCurves::Evaluate(Ease::OutBack, 0.6f, 3.0f),
              EaseCurves::Evaluate(Ease::OutBack, 0.6f));
    EXPECT_FALSE(EaseCurves::FromName("Wobbly").has_value());
}

TEST_F(Tweens, PositionFamiliesMoveTheirAxesOnly) {
    SceneObject* parent = world.Create("parent");
    parent->SetPosition(Vec3(10, 0, 0));
    SceneObject* o = world.Create("o", parent);
    // Move works in world space although o has a parent at x = 10: halfway, x is between 10 and 11
    // at 10.5 and y between 0 and 2 at 1.
    tweens.Move(o, Vec3(11, 2, 3), 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(o->Position().x, 10.5f, kEps);
    EXPECT_NEAR(o->Position().y, 1.0f, kEps);
    Run(0.6f);
    EXPECT_NEAR(glm::length(o->Position() - Vec3(11, 2, 3)), 0.0f, kEps);

    // Two single-axis tweens at once: each leaves the other's axis alone.
    tweens.MoveY(o, 5.0f, 0.5f);
    // This one is in the parent's space, so local x = -1 is world x = 9, while MoveY above takes a
    // world height.
    tweens.LocalMoveX(o, -1.0f, 0.5f);
    Run(0.6f);
    EXPECT_NEAR(o->Position().y, 5.0f, kEps);
    EXPECT_NEAR(o->LocalPosition().x, -1.0f, kEps);
    EXPECT_NEAR(o->Position().z, 3.0f, kEps);
    tweens.LocalMove(o, Vec3(0), 0.2f);
    tweens.MoveZ(o, 7.0f, 0.1f);  // later tweens of the same frame win
    Run(0.3f);
    EXPECT_NEAR(o->LocalPosition().x, 0.0f, kEps);
}

TEST_F(Tweens, RotationScaleAndLookAt) {
    SceneObject* o = world.Create("o");
    // Linear ease makes the halfway angle simply half of 90; the default ease would already be
    // further on.
    tweens.LocalRotate(o, Vec3(0, 90, 0), 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(o->LocalEuler().y, 45.0f, 1e-2f);
    Run(0.6f);
    EXPECT_NEAR(o->LocalEuler().y, 90.0f, 1e-2f);

    // Shortest way from 350 to 10 turns through 0; plain interpolates the numbers.
    o->SetEuler(Vec3(0, 350, 0));
    // The default mode goes 20 degrees forward from 350, so halfway it stands at 360, which is 0.
    tweens.Rotate(o, Vec3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    // Adding 180 keeps the compared angle away from the wrap: a result of 359.99 becomes 539.99,
    // normalises to 179.99 and ends up 0.01 from zero instead of 360 away.
    EXPECT_NEAR(std::abs(engine::NormalizeAngle(o->Euler().y + 180.0f) - 180.0f), 0.0f, 1e-2f);
    Run(0.6f);
    o->SetEuler(Vec3(0, 350, 0));
    // The start angle was set again above because the previous tween left it at 10. Plain mode
    // runs down from 350 to 10, with (350 + 10) / 2 = 180 in the middle.
    tweens.Rotate(o, Vec3(0, 10, 0), 1.0f, engine::RotateMode::Plain).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(o->Euler().y, 180.0f, 1e-2f);
    Run(0.6f);

    o->SetEuler(Vec3(0));
    // Incremental loops start where the last one ended, so three relative turns of 10 degrees add
    // up to 30 after 1.5 s.
    tweens.RotateBy(o, Vec3(0, 10, 0), 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    Run(1.6f);
    EXPECT_NEAR(o->LocalEuler().y, 30.0f, 1e-2f);

    tweens.RotateToQuat(o, engine::QuatFromEuler(Vec3(0, 0, 45)), 0.2f);
    Run(0.3f);
    EXPECT_NEAR(o->Euler().z, 45.0f, 1e-2f);

    o->SetRotation(engine::QuatIdentity());
    // The argument is a point, not a direction. The object has stayed at the origin, so facing (5,
    // 0, 0) means forward is +x.
    tweens.LookAt(o, Vec3(5, 0, 0), 0.2f);
    Run(0.3f);
    EXPECT_NEAR(glm::length(o->Forward() - Vec3(1, 0, 0)), 0.0f, 1e-3f);

    tweens.ScaleUniform(o, 2.0f, 0.2f);
    Run(0.3f);
    EXPECT_NEAR(o->LocalScale().z, 2.0f, kEps);
    // y must still be 2 from the uniform scale, which shows that a single-axis scale leaves the
    // other axes as they are.
    tweens.ScaleX(o, 3.0f, 0.2f);
    Run(0.3f);
    EXPECT_NEAR(o->LocalScale().x, 3.0f, kEps);
    EXPECT_NEAR(o->LocalScale().y, 2.0f, kEps);
}

// Implements both canvas interfaces over plain fields, so a test can read what the tweens wrote
// without a real UI. The tweens get its address, so it has to outlive those still running.
struct FakeCanvas final : engine::AlphaTarget, engine::AnchoredPositionTarget {
    float alpha = 1.0f;
    Vec2 pos{0.0f};
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
    Vec2 GetAnchoredPosition() const override { return pos; }
    void SetAnchoredPosition(const Vec2& p) override { pos = p; }
};

TEST_F(Tweens, CanvasTargetsThroughTheirInterfaces) {
    FakeCanvas canvas;
    tweens.Fade(&canvas, 0.0f, 0.2f);
    tweens.AnchorPos(&canvas, Vec2(10, 20), 0.2f);
    Run(0.3f);
    EXPECT_EQ(canvas.alpha, 0.0f);
    EXPECT_EQ(canvas.pos, Vec2(10, 20));
    // At 1.5 s the second loop is halfway back, so x lies strictly between the ends. The ease is
    // left at its default, hence bounds and not an exact value.
    tweens.AnchorPosX(&canvas, 300.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    Run(1.5f);
    EXPECT_GT(canvas.pos.x, 10.0f);
    EXPECT_LT(canvas.pos.x, 300.0f);
    EXPECT_EQ(canvas.pos.y, 20.0f);
    // The endless tween is ended here because canvas is a local that goes away before the
    // fixture's world. The count of 1 shows that the finished AnchorPos tween is no longer
    // included.
    EXPECT_EQ(tweens.KillAnchor(&canvas), 1);
}

TEST_F(Tweens, PathsThroughPointsWithOrientation) {
    SceneObject* o = world.Create("o");
    const std::vector<Vec3> points = {Vec3(0, 0, 10), Vec3(10, 0, 10)};
    // The path begins at the object's own position, the origin, so two points give two legs of 10
    // m, covered at 10 m/s.
    tweens.Path(o, points, 2.0f, engine::PathType::Straight, engine::PathMode::TopDown2D)
        .SetEase(Ease::Linear)
        .SetOrientToPath(0.01f);
    Run(0.5f);  // a quarter of 20 m: halfway up the first leg
    EXPECT_NEAR(glm::length(o->Position() - Vec3(0, 0, 5)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(o->Forward() - Vec3(0, 0, 1)), 0.0f, 1e-3f);
    // 1.5 s in all is 15 m: 10 along z, then 5 along x, with the object now turned to the second
    // leg.
    Run(1.0f);
    EXPECT_NEAR(glm::length(o->Position() - Vec3(5, 0, 10)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(o->Forward() - Vec3(1, 0, 0)), 0.0f, 1e-3f);
    Run(0.6f);
    EXPECT_NEAR(glm::length(o->Position() - Vec3(10, 0, 10)), 0.0f, 1e-3f);

    for (auto type : {engine::PathType::CatmullRom, engine::PathType::CubicBezier}) {
        o->SetPosition(Vec3(0));
        // Start and last point both have y = 0, so height at the halfway time can come only from
        // the points between them.
        tweens.Path(o, {Vec3(0, 5, 0), Vec3(5, 5, 0), Vec3(5, 0, 0)}, 1.0f, type);
        Run(0.5f);
        EXPECT_GT(o->Position().y, 0.5f);  // a curve, not a straight line to the end
        Run(0.6f);
        EXPECT_NEAR(glm::length(o->Position() - Vec3(5, 0, 0)), 0.0f, 1e-3f);
    }
}

TEST_F(Tweens, LoopTypes) {
    SceneObject* o = world.Create("o");
    // at is the run time in seconds and expected the local x at that moment.
    struct Case {
        LoopType type;
        float at;
        float expected;
    };
    // Three loops of 1 s from 0 to 1, linear.
    for (const Case c :
         {Case{LoopType::Restart, 1.5f, 0.5f}, Case{LoopType::Restart, 3.2f, 1.0f},
          Case{LoopType::Yoyo, 1.25f, 0.75f}, Case{LoopType::Yoyo, 3.2f, 1.0f},
          Case{LoopType::Incremental, 1.5f, 1.5f}, Case{LoopType::Incremental, 3.2f, 3.0f}}) {
        o->SetLocalPosition(Vec3(0));
        auto h = tweens.LocalMoveX(o, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, c.type);
        // For example, Yoyo at 1.25 s is a quarter into the backward loop, 1 - 0.25 = 0.75, and
        // Incremental at 1.5 s has one full loop behind it, 1 + 0.5. At 3.2 s the tween is over:
        // the third yoyo loop runs forward and so ends at 1.
        Run(c.at);
        EXPECT_NEAR(o->LocalPosition().x, c.expected, 1e-3f)
            << static_cast<int>(c.type) << " at " << c.at;
        // The cases stopped at 1.25 s and 1.5 s leave a running tween that would go on driving x
        // in the next case.
        tweens.KillAll();
    }
    // Two yoyo loops come back to the start; completed loops are counted.
    o->SetLocalScale(Vec3(1));
    auto pulse = tweens.ScaleUniform(o, 1.2f, 0.1f).SetLoops(2, LoopType::Yoyo);
    Run(0.15f);
    // 0.15 s is one full loop of 0.1 s plus 0.05 s of the second.
    EXPECT_EQ(pulse.CompletedLoops(), 1);
    EXPECT_NEAR(pulse.LoopTime(), 0.05f, 1e-3f);
    Run(0.1f);
    EXPECT_FALSE(pulse.IsActive());
    EXPECT_NEAR(o->LocalScale().x, 1.0f, kEps);
}

TEST_F(Tweens, EndlessShortLoopsCountUpToTheIntegerLimitWithoutWrapping) {
    SceneObject* o = world.Create("o");
    // 2 s divided by 1e-10 s is 2e10 loops, far above the 2147483647 that a 32-bit int holds. A
    // count that wrapped to a negative number would fail the check below.
    auto h = tweens.ScaleUniform(o, 1.2f, 1e-10f).SetLoops(-1, LoopType::Restart);
    world.Step(2, 1.0);  // billions of loops
    EXPECT_GT(h.CompletedLoops(), 1000000);
    EXPECT_TRUE(std::isfinite(o->LocalScale().x));
}

TEST_F(Tweens, DelayCapturesStartValuesWhenTheTweenStarts) {
    SceneObject* o = world.Create("o");
    int starts = 0;
    tweens.LocalMoveX(o, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
        ++starts;
    });
    Run(0.3f);
    EXPECT_EQ(starts, 0);
    o->SetLocalPosition(Vec3(4, 0, 0));  // moved during the delay: the tween starts from here
    Run(0.3f);
    EXPECT_EQ(starts, 1);
    // 0.6 s less the 0.5 s delay leaves a tenth of the way from 4 to 10, so 4.6. A start value
    // taken at creation would give 1.
    EXPECT_NEAR(o->LocalPosition().x, 4.0f + 6.0f * 0.1f, 1e-3f);
}

TEST_F(Tweens, CallbacksZeroDurationAndGoto) {
    SceneObject* o = world.Create("o");
    std::vector<std::string> calls;
    tweens.LocalMoveX(o, 2.0f, 0.0f)
        .OnStart([&] { calls.push_back("start"); })
        .OnUpdate([&] { calls.push_back("update"); })
        .OnComplete([&] { calls.push_back("complete"); });
    // With zero duration a single frame has to start, update and complete the tween, in that
    // order.
    world.Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "complete"}));
    EXPECT_EQ(o->LocalPosition().x, 2.0f);

    o->SetLocalPosition(Vec3(0));
    auto h = tweens.LocalMoveX(o, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // Goto applies the value at once, with no frame in between: one loop is complete and the next
    // is 0.25 back from 1.
    h.Goto(1.25f);  // into the second, backward loop
    EXPECT_NEAR(o->LocalPosition().x, 0.75f, kEps);
    EXPECT_EQ(h.CompletedLoops(), 1);
    bool completed = false;
    auto once = tweens.LocalMoveX(o, 5.0f, 1.0f).OnComplete([&] { completed = true; });
    // The completion callback runs inside this call, since no frame follows before the checks.
    once.Goto(3.0f);  // past the end: at the end, which completes it
    EXPECT_TRUE(completed);
    EXPECT_FALSE(once.IsActive());
    h.Kill();
}

TEST_F(Tweens, KillsNeverCompleteAndDestroyedTargetsDropSilently) {
    SceneObject* a = world.Create("a");
    SceneObject* b = world.Create("b");
    int completes = 0;
    auto count = [&] { ++completes; };
    auto one = tweens.LocalMoveX(a, 1.0f, 0.5f).OnComplete(count);
    tweens.ScaleUniform(a, 2.0f, 0.5f).OnComplete(count);
    tweens.LocalMoveX(b, 1.0f, 0.5f).OnComplete(count);
    tweens.ScaleUniform(b, 2.0f, 0.5f).OnComplete(count);
    one.Kill();
    EXPECT_FALSE(one.IsActive());
    EXPECT_EQ(tweens.Kill(a), 1);  // the scale; the move was killed already
    world.Rt().Destroy(b);
    world.Step(1);
    EXPECT_EQ(tweens.ActiveCount(), 2u);  // b's tweens notice at their next update
    // Twice the 0.5 s durations, so a tween that had survived its kill or its target's destruction
    // would have completed and been counted.
    Run(1.0f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // Inactive targets keep tweening; KillAll stops everything and counts.
    a->SetActive(false);
    tweens.LocalMoveX(a, 3.0f, 0.1f);
    Run(0.2f);
    EXPECT_NEAR(a->LocalPosition().x, 3.0f, kEps);
    tweens.LocalMoveX(a, 0.0f, 1.0f);
    tweens.ScaleUniform(a, 0.0f, 1.0f);
    // The 0.1 s move has already finished and is not counted, only the two just started.
    EXPECT_EQ(tweens.KillAll(), 2);
}

TEST_F(Tweens, PhysicsStepAndUnscaledUpdatesAtTimeScaleZero) {
    SceneObject* o = world.Create("o");
    auto frame = tweens.LocalMoveX(o, 1.0f, 1.0f).SetEase(Ease::Linear);
    auto unscaled =
        tweens.ScaleX(o, 2.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(TweenUpdate::Unscaled);
    auto physics =
        tweens.MoveY(o, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(TweenUpdate::PhysicsStep);
    // From here scaled time stands still. The frame and physics tweens must not move at all, while
    // the unscaled one gets halfway from 1 to 2.
    world.Rt().GetTime().scale = 0.0f;
    Run(0.5f);
    EXPECT_EQ(o->LocalPosition().x, 0.0f);
    EXPECT_EQ(o->LocalPosition().y, 0.0f);
    EXPECT_NEAR(o->LocalScale().x, 1.5f, 1e-3f);
    world.Rt().GetTime().scale = 1.0f;
    world.Step(10, 0.02);  // 10 frames of one 0.02 s step each
    // Both clocks show just the 10 * 0.02 s = 0.2 s run at normal scale; nothing was added while
    // the scale was zero.
    EXPECT_NEAR(physics.Elapsed(), 0.2f, 1e-4f);
    EXPECT_NEAR(frame.Elapsed(), 0.2f, 1e-4f);

    // Rigid-body tweens drive the body's kinematic moves.
    SceneObject* mover = world.Create("mover");
    auto* rb = mover->AddComponent<engine::RigidBody>();
    rb->isKinematic = true;
    tweens.BodyMove(rb, Vec3(0, 0, 1), 0.2f).SetUpdate(TweenUpdate::PhysicsStep);
    tweens.BodyRotate(rb, Vec3(0, 90, 0), 0.2f).SetUpdate(TweenUpdate::PhysicsStep);
    // The tweens need 10 steps of 0.02 s; the two extra ones make sure that the last kinematic
    // move has reached the object.
    world.Step(12, 0.02);
    EXPECT_NEAR(mover->Position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(mover->Euler().y, 90.0f, 1e-2f);
}

}  // namespace
