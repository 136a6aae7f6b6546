// The renderer draws the interface only through the installed CanvasPass: a pass of its own
// (no interface types) shows where the renderer puts its quads, and without a pass the
// renderer draws the 3D picture alone.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/CanvasPass.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace {

using namespace engine;

// Paints the left half of the screen in one colour over everything, and notes what the
// renderer asked of it.
class HalfScreenPass final : public CanvasPass {
public:
    Glyphs GlyphAtlas() const override { return {}; }
    void Preload(const Runtime&, CanvasQuads&) const override { ++preloads; }
    void DrawWorld(const Runtime&, CanvasQuads&, const SceneObject& eye,
                   const Mat4&) const override {
        worldEye = &eye;
    }
    void DrawOverlay(const Runtime&, CanvasQuads& quads) const override {
        glyphTexture = quads.GlyphTexture();
        const Vec3 c[4] = {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}, {0, 1, 0}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        quads.AddQuad(quads.Texture(""), c, uv, Rgba{0, 0, 1, 1}, 0.0f);
        quads.Flush(glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f));
    }

    mutable int preloads = 0;
    mutable const SceneObject* worldEye = nullptr;
    mutable unsigned glyphTexture = 1;
};

// Puts a pass in for one test and the one before back after it.
class InstalledPass {
public:
    explicit InstalledPass(const CanvasPass* pass) : before_(CanvasPass::Installed()) {
        CanvasPass::Install(pass);
    }
    ~InstalledPass() { CanvasPass::Install(before_); }

private:
    const CanvasPass* before_;
};

class CanvasPassTest : public testsupport::OffscreenFixture {};

TEST_F(CanvasPassTest, TheRendererDrawsTheInstalledPassOverTheScene) {
    HalfScreenPass pass;
    InstalledPass installed(&pass);
    Camera* cam = MakeCamera();
    World().Step();
    renderer_->Preload();
    Render();
    EXPECT_EQ(pass.preloads, 1);
    EXPECT_EQ(pass.worldEye, cam->Owner()) << "world canvases are seen from the main camera";
    EXPECT_EQ(pass.glyphTexture, 0u) << "a pass without glyphs gets no glyph texture";
    const Pixel left = At(W() / 4, H() / 2), right = At(W() * 3 / 4, H() / 2);
    EXPECT_GT(left.b, 200);
    EXPECT_LT(left.r, 10);
    EXPECT_LT(right.b, 10) << "the quad covers the left half only";
}

TEST_F(CanvasPassTest, WithoutAPassOnlyTheSceneIsDrawn) {
    MakeCamera();
    // A red image over the whole screen, which the interface layer's pass draws.
    SceneObject* canvas = World().Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* image = World().Create("Image", canvas);
    auto* rect = image->AddComponent<AnchoredRect>();
    rect->anchorMin = Vec2(0);
    rect->anchorMax = Vec2(1);
    image->AddComponent<Image>()->color = Rgba{1, 0, 0, 1};
    World().Step();
    Render();
    ASSERT_GT(At(W() / 2, H() / 2).r, 200) << "the installed pass draws the image";

    InstalledPass none(nullptr);
    Render();
    EXPECT_EQ(At(W() / 2, H() / 2).r, 0);
}

}  // namespace
