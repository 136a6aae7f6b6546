/*
 * Renders scenes offscreen and compares single pixels with a gradient from horizon to zenith, then
 * checks the gradient and its band geometry without rendering. The rendered tests place a camera
 * and an Environment, call World().Step() and then Render(), and read pixels back with At(), where
 * row 0 is the top of the image. The plain tests pass matrices or directions straight to SkyPass
 * and need no fixture. Both end colours differ in red, green and blue, so swapped ends would show.
 */
#include "engine/render/SkyPass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/Environment.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;

namespace {

constexpr Rgba kHorizon{1.0f, 0.6f, 0.2f, 1.0f};
constexpr Rgba kZenith{0.1f, 0.2f, 0.9f, 1.0f};

class SkyPassTest : public testsupport::OffscreenFixture {
protected:
    // Fog runs from 5 to 30, which the far-object test relies on. A test may still change the
    // returned component before it calls Step().
    Environment* Sky() {
        auto* env = World().Create("Environment")->AddComponent<Environment>();
        env->sky = true;
        env->skyHorizon = kHorizon;
        env->skyZenith = kZenith;
        env->fogStart = 5.0f;
        env->fogEnd = 30.0f;
        return env;
    }
    // Colours run from 0 to 1 and pixels from 0 to 255, so 0.6 is expected as 153. Alpha is not
    // compared.
    static void ExpectNear(const Pixel& p, const Rgba& c, int tolerance, const char* where) {
        EXPECT_NEAR(p.r, c.r * 255, tolerance) << where;
        EXPECT_NEAR(p.g, c.g * 255, tolerance) << where;
        EXPECT_NEAR(p.b, c.b * 255, tolerance) << where;
    }
};

TEST_F(SkyPassTest, HorizonAtEyeLevelZenithAboveAndTheHorizonColourBelow) {
    // Looking up 30 degrees with a 60 degree view: the top row looks 60 degrees up, the bottom
    // row along the horizon.
    MakeCamera({0, 0, 0}, -30.0f);
    Sky();
    World().Step();
    Render();
    // 1.0472 radians is 60 degrees, so this direction is about (0, 0.87, 0.5).
    const Rgba up60 =
        SkyPass::ColorAlong({0, std::sin(1.0472f), std::cos(1.0472f)}, kHorizon, kZenith);
    ExpectNear(At(W() / 2, 0), up60, 6, "top row");
    EXPECT_LT(std::abs(up60.b - kZenith.b), std::abs(up60.b - kHorizon.b)) << "mostly zenith";
    // The centre of the lowest pixel looks slightly above the horizon, where some zenith may
    // already be mixed in, so the tolerance is wider than for the top row.
    ExpectNear(At(W() / 2, H() - 1), kHorizon, 20, "bottom row");
    const Pixel mid = At(W() / 2, H() / 2);
    EXPECT_LT(mid.r, At(W() / 2, H() - 1).r);
    EXPECT_GT(mid.b, At(W() / 2, H() - 1).b);

    // Looking down, the lower half is below the horizon and keeps its colour.
    World().Rt().FindComponents<Camera>().front()->Owner()->SetEuler({30, 0, 0});
    Render();
    ExpectNear(At(W() / 2, H() - 1), kHorizon, 6, "below the horizon");
}

TEST_F(SkyPassTest, FarObjectsFadeIntoTheHorizonNotIntoTheFogColour) {
    MakeCamera({0, 0, -5}, 0.0f);
    Environment* env = Sky();
    env->fogColor = Rgba{0, 1, 0, 1};  // unused while the sky is on
    SceneObject* far = World().Create("Far");
    // At z 40 it is 45 away from the camera, past the fog's end at 30, so nothing of its black
    // unlit surface may remain.
    far->SetPosition({0, 0, 40});
    far->SetLocalScale({30, 30, 1});
    auto m = std::make_shared<Material>();
    m->baseColor = Rgba{0, 0, 0, 1};
    m->unlit = true;
    far->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    World().Step();
    Render();
    ExpectNear(At(W() / 2, H() / 2), kHorizon, 6, "an object beyond the fog's end");
}

TEST_F(SkyPassTest, WithoutSkyTheBackgroundColourStays) {
    MakeCamera({0, 0, 0}, -30.0f);
    Sky()->sky = false;
    World().Step();
    Render();
    ExpectNear(At(W() / 2, 0), Rgba{0, 0, 0, 1}, 2, "top row");
}

TEST(SkyPassBands, OnlyBandsReachingAboveTheHorizonAreDrawn) {
    // A 60 degree view: pitched down 40 degrees the whole screen looks below the horizon,
    // level the upper half is above it, pitched up 40 degrees all of it.
    const auto bands = [](float pitchDown) {
        // With a half angle of 30 degrees, the top edge still looks 10 degrees below the horizon
        // at 40 down, and the bottom edge 10 degrees above it at 40 up.
        const Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 0.5625f, 0.3f, 500.0f);
        const Mat4 view = glm::lookAtLH(
            Vec3(0.0f),
            Vec3(0.0f, -std::sin(glm::radians(pitchDown)), std::cos(glm::radians(pitchDown))),
            Vec3(0, 1, 0));
        std::vector<SkyPass::Vertex> out;
        SkyPass::Build(glm::inverse(proj * view), kHorizon, kZenith, out);
        for (const SkyPass::Vertex& v : out)
            EXPECT_GE(v.ndc.y, -1.0f);
        // Six vertices, two triangles, make one band.
        return static_cast<int>(out.size() / 6);
    };
    EXPECT_EQ(bands(40.0f), 0);
    EXPECT_EQ(bands(0.0f), SkyPass::kBands / 2);
    EXPECT_EQ(bands(-40.0f), SkyPass::kBands);
}

TEST(SkyPassColour, FollowsTheHeightOfTheDirection) {
    const auto same = [](const Rgba& a, const Rgba& b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f &&
               std::abs(a.b - b.b) < 1e-4f;
    };
    EXPECT_TRUE(same(SkyPass::ColorAlong({1, 0, 0}, kHorizon, kZenith), kHorizon));
    // Directions below the horizon take the horizon colour, and the inputs need not have unit
    // length.
    EXPECT_TRUE(same(SkyPass::ColorAlong({0, -3, 1}, kHorizon, kZenith), kHorizon));
    EXPECT_TRUE(same(SkyPass::ColorAlong({0, 5, 0}, kHorizon, kZenith), kZenith));
    const Rgba half = SkyPass::ColorAlong({1, 1, 0}, kHorizon, kZenith);
    EXPECT_LT(half.r, kHorizon.r);
    EXPECT_GT(half.r, kZenith.r);
}

}  // namespace
