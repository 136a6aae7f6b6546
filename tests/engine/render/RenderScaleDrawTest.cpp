// The renderer under a render scale: the 3D picture is drawn smaller and stretched over the
// window, the interface drawn over it at the window's resolution.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScale.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;

namespace {

// A white box turned so its edges run slanted across the view, under a head-up display: an
// opaque badge with text at the top of the screen.
class RenderScaleDrawTest : public testsupport::OffscreenFixture {
protected:
    static constexpr int kHudRows = 70;

    void SetUp() override {
        OffscreenFixture::SetUp();
        if (IsSkipped()) return;
        MakeCamera({0, 0, -5});
        SceneObject* box = World().Create("Box");
        box->SetEuler({0, 0, 25});
        box->SetLocalScale(Vec3(1.5f));
        auto* r = box->AddComponent<MeshRenderer>();
        r->mesh = "box";
        auto white = std::make_shared<Material>();
        white->baseColor = Rgba{1, 1, 1, 1};
        white->unlit = true;
        r->SetSharedMaterial(white);
        SceneObject* canvas = World().Create("Canvas");
        // Canvas units are the window's pixels.
        canvas->AddComponent<Canvas>()->referenceResolution = Vec2(kWidth, kHeight);
        SceneObject* badge = World().Create("Badge", canvas);
        auto* rect = badge->AddComponent<AnchoredRect>();
        rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.5f, 1.0f);
        rect->anchoredPosition = Vec2(0, -5);
        rect->size = Vec2(160, 60);
        badge->AddComponent<Image>()->color = Rgba{0.8f, 0.1f, 0.1f, 1};
        auto* label = World().Create("Score", badge)->AddComponent<TextLabel>();
        label->Owner()->AddComponent<AnchoredRect>()->size = Vec2(160, 60);
        label->text = "SCORE 42";
        label->fontSize = 28;
        label->color = Rgba{1, 1, 1, 1};
        World().Step();
        World().Rt().GetPlatform().Quality().SetShadows(false);
    }
    std::vector<uint8_t> HudRows() const {
        return {pixels_.begin(), pixels_.begin() + static_cast<long>(W()) * kHudRows * 4};
    }
    // Pixels in the middle rows that are neither the background nor the white box: the
    // picture's filtering makes them along the slanted edges.
    int SoftEdgePixels() const {
        int n = 0;
        for (int y = H() / 2 - 20; y <= H() / 2 + 20; y += 5)
            for (int x = 0; x < W(); ++x)
                if (At(x, y).r > 8 && At(x, y).r < 247) ++n;
        return n;
    }
};

TEST_F(RenderScaleDrawTest, TheSceneShrinksAndTheInterfaceStaysSharp) {
    struct Case {
        float scale;
        int samples;
    };
    const Case cases[] = {{1.0f, 0}, {0.6f, 0}, {0.8f, 0}, {0.6f, 4}, {1.0f, 4}};
    std::vector<uint8_t> fullHud;
    for (const Case& c : cases) {
        const std::string what =
            "scale " + std::to_string(c.scale) + ", " + std::to_string(c.samples) + " samples";
        World().Rt().GetPlatform().Quality().SetAntiAliasing(c.samples);
        renderer_->SetRenderScale(c.scale);
        while (glGetError() != GL_NO_ERROR) {
        }
        Render();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
        const SceneRenderer::Stats& stats = renderer_->LastStats();
        EXPECT_EQ(stats.sceneWidth, static_cast<int>(std::lround(kWidth * c.scale))) << what;
        EXPECT_EQ(stats.sceneHeight, static_cast<int>(std::lround(kHeight * c.scale))) << what;
        EXPECT_EQ(W(), kWidth) << what << ": the window's picture keeps its size";
        EXPECT_GT(stats.drawCalls, 0) << what;
        EXPECT_GT(At(W() / 2, H() / 2).r, 250) << what << ": the box fills the middle";
        if (c.scale == 1.0f && c.samples == 0) {
            EXPECT_EQ(SoftEdgePixels(), 0) << what << ": hard edges at full resolution";
        }
        if (c.scale < 1.0f) {
            EXPECT_GT(SoftEdgePixels(), 8) << what << ": the stretched picture softens edges";
        }
        // The badge and its text, pixel for pixel as at full resolution.
        if (fullHud.empty()) {
            fullHud = HudRows();
            int text = 0;
            for (int x = 0; x < W(); ++x)
                for (int y = 0; y < kHudRows; ++y)
                    if (At(x, y).g > 200) ++text;
            ASSERT_GT(text, 20) << "the white text is drawn on the badge";
        } else {
            EXPECT_TRUE(HudRows() == fullHud) << what << ": the interface changed";
        }
    }
}

TEST_F(RenderScaleDrawTest, FixedScalesAreKeptWithinTheFloor) {
    struct Case {
        float asked, drawn;
    };
    const Case cases[] = {{0.3f, RenderScale::kFloor}, {1.7f, 1.0f}, {NAN, 1.0f}, {0.75f, 0.75f}};
    for (const Case& c : cases) {
        renderer_->SetRenderScale(c.asked);
        Render();
        EXPECT_EQ(renderer_->LastStats().sceneWidth,
                  static_cast<int>(std::lround(kWidth * c.drawn)))
            << "asked " << c.asked;
    }
}

TEST_F(RenderScaleDrawTest, AdaptiveAndFixedScalesTakeOverFromEachOther) {
    // The adaptive scale starts at the full resolution whatever was fixed before; switching it
    // off gives the fixed scale back, and fixing a scale ends it.
    renderer_->SetRenderScale(0.7f);
    renderer_->SetAdaptiveScale(true);
    EXPECT_TRUE(renderer_->AdaptiveScale());
    Render();
    EXPECT_EQ(renderer_->LastStats().sceneWidth, kWidth);
    renderer_->SetAdaptiveScale(false);
    Render();
    EXPECT_EQ(renderer_->LastStats().sceneWidth, static_cast<int>(std::lround(kWidth * 0.7f)));
    renderer_->SetAdaptiveScale(true);
    renderer_->SetRenderScale(0.9f);
    EXPECT_FALSE(renderer_->AdaptiveScale());
    Render();
    EXPECT_EQ(renderer_->LastStats().sceneWidth, static_cast<int>(std::lround(kWidth * 0.9f)));
}

}  // namespace
