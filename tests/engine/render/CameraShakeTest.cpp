/*
 * Drives the CameraShake service through world steps of 1/60 second and checks it both in rendered
 * pixels and through its own state. The first test compares a resting picture with one taken while
 * a shake and a flash run and one taken after both have ended. The second needs no window and
 * covers how shakes compete, how Stop ends everything and which arguments are ignored.
 */
#include "engine/render/CameraShake.h"

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;

namespace {

class CameraShakeTest : public testsupport::OffscreenFixture {
protected:
    // Leftmost column of the white box on the middle row, or -1.
    int BoxLeft() const {
        for (int x = 0; x < W(); ++x)
            if (At(x, H() / 2).r > 128) return x;
        return -1;
    }
};

TEST_F(CameraShakeTest, ShakeMovesTheViewAndReturnsItFlashTintsAndFades) {
    MakeCamera({0, 0, -5});
    SceneObject* box = World().Create("Box");
    auto m = std::make_shared<Material>();
    m->baseColor = Rgba{1, 1, 1, 1};
    m->unlit = true;
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    World().Step();
    Render();
    const int rest = BoxLeft();
    // The box must start right of column 0, or a shift to the left could go unseen.
    ASSERT_GT(rest, 0);
    const Pixel background = At(2, 2);

    auto& shake = World().Rt().Service<CameraShake>();
    shake.Shake(0.3f, 0.4f);
    // Half-opaque red over the black background reaches about 128 at most, so BoxLeft, which wants
    // more than 128, still finds the white box and not the tint.
    shake.Flash(Rgba{1, 0, 0, 0.5f}, 0.2f);
    World().Step();
    Render();
    EXPECT_NE(BoxLeft(), rest) << "the view moved";
    EXPECT_GT(At(2, 2).r, background.r + 60) << "the flash tints the picture";

    World().Step(30);  // half a second: both are over
    Render();
    EXPECT_EQ(BoxLeft(), rest);
    EXPECT_EQ(At(2, 2).r, background.r);
    EXPECT_FALSE(shake.Active());
}

TEST(CameraShakeRules, AWeakerShakeLeavesAStrongerOneAndStopEndsBoth) {
    testsupport::TestWorld world;
    auto& shake = world.Rt().Service<CameraShake>();
    EXPECT_EQ(shake.Offset(), Vec2(0.0f));
    shake.Shake(1.0f, 1.0f);
    world.Step();
    const float strong = glm::length(shake.Offset());
    EXPECT_GT(strong, 0.0f);
    EXPECT_LE(strong, 1.0f);
    shake.Shake(0.1f, 5.0f);
    world.Step(70);  // past the strong shake's second; a replacing weak one would still run
    EXPECT_EQ(shake.Offset(), Vec2(0.0f));

    shake.Shake(0.5f, 1.0f);
    shake.Flash(Rgba{1, 1, 1, 1}, 1.0f);
    world.Step();
    EXPECT_TRUE(shake.Active());
    shake.Stop();
    EXPECT_FALSE(shake.Active());
    EXPECT_EQ(shake.FlashColor().a, 0.0f);
    shake.Shake(-1.0f, 1.0f);  // nonsense values start nothing
    shake.Flash(Rgba{1, 1, 1, 1}, 0.0f);
    EXPECT_FALSE(shake.Active());
}

}  // namespace
