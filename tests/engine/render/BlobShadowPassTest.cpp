/*
 * Renders a white unlit ground with one shadow caster above it and reads pixels back to check
 * where the blob shadow darkens the picture. The fixture's tests move the caster, step the world,
 * render and then sample, in that order, because Brightness reads the pixels of the latest Render.
 * The last test needs no window: it calls the pass's static Alpha and Radius with chosen heights.
 */
#include "engine/render/BlobShadowPass.h"

#include <gtest/gtest.h>

#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;

namespace {

class BlobShadowPassTest : public testsupport::OffscreenFixture {
protected:
    void SetUp() override {
        OffscreenFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so without a window this one
        // still runs and must stop before it uses the null world.
        if (!world_) return;
        cam_ = MakeCamera({0, 7, -6}, 50.0f);
        // A white unlit ground whose top is at y = 0.
        SceneObject* ground = World().Create("Ground");
        ground->SetPosition({0, -0.1f, 0});
        ground->SetLocalScale({20, 0.2f, 20});
        auto m = std::make_shared<Material>();
        m->baseColor = Rgba{1, 1, 1, 1};
        m->unlit = true;
        ground->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        caster_ = World().Create("Caster");
        shadow_ = caster_->AddComponent<BlobShadow>();
        shadow_->radius = 1.0f;
        shadow_->opacity = 0.6f;
    }
    // Sum of the three colour channels at a world point, 0 to 765. Screen y counts from the bottom
    // and At counts rows from the top, so in a 320 pixel high picture screen y 100 is row 219.
    int Brightness(Vec3 world) {
        const Vec3 s = cam_->WorldToScreenPoint(world);
        const Pixel p = At(static_cast<int>(s.x), H() - 1 - static_cast<int>(s.y));
        return p.r + p.g + p.b;
    }
    Camera* cam_ = nullptr;
    SceneObject* caster_ = nullptr;
    BlobShadow* shadow_ = nullptr;
};

TEST_F(BlobShadowPassTest, DarkensTheGroundUnderTheObjectOnlyAndFollowsIt) {
    caster_->SetPosition({0, 0.5f, 0});
    World().Step();
    Render();
    // Untouched ground reads 765; a value under 480 means that over a third of the light is gone.
    EXPECT_LT(Brightness({0, 0, 0}), 3 * 160) << "under the object";
    EXPECT_EQ(Brightness({2.5f, 0, 0}), 3 * 255) << "beside it";
    EXPECT_EQ(Brightness({-2.5f, 0, 1}), 3 * 255);
    EXPECT_EQ(Brightness({0, 0, 2.5f}), 3 * 255);

    caster_->SetPosition({2.5f, 0.5f, 1.0f});
    World().Step();
    Render();
    EXPECT_LT(Brightness({2.5f, 0, 1.0f}), 3 * 160) << "the disc moved with the object";
    EXPECT_EQ(Brightness({0, 0, 0}), 3 * 255) << "and left its old place";
}

TEST_F(BlobShadowPassTest, FadesWithHeightAndIsGoneAboveTheFadeHeight) {
    int previous = 0;
    for (float height : {0.0f, 1.5f, 3.0f}) {
        caster_->SetPosition({0, height, 0});
        World().Step();
        Render();
        const int now = Brightness({0, 0, 0});
        EXPECT_GT(now, previous) << "higher is fainter, at height " << height;
        EXPECT_LT(now, 3 * 255) << "still a disc at height " << height;
        previous = now;
    }
    caster_->SetPosition({0, shadow_->fadeHeight + 0.5f, 0});
    World().Step();
    Render();
    EXPECT_EQ(Brightness({0, 0, 0}), 3 * 255);
}

TEST(BlobShadowPassRules, NoDiscBelowTheGroundOrWithoutFadeHeight) {
    BlobShadow s;
    s.opacity = 0.5f;
    s.fadeHeight = 4.0f;
    EXPECT_FLOAT_EQ(BlobShadowPass::Alpha(s, 0.0f), 0.5f);
    EXPECT_EQ(BlobShadowPass::Alpha(s, -1.0f), 0.0f);
    EXPECT_EQ(BlobShadowPass::Alpha(s, 4.0f), 0.0f);
    EXPECT_GT(BlobShadowPass::Radius(s, 2.0f), BlobShadowPass::Radius(s, 0.0f));
    // With no fade height the result is 0 even on the ground, where height / fadeHeight would be 0
    // / 0.
    s.fadeHeight = 0.0f;
    EXPECT_EQ(BlobShadowPass::Alpha(s, 0.0f), 0.0f);
    s.fadeHeight = 4.0f;
    s.opacity = 3.0f;  // a typo in a template must not make a disc brighter than black
    EXPECT_FLOAT_EQ(BlobShadowPass::Alpha(s, 0.0f), 1.0f);
}

}  // namespace
