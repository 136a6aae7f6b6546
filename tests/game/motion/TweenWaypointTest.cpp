/*
 * Lays out a mover and a parent object in a test world, then steps frames of a sixtieth of a
 * second to check where the mover stands along the parent's child points, and that a parent
 * without children leaves it in place with a log line.
 */
#include "game/motion/TweenWaypoint.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::TweenWaypoint;

TEST(TweenWaypoint, TravelsThroughTheChildPointsInOrderFacingAlongThePath) {
    testsupport::TestWorld world;
    SceneObject* path = world.Create("Path");
    for (Vec3 p : {Vec3(0, 0, 5), Vec3(5, 0, 5), Vec3(5, 0, 10)})
        world.Create("Point", path)->SetPosition(p);
    SceneObject* mover = world.Create("Mover");
    auto* tween = mover->AddComponent<TweenWaypoint>();
    tween->waypointParent = engine::Ref<SceneObject>(path);
    tween->duration = 1.5f;
    tween->delay = 0.5f;
    tween->pathType = engine::PathType::Straight;
    world.Step(20);  // still in the delay
    EXPECT_EQ(mover->Position(), Vec3(0.0f));
    // The path has three legs of 5 units, counted from the mover's start. After 60 frames 1 s has
    // gone, 0.5 s of it delay, so 0.5 s of the 1.5 s journey has run.
    world.Step(40);  // a third of the way: at the first point, facing the second
    EXPECT_LT(glm::length(mover->Position() - Vec3(0, 0, 5)), 0.3f);
    // 125 frames are about 2.08 s, just past the 2 s that delay and duration add up to.
    world.Step(65);
    EXPECT_LT(glm::length(mover->Position() - Vec3(5, 0, 10)), 1e-3f);
    EXPECT_GT(mover->Forward().z, 0.9f);  // the last leg runs along +z
}

TEST(TweenWaypoint, WithoutPointsItLogsAndStaysPut) {
    testsupport::TestWorld world;
    SceneObject* mover = world.Create("Mover");
    auto* tween = mover->AddComponent<TweenWaypoint>();
    tween->waypointParent = engine::Ref<SceneObject>(world.Create("Empty"));
    world.Step(30);
    EXPECT_TRUE(world.Log().Contains("TweenWaypoint 'Mover': no path points"));
    EXPECT_EQ(mover->Position(), Vec3(0.0f));
}

}  // namespace
