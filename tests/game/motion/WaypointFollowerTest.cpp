/*
 * Drives a follower along routes built from tagged parents and their child waypoints, and checks
 * which waypoint is current, which events have fired and how the runner turns or slides. The
 * fixture supplies the builders; a test lays out the route first, then creates the runner, then
 * steps the world so that the follower can collect the points. Forward motion comes from the test
 * itself, through Run, while the follower only reacts to the position it finds. Progress lives in
 * the static PointIndex, which followers share.
 */
#include "game/motion/WaypointFollower.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "game/motion/Waypoint.h"
#include "game/motion/WaypointParent.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::Waypoint;
using game::WaypointFollower;
using game::WaypointParent;
using OrvGameBase::EventName;

// A route laid out along +z with the runner moved forward by the test at a set speed.
struct Route : ::testing::Test {
    // PointIndex is static and outlives the world, so it is reset on both sides of a test.
    // Otherwise a route finished in one test would make the next one start past its first points.
    Route() { WaypointFollower::PointIndex = 0; }
    ~Route() override { WaypointFollower::PointIndex = 0; }

    SceneObject* Parent(const char* name, int priority) {
        SceneObject* p = world.Create(name);
        p->SetTag("WaypointParent");
        p->AddComponent<WaypointParent>()->priority = priority;
        return p;
    }
    // A waypoint facing +z, with a child marker and an event carrying `param`.
    SceneObject* Point(SceneObject* parent, const char* name, Vec3 at, int param) {
        SceneObject* w = world.Create(name, parent);
        w->SetPosition(at);
        auto* wp = w->AddComponent<Waypoint>();
        wp->callEvent = EventName::ProgressCompleted;
        wp->eventParam = param;
        world.Create(std::string(name) + " marker", w);
        return w;
    }
    WaypointFollower* Runner(Vec3 at = Vec3(0.0f), bool slide = false) {
        runner = world.Create("Runner");
        runner->SetPosition(at);
        auto* f = runner->AddComponent<WaypointFollower>();
        f->moveByScript = slide;
        return f;
    }
    // Steps frames, moving the runner forward `speed` units per second before each.
    void Run(int frames, float speed) {
        // The move comes before the step, so the follower sees the new position in the same frame.
        // At speed 6 each frame adds 0.1 units.
        for (int i = 0; i < frames; ++i) {
            Vec3 p = runner->Position();
            p.z += speed / 60.0f;
            runner->SetPosition(p);
            world.Step();
        }
    }
    std::vector<int> PassedParams() const {
        std::vector<int> out;
        for (const auto& e : events.Entries())
            if (e.name == EventName::ProgressCompleted) out.push_back(*e.arg.As<int>());
        return out;
    }

    testsupport::TestWorld world;
    testsupport::EventRecorder events;
    SceneObject* runner = nullptr;
};

TEST_F(Route, ParentsJoinByAscendingPriorityKeepingSceneOrderOnTies) {
    // The parents are created in the order 5, 1, 3, 3, so neither creation order nor its reverse
    // gives the expected list. Only the two with priority 3 rely on the order they were created
    // in.
    SceneObject* late = Parent("late", 5);
    SceneObject* first = Parent("first", 1);
    SceneObject* tieA = Parent("tieA", 3);
    SceneObject* tieB = Parent("tieB", 3);
    SceneObject* l = Point(late, "l", Vec3(0, 0, 40), 4);
    SceneObject* f0 = Point(first, "f0", Vec3(0, 0, 5), 0);
    SceneObject* f1 = Point(first, "f1", Vec3(0, 0, 10), 1);
    SceneObject* a = Point(tieA, "a", Vec3(0, 0, 20), 2);
    SceneObject* b = Point(tieB, "b", Vec3(0, 0, 30), 3);
    WaypointFollower* f = Runner();
    world.Step();
    ASSERT_EQ(f->wayPoints.size(), 5u);
    const std::vector<SceneObject*> expected{f0, f1, a, b, l};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(f->wayPoints[i].Get(), expected[i]) << i;
    EXPECT_EQ(f->GetWayPoint(), f0);
    EXPECT_EQ(f->GetNextWayPoint(), f1);
}

TEST_F(Route, WaypointsPassWhenCrossedFireInOrderAndHideTheirChildren) {
    SceneObject* p = Parent("route", 0);
    SceneObject* w0 = Point(p, "w0", Vec3(0, 0, 3), 10);
    Point(p, "w1", Vec3(0, 0, 6), 11);
    WaypointFollower* f = Runner();
    world.Step();
    // 6 units per second: the first plane is crossed after half a second, not before.
    Run(29, 6.0f);
    EXPECT_TRUE(PassedParams().empty());
    EXPECT_TRUE(w0->Child(0)->ActiveSelf());
    // 29 frames of 0.1 bring the runner to 2.9 and these two to 3.1. Checking on either side of 3
    // avoids depending on how the rounded sum lands at exactly 30 frames.
    Run(2, 6.0f);
    EXPECT_EQ(PassedParams(), std::vector<int>{10});
    EXPECT_FALSE(w0->Child(0)->ActiveSelf());
    EXPECT_EQ(WaypointFollower::PointIndex, 1);
    Run(30, 6.0f);
    EXPECT_EQ(PassedParams(), (std::vector<int>{10, 11}));
    EXPECT_TRUE(f->Finished());
    EXPECT_EQ(f->GetWayPoint(), nullptr);
    // Past the end nothing more happens, whatever the runner does.
    const Vec3 before = runner->Position();
    world.Step(10);
    EXPECT_EQ(runner->Position(), before);
    EXPECT_EQ(PassedParams().size(), 2u);
}

