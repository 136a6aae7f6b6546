// A far mask's badge grows with its depth in front of the main camera so that its number keeps
// a least height on screen; near badges keep their size, and runs that draw nothing leave every
// badge alone.
#include "game/course/BadgeDistanceScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::BadgeDistanceScale;

TEST(BadgeDistanceScale, GrowthKeepsTheLeastScreenHeightWithinItsCap) {
    // A 0.25 unit plate under a 90 degree view: the view is 2 x depth high, so the plate is
    // 0.125 / depth of the screen and reaches 0.025 at depth 5.
    struct Case {
        float plate, depth, fov, minHeight, cap;
        float growth;
    };
    const std::vector<Case> cases = {
        {0.25f, 2.0f, 90.0f, 0.025f, 3.0f, 1.0f},    // near: its own size
        {0.25f, 5.0f, 90.0f, 0.025f, 3.0f, 1.0f},    // just at the least height
        {0.25f, 10.0f, 90.0f, 0.025f, 3.0f, 2.0f},   // twice as deep, twice the size
        {0.25f, 12.5f, 90.0f, 0.025f, 3.0f, 2.5f},   //
        {0.25f, 40.0f, 90.0f, 0.025f, 3.0f, 3.0f},   // capped
        {0.25f, 10.0f, 90.0f, 0.025f, 0.5f, 1.0f},   // a cap below 1 never shrinks it
        {0.25f, -10.0f, 90.0f, 0.025f, 3.0f, 1.0f},  // behind the camera
        {0.0f, 10.0f, 90.0f, 0.025f, 3.0f, 1.0f},    // no plate
        {0.25f, 10.0f, 90.0f, 0.0f, 3.0f, 1.0f},     // no least height
        {0.25f, 10.0f, 180.0f, 0.025f, 3.0f, 1.0f},  // a degenerate view
        {0.25f, NAN, 90.0f, 0.025f, 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(BadgeDistanceScale::GrowthFor(c.plate, c.depth, c.fov, c.minHeight, c.cap),
                    c.growth, 1e-4f)
            << "depth " << c.depth << " cap " << c.cap << " plate " << c.plate;
    }
}

// A camera at the origin looking down +z with a 90 degree view, and masks ahead of it, each
// with a 100 x 50 unit plate at 0.005 (0.25 units high) one unit above it: the plate keeps
// 0.025 of the screen's height, so it grows past depth 5, up to 3 times its size.
class BadgeWorld : public ::testing::Test {
protected:
    explicit BadgeWorld(bool drawn = true) {
        if (drawn) world.Rt().Service<engine::SceneRenderer>();
        eye = world.Create("Main Camera");
        eye->SetTag("MainCamera");
        eye->AddComponent<engine::Camera>()->fieldOfView = 90.0f;
    }
    SceneObject* Badge(float z) {
        SceneObject* mask = world.Create("mask");
        mask->SetLocalPosition(Vec3(0, 0, z));
        SceneObject* badge = world.Create("badge", mask);
        badge->SetLocalPosition(Vec3(0, 1, 0));
        badge->SetLocalScale(Vec3(0.005f));
        badge->AddComponent<engine::AnchoredRect>()->size = engine::Vec2(100, 50);
        badge->AddComponent<engine::CanvasGroup>();
        auto* grow = badge->AddComponent<BadgeDistanceScale>();
        grow->minScreenHeight = 0.025f;
        grow->maxScale = 3.0f;
        return badge;
    }
    // The plate's bottom edge in the world.
    static float Bottom(const SceneObject* badge) {
        return badge->Position().y - 25.0f * badge->LossyScale().y;
    }

    testsupport::TestWorld world;
    SceneObject* eye = nullptr;
};

TEST_F(BadgeWorld, FarBadgesGrowUpwardFromTheirBottomEdgeAndNearOnesKeepTheirSize) {
    SceneObject* near = Badge(4.0f);
    SceneObject* far = Badge(10.0f);
    SceneObject* farthest = Badge(60.0f);
    world.Step(2);
    EXPECT_EQ(near->LocalScale(), Vec3(0.005f));
    EXPECT_EQ(near->LocalPosition(), Vec3(0, 1, 0));
    // Depth 10 is twice the depth where the plate reaches its least height.
    EXPECT_NEAR(far->LocalScale().x, 0.010f, 1e-5f);
    EXPECT_NEAR(far->LocalScale().y, 0.010f, 1e-5f);
    EXPECT_NEAR(Bottom(far), 1.0f - 0.125f, 1e-4f);  // where it was at its own size
    EXPECT_NEAR(far->GetComponent<BadgeDistanceScale>()->Growth(), 2.0f, 1e-3f);
    EXPECT_NEAR(farthest->LocalScale().x, 0.015f, 1e-5f);  // capped at 3
    EXPECT_NEAR(Bottom(farthest), 1.0f - 0.125f, 1e-4f);
}

TEST_F(BadgeWorld, BadgeShrinksBackAsTheCameraComesNear) {
    SceneObject* badge = Badge(20.0f);
    world.Step(2);
    EXPECT_NEAR(badge->LocalScale().x, 0.015f, 1e-5f);
    eye->SetLocalPosition(Vec3(0, 0, 12.5f));  // depth 7.5
    world.Step(2);
    EXPECT_NEAR(badge->LocalScale().x, 0.0075f, 1e-5f);
    eye->SetLocalPosition(Vec3(0, 0, 18.0f));  // depth 2: back to its own size and place
    world.Step(2);
    EXPECT_EQ(badge->LocalScale(), Vec3(0.005f));
    EXPECT_EQ(badge->LocalPosition(), Vec3(0, 1, 0));
}

TEST_F(BadgeWorld, HiddenBadgeIsNotResizedUntilItShowsAgain) {
    SceneObject* badge = Badge(10.0f);
    badge->GetComponent<engine::CanvasGroup>()->alpha = 0.0f;  // its mask rides in the column
    world.Step(2);
    EXPECT_EQ(badge->LocalScale(), Vec3(0.005f));
    badge->GetComponent<engine::CanvasGroup>()->alpha = 1.0f;
    world.Step(1);
    EXPECT_NEAR(badge->LocalScale().x, 0.010f, 1e-5f);
}

TEST_F(BadgeWorld, FramesDoNotSearchTheSceneForTheCamera) {
    for (int i = 0; i < 20; ++i)
        Badge(5.0f + static_cast<float>(i));
    world.Step(2);
    const uint64_t lookups = world.Rt().ComponentLookupCount();
    const uint64_t scans = world.Rt().SceneScanCount();
    world.Step(100);
    EXPECT_EQ(world.Rt().ComponentLookupCount(), lookups);
    EXPECT_EQ(world.Rt().SceneScanCount(), scans);
}

class UndrawnBadgeWorld : public BadgeWorld {
protected:
    UndrawnBadgeWorld() : BadgeWorld(false) {}
};

TEST_F(UndrawnBadgeWorld, WithoutARendererFarBadgesKeepTheirSize) {
    SceneObject* far = Badge(10.0f);
    world.Step(40);
    EXPECT_EQ(far->LocalScale(), Vec3(0.005f));
    EXPECT_EQ(far->LocalPosition(), Vec3(0, 1, 0));
    // Badges of a scene loaded once a renderer exists do grow.
    world.Rt().Service<engine::SceneRenderer>();
    SceneObject* later = Badge(10.0f);
    world.Step(2);
    EXPECT_NEAR(later->LocalScale().x, 0.010f, 1e-5f);
}

TEST_F(UndrawnBadgeWorld, BadgesWithoutACameraKeepTheirSizeAndFindOneThatComesLater) {
    world.Rt().Service<engine::SceneRenderer>();
    world.Rt().DestroyNow(eye);
    SceneObject* far = Badge(10.0f);
    world.Step(3);
    EXPECT_EQ(far->LocalScale(), Vec3(0.005f));
    SceneObject* late = world.Create("Late Camera");
    late->SetTag("MainCamera");
    late->AddComponent<engine::Camera>()->fieldOfView = 90.0f;
    world.Step(40);  // the search is retried now and then
    EXPECT_NEAR(far->LocalScale().x, 0.010f, 1e-5f);
}

}  // namespace
