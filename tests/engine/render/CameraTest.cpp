/*
 * Checks the camera's conversions between world, screen and viewport coordinates, with no
 * rendering. Screen points are pixels in a 540 x 960 view with the depth in z, and viewport points
 * run from 0 to 1 across the same view. The first test goes there and back from a moved and turned
 * camera; the second leaves the camera unmoved, so the expected numbers follow from simple
 * geometry.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Camera, ScreenWorldAndViewportConversionsRoundTrip) {
    testsupport::TestWorld world;
    SceneObject* o = world.Create("Main Camera");
    o->SetPosition({1, 6, -8});
    o->SetEuler({25, 10, 0});
    auto* cam = o->AddComponent<Camera>();
    struct Case {
        Vec3 screen;
    };
    const Case cases[] = {{{0, 0, 1}}, {{270, 480, 100}}, {{540, 960, 12.5f}}, {{33, 900, 0.5f}}};
    for (const Case& c : cases) {
        const Vec3 world = cam->ScreenToWorldPoint(c.screen);
        ExpectNear(cam->WorldToScreenPoint(world), c.screen, 1e-2f);
        const Vec3 vp = cam->ScreenToViewportPoint(c.screen);
        // The allowed error grows with depth: about 0.1 at depth 100 and 0.0006 at depth 0.5.
        ExpectNear(cam->ViewportToWorldPoint(vp), world, 1e-3f * c.screen.z + 1e-4f);
    }
    // The depth is the distance along the camera's forward axis.
    const Vec3 ahead = cam->ScreenToWorldPoint({270, 480, 100});
    ExpectNear(ahead, o->Position() + o->Forward() * 100.0f, 1e-3f);
}

TEST(Camera, ViewportAxesFollowTheCamerasRightAndUp) {
    testsupport::TestWorld world;
    SceneObject* o = world.Create("Main Camera");
    auto* cam = o->AddComponent<Camera>();
    const Vec3 right = cam->WorldToViewportPoint({1, 0, 10});
    const Vec3 up = cam->WorldToViewportPoint({0, 1, 10});
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-5f);
    EXPECT_GT(up.y, 0.5f);
    EXPECT_FLOAT_EQ(right.z, 10.0f);
    // A point on the top edge of the view at the field of view's half angle.
    const float edge = 10.0f * std::tan(glm::radians(cam->fieldOfView * 0.5f));
    // fieldOfView is the full vertical angle; at 60 degrees the edge lies 10 x tan 30 = 5.77 up at
    // depth 10.
    EXPECT_NEAR(cam->WorldToViewportPoint({0, edge, 10}).y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(cam->Aspect(), 540.0f / 960.0f);
}

}  // namespace