TEST_F(Route, AWaypointFacingBackIsPassedAtOnce) {
    SceneObject* p = Parent("route", 0);
    SceneObject* w = Point(p, "back", Vec3(0, 0, 10), 7);
    // Turned by 180 degrees, the waypoint faces -z, so the runner at z = 0 is already on the far
    // side of its plane and passes it without moving.
    w->SetEuler(Vec3(0, 180, 0));
    Runner();
    world.Step(2);
    EXPECT_EQ(PassedParams(), std::vector<int>{7});
}

TEST_F(Route, TurnsTowardTheWaypointAtItsOwnHeight) {
    SceneObject* p = Parent("route", 0);
    Point(p, "w", Vec3(10, 5, 10), 0);
    Runner();
    world.Step(40);  // well past the 0.35 s turn
    // The offset (10, 5, 10) loses its height and becomes (10, 0, 10), which normalises to about
    // (0.707, 0, 0.707). Had the height counted, y would be 5 / 15, about 0.33.
    const Vec3 fwd = runner->Forward();
    EXPECT_NEAR(fwd.y, 0.0f, 1e-4f);
    EXPECT_NEAR(fwd.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(fwd.z, std::sqrt(0.5f), 1e-3f);
}

TEST_F(Route, WithoutTurningOrSlidingTheObjectIsLeftAlone) {
    SceneObject* p = Parent("route", 0);
    Point(p, "w", Vec3(4, 0, 10), 0);
    WaypointFollower* f = Runner();
    f->isLookAtEnabled = false;
    world.Step(30);
    EXPECT_EQ(runner->Position(), Vec3(0.0f));
    EXPECT_EQ(runner->Forward(), Vec3(0, 0, 1));
}

TEST_F(Route, SlideEasesSidewaysToTheWaypointByArrival) {
    SceneObject* p = Parent("route", 0);
    Point(p, "w", Vec3(3, 0, 10), 0);
    // This second point shares x = 3 with the first, so a switch to it would not pull the runner
    // to another side.
    Point(p, "end", Vec3(3, 0, 30), 1);
    WaypointFollower* f = Runner(Vec3(0.0f), true);
    f->isLookAtEnabled = false;
    world.Step();
    Run(30, 6.0f);  // 3 of ~10.4 units covered: eased, so well under a third of the way
    // A slide in step with the distance covered would already be near 3 * 3 / 10.4, about 0.86.
    const float early = runner->Position().x;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 1.0f);
    Run(69, 6.0f);  // just short of the waypoint's plane
    EXPECT_NEAR(runner->Position().x, 3.0f, 0.05f);
    EXPECT_LE(runner->Position().x, 3.0f + 1e-4f);  // the curve is never fed past its end
}

TEST_F(Route, AWaypointOnTheObjectItselfIsPassedWithoutBadNumbers) {
    SceneObject* p = Parent("route", 0);
    // The offset from runner to waypoint has zero length here, so dividing by it would give NaN.
    // Standing exactly on the plane counts as passed, and only this point may fire.
    Point(p, "here", Vec3(0.0f), 1);
    Point(p, "next", Vec3(0, 0, 10), 2);
    Runner(Vec3(0.0f), true);
    world.Step(3);
    EXPECT_EQ(PassedParams(), std::vector<int>{1});
    EXPECT_FALSE(std::isnan(runner->Position().x));
    EXPECT_EQ(runner->Position().x, 0.0f);
}

TEST_F(Route, OverrideIndexAboveZeroStartsThereAndZeroKeepsTheSharedIndex) {
    SceneObject* p = Parent("route", 0);
    SceneObject* w0 = Point(p, "w0", Vec3(0, 0, 5), 0);
    Point(p, "w1", Vec3(0, 0, 10), 1);
    SceneObject* w2 = Point(p, "w2", Vec3(0, 0, 15), 2);
    // Set after the fixture's reset and before the follower's first step, as the index is expected
    // to be in use from that step on.
    WaypointFollower::PointIndex = 2;
    WaypointFollower* kept = Runner();
    kept->overridePointIndex = 0;
    world.Step();
    EXPECT_EQ(kept->GetWayPoint(), w2);
    // Back to 0, so that the 1 checked below can only come from the second follower's override.
    // Both followers now read the same index.
    WaypointFollower::PointIndex = 0;
    auto* other = world.Create("Other")->AddComponent<WaypointFollower>();
    other->overridePointIndex = 1;
    world.Step();
    EXPECT_EQ(WaypointFollower::PointIndex, 1);
    EXPECT_NE(other->GetWayPoint(), w0);
}

TEST_F(Route, NoTaggedParentLogsAndDisablesTheFollower) {
    WaypointFollower* f = Runner();
    world.Step();
    EXPECT_TRUE(world.Log().Contains("Waypoints not found!"));
    EXPECT_FALSE(f->Enabled());
}

}  // namespace
