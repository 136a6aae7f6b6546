/*
 * Checks which spheres a camera's view volume keeps, and the factor by which a matrix can stretch
 * a length. The first tests multiply projection by view, build a ViewFrustum from the product and
 * ask Intersects() about spheres close to its planes. The last one compares
 * ViewFrustum::MaxStretch() with a brute-force sample from SampledStretch(). A sphere kept
 * needlessly costs drawing time, while one dropped wrongly makes an object vanish, so a bound may
 * be too large but not too small.
 */
#include "engine/render/ViewFrustum.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

TEST(ViewFrustum, KeepsWhatReachesTheViewAndDropsWhatIsWhollyOutside) {
    testsupport::TestWorld world;
    SceneObject* o = world.Create("Main Camera");
    auto* cam = o->AddComponent<Camera>();
    cam->nearClip = 0.3f;
    cam->farClip = 100.0f;
    const ViewFrustum frustum(cam->ProjectionMatrix() * cam->ViewMatrix());
    // At depth 10 the view is 2 * halfH high and 2 * halfW wide.
    const float halfH = 10.0f * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const float halfW = halfH * cam->Aspect();
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        bool kept;
    };
    // The near clip is 0.3 and the far clip 100. A sphere at z -2 with radius 2.5 reaches z 0.5
    // and is kept; one at 102 with radius 1 starts at 101 and is dropped. The side planes slant,
    // so a centre 1.5 past the edge is less than 1.5 from the plane, yet still has to be farther
    // away than its radius of 1.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 0.5f, true},
        {"behind", {0, 0, -2}, 0.5f, false},
        {"behind but reaching past the near plane", {0, 0, -2}, 2.5f, true},
        {"beyond the far plane", {0, 0, 102}, 1.0f, false},
        {"across the far plane", {0, 0, 100.5f}, 1.0f, true},
        {"right, outside", {halfW + 1.5f, 0, 10}, 1.0f, false},
        {"right, across the edge", {halfW + 0.5f, 0, 10}, 1.0f, true},
        {"left, outside", {-halfW - 1.5f, 0, 10}, 1.0f, false},
        {"left, across the edge", {-halfW - 0.5f, 0, 10}, 1.0f, true},
        {"above, outside", {0, halfH + 1.5f, 10}, 1.0f, false},
        {"above, across the edge", {0, halfH + 0.5f, 10}, 1.0f, true},
        {"below, outside", {0, -halfH - 1.5f, 10}, 1.0f, false},
        {"below, across the edge", {0, -halfH - 0.5f, 10}, 1.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.Intersects(c.centre, c.radius), c.kept) << c.what;

    // The camera's pose moves the volume with it.
    o->SetPosition({0, 0, 50});
    o->SetEuler({0, 180, 0});
    // The frustum is built from a matrix, so a moved camera needs a new one. Turned by 180 degrees
    // at z 50, it looks towards smaller z, which puts z 40 ahead and z 60 behind.
    const ViewFrustum turned(cam->ProjectionMatrix() * cam->ViewMatrix());
    EXPECT_TRUE(turned.Intersects({0, 0, 40}, 0.5f));
    EXPECT_FALSE(turned.Intersects({0, 0, 60}, 0.5f));
}

TEST(ViewFrustum, ABrokenMatrixCullsNothing) {
    // An all-zero matrix gives planes without a direction. Even a distant point of radius 0 must
    // then count as visible.
    const ViewFrustum zero{Mat4(0.0f)};
    EXPECT_TRUE(zero.Intersects({0, 0, 10}, 1.0f));
    EXPECT_TRUE(zero.Intersects({-1e6f, 3, -1e6f}, 0.0f));
}

// Largest |M d| over many unit directions d: the stretch a bound must not fall below.
float SampledStretch(const Mat4& m) {
    float best = 0.0f;
    for (int i = 0; i < 64; ++i) {
        for (int j = 0; j <= 32; ++j) {
            const float a = 6.2831853f * static_cast<float>(i) / 64.0f;
            const float b = 3.1415927f * static_cast<float>(j) / 32.0f;
            const Vec3 d(std::sin(b) * std::cos(a), std::cos(b), std::sin(b) * std::sin(a));
            // With w at 0 the translation drops out. Sampling can miss the true maximum by a
            // little, so the result is a lower limit.
            best = std::max(best, glm::length(Vec3(m * Vec4(d, 0.0f))));
        }
    }
    return best;
}

TEST(ViewFrustum, MaxStretchBoundsEveryDirectionAndIsExactWithoutShear) {
    const Mat4 turn = glm::rotate(Mat4(1.0f), 0.7f, glm::normalize(Vec3(1, 2, 3)));
    const Mat4 moved = glm::translate(Mat4(1.0f), Vec3(40, -3, 7));
    struct Case {
        const char* what;
        Mat4 model;
        float exact;  // < 0: sheared, only bounded
    };
    const Case cases[] = {
        {"identity", Mat4(1.0f), 1.0f},
        {"moved, turned, scaled 3", moved * turn * glm::scale(Mat4(1.0f), Vec3(3)), 3.0f},
        {"turned, scaled 1 x 4 x 2", turn * glm::scale(Mat4(1.0f), Vec3(1, 4, 2)), 4.0f},
        {"mirrored", glm::scale(Mat4(1.0f), Vec3(-2, 1, 1)), 2.0f},
        // A parent's uneven scale over a turned child shears the child's axes.
        {"sheared",
         glm::scale(Mat4(1.0f), Vec3(1, 5, 1)) * turn * glm::scale(Mat4(1.0f), Vec3(2, 1, 1)),
         -1.0f},
    };
    for (const Case& c : cases) {
        const float bound = ViewFrustum::MaxStretch(c.model);
        const float sampled = SampledStretch(c.model);
        // The factor 0.9999 leaves room for rounding.
        EXPECT_GE(bound, sampled * 0.9999f) << c.what;
        if (c.exact > 0.0f) {
            EXPECT_NEAR(bound, c.exact, 1e-4f) << c.what;
        } else {
            EXPECT_LT(bound, sampled * 1.8f) << c.what << ": a bound this loose culls too little";
        }
    }
}

}  // namespace
