// The renderer's quality switches: shadows from the directional light and multisampling.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;

namespace {

// A grey plane on the ground seen from straight above, a box floating over it, and the sun
// coming down at `pitch` degrees towards +z, so the box's shadow falls on the +z side.
class QualityRenderTest : public testsupport::OffscreenFixture {
protected:
    void SetUp() override {
        OffscreenFixture::SetUp();
        if (IsSkipped()) return;
        cam_ = MakeCamera({0, 8, 0}, 90.0f);
        auto* env = World().Create("Environment")->AddComponent<Environment>();
        env->ambient = Rgba{0.3f, 0.3f, 0.3f, 1};
        env->fog = false;
        sun_ = World().Create("Sun");
        auto* light = sun_->AddComponent<DirectionalLight>();
        light->color = Rgba{1, 1, 1, 1};
        SetSun(60.0f);
        plane_ = Renderer("Ground", "plane", {0, 0, 0}, Vec3(12), Lit());
        box_ = Renderer("Box", "box", {0, 1.5f, 0}, Vec3(1), Lit());
        World().Step();
    }
    void SetSun(float pitch) { sun_->SetEuler({pitch, 0, 0}); }
    QualitySettings& Quality() { return World().Rt().GetPlatform().Quality(); }
    MeshRenderer* Renderer(const char* name, const char* mesh, Vec3 position, Vec3 scale,
                           std::shared_ptr<Material> material) {
        SceneObject* o = World().Create(name);
        o->SetPosition(position);
        o->SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->SetSharedMaterial(std::move(material));
        return r;
    }
    static std::shared_ptr<Material> Lit(Rgba color = Rgba{0.5f, 0.5f, 0.5f, 1}) {
        auto m = std::make_shared<Material>();
        m->baseColor = color;
        return m;
    }
    Pixel AtWorld(Vec3 world) {
        const Vec3 s = cam_->WorldToScreenPoint(world);
        return At(static_cast<int>(s.x), H() - 1 - static_cast<int>(s.y));
    }
    // Red channel of the ground under the box's shadow and out in the open beside it (the
    // view reaches 2.6 units either side of the centre and 4.6 ahead and behind).
    int Shaded() { return AtWorld({0, 0, 1.3f}).r; }
    int Open() { return AtWorld({-2.0f, 0, 1.3f}).r; }

    // Pixels of one row that are neither the background nor the box: only anti-aliasing makes
    // them, along the box's slanted edges.
    static int Intermediate(const std::vector<Pixel>& row) {
        int n = 0;
        for (const Pixel& p : row)
            if (p.r > 8 && p.r < 247) ++n;
        return n;
    }

    Camera* cam_ = nullptr;
    SceneObject* sun_ = nullptr;
    MeshRenderer* plane_ = nullptr;
    MeshRenderer* box_ = nullptr;
};

// Ambient only: 0.5 x 0.3 of 255.
constexpr int kAmbientOnly = 38;

TEST_F(QualityRenderTest, BoxShadowsTheGroundOnlyWhileShadowsAreOn) {
    Quality().SetAntiAliasing(0);
    // Switched back and forth between frames of one renderer.
    for (bool on : {true, false, true, false}) {
        Quality().SetShadows(on);
        Render();
        if (on) {
            EXPECT_LT(Shaded(), Open() - 80) << "shadow under the box";
            EXPECT_NEAR(Shaded(), kAmbientOnly, 4) << "a shadowed pixel keeps the ambient light";
            EXPECT_GT(renderer_->LastStats().shadowDrawCalls, 0);
        } else {
            EXPECT_NEAR(Shaded(), Open(), 2) << "no shadow with shadows off";
            EXPECT_EQ(renderer_->LastStats().shadowDrawCalls, 0) << "no depth pass when off";
        }
    }
}

// A preload builds what the settings draw: with shadows off it leaves the shadowed programs
// and the depth pass out, so turning shadows on later builds them in that frame, and the
// shadow is there; with shadows on it builds them, and the first frame builds nothing.
TEST_F(QualityRenderTest, PreloadBuildsTheShadowProgramsOnlyWhileShadowsAreOn) {
    Quality().SetAntiAliasing(0);
    for (const bool onAtPreload : {false, true}) {
        SCOPED_TRACE(onAtPreload ? "shadows on at the preload" : "shadows off at the preload");
        Quality().SetShadows(onAtPreload);
        renderer_->Preload();
        Render();
        EXPECT_EQ(renderer_->LastStats().loads, 0) << "the preload built the frame's draws";
        Quality().SetShadows(true);
        Render();
        if (onAtPreload)
            EXPECT_EQ(renderer_->LastStats().loads, 0);
        else
            EXPECT_GT(renderer_->LastStats().loads, 0) << "the shadowed programs are built now";
        EXPECT_LT(Shaded(), Open() - 80) << "shadow under the box";
        EXPECT_GT(renderer_->LastStats().shadowDrawCalls, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(QualityRenderTest, OnlyOpaqueLitRenderersCastAndReceive) {
    Quality().SetAntiAliasing(0);
    Quality().SetShadows(true);
    auto opaque = Lit();
    auto unlit = Lit();
    unlit->unlit = true;
    auto glass = Lit(Rgba{0.8f, 0.8f, 0.8f, 0.5f});
    struct Case {
        const char* what;
        std::shared_ptr<Material> box, ground;
        bool shadow;
    };
    const Case cases[] = {
        {"opaque box on lit ground", opaque, opaque, true},
        {"unlit box casts nothing", unlit, opaque, false},
        {"transparent box casts nothing", glass, opaque, false},
        {"unlit ground receives nothing", opaque, unlit, false},
        {"transparent ground receives nothing", opaque, glass, false},
    };
    for (const Case& c : cases) {
        box_->SetSharedMaterial(c.box);
        plane_->SetSharedMaterial(c.ground);
        Render();
        if (c.shadow)
            EXPECT_LT(Shaded(), Open() - 80) << c.what;
        else
            EXPECT_NEAR(Shaded(), Open(), 2) << c.what;
    }
}

TEST_F(QualityRenderTest, ObjectsOutOfViewStillCastIntoIt) {
    Quality().SetAntiAliasing(0);
    Quality().SetShadows(true);
    // Above the camera (behind its near plane), over the open spot: its shadow lands there.
    const float height = 12.0f;
    box_->Owner()->SetPosition({-2.0f, height, 1.3f - height / std::tan(glm::radians(60.0f))});
    box_->Owner()->SetLocalScale(Vec3(1.5f));
    Render();
    EXPECT_EQ(renderer_->LastStats().drawCalls, 1) << "only the ground is in view";
    EXPECT_NEAR(Open(), kAmbientOnly, 4);
}

TEST_F(QualityRenderTest, LitFacesDoNotShadowThemselves) {
    Quality().SetAntiAliasing(0);
    // Steep and grazing light: the lit top of the box and the open ground look the same with
    // shadows on as with them off, all over their area.
    for (float pitch : {60.0f, 25.0f, 10.0f}) {
        SetSun(pitch);
        std::vector<Vec3> points;
        for (float x = -0.4f; x <= 0.41f; x += 0.2f)
            for (float z = -0.4f; z <= 0.41f; z += 0.2f)
                points.push_back({x, 2.0f, z});  // the box's top face
        for (float x = -2.0f; x <= 2.01f; x += 0.5f)
            for (float z = -4.0f; z <= -1.49f; z += 0.5f)
                points.push_back({x, 0.0f, z});  // ground on the light's side of the box
        std::vector<int> without;
        Quality().SetShadows(false);
        Render();
        for (const Vec3& p : points)
            without.push_back(AtWorld(p).r);
        Quality().SetShadows(true);
        Render();
        ASSERT_GT(renderer_->LastStats().shadowDrawCalls, 0);
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(AtWorld(points[i]).r, without[i], 2)
                << "sun pitch " << pitch << " at " << points[i].x << ", " << points[i].y << ", "
                << points[i].z;
    }
}

TEST_F(QualityRenderTest, MultisamplingSmoothsEdgesForValidSampleCounts) {
    Quality().SetShadows(false);
    plane_->SetEnabled(false);
    auto white = Lit(Rgba{1, 1, 1, 1});
    white->unlit = true;
    box_->SetSharedMaterial(white);
    box_->Owner()->SetLocalScale(Vec3(2));
    box_->Owner()->SetEuler({0, 25, 0});  // slanted edges seen from above
    struct Case {
        int setting;
        bool smooth;
    };
    // Other counts than 2, 4 and 8 mean off; switched between frames of one renderer.
    const Case cases[] = {{4, true}, {0, false}, {2, true}, {3, false}, {8, true}, {0, false}};
    for (const Case& c : cases) {
        Quality().SetAntiAliasing(c.setting);
        Render();
        int intermediate = 0;
        for (int y = H() / 2 - 20; y <= H() / 2 + 20; y += 5) {
            std::vector<Pixel> row;
            for (int x = 0; x < W(); ++x)
                row.push_back(At(x, y));
            intermediate += Intermediate(row);
        }
        if (c.smooth) {
            EXPECT_GT(intermediate, 8) << c.setting << " samples";
            EXPECT_GE(renderer_->LastStats().samples, 2) << c.setting << " samples";
        } else {
            EXPECT_EQ(intermediate, 0) << c.setting << " samples";
            EXPECT_EQ(renderer_->LastStats().samples, 0) << c.setting << " samples";
        }
        EXPECT_GT(At(W() / 2, H() / 2).r, 250) << "the box's middle is untouched";
    }
}

TEST_F(QualityRenderTest, InterfaceIsDrawnOverTheResolvedScene) {
    Quality().SetShadows(true);
    Quality().SetAntiAliasing(4);
    SceneObject* canvas = World().Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* badge = World().Create("Badge", canvas);
    badge->AddComponent<AnchoredRect>()->size = Vec2(200, 200);
    badge->AddComponent<Image>()->color = Rgba{1, 0, 0, 1};
    World().Step();
    while (glGetError() != GL_NO_ERROR) {
    }
    Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
        << "the frame draws without GL errors";
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    EXPECT_EQ(renderer_->LastStats().samples, std::min(4, static_cast<int>(maxSamples)));
    const Pixel centre = At(W() / 2, H() / 2);  // over the box
    EXPECT_GT(centre.r, 250);
    EXPECT_LT(centre.g + centre.b, 5);
    EXPECT_LT(Shaded(), Open() - 80) << "the scene below still has its shadow";
}

TEST_F(QualityRenderTest, RefusedMultisamplingIsLoggedOnceAndTheSceneDrawsWithout) {
    Quality().SetShadows(false);
    Quality().SetAntiAliasing(4);
    auto white = Lit(Rgba{1, 1, 1, 1});
    white->unlit = true;
    box_->SetSharedMaterial(white);
    // No renderbuffer can be that wide, so the driver refuses the multisampled framebuffer.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    renderer_->SetViewport(static_cast<int>(maxSize) + 1, kHeight);
    World().Log().Clear();
    for (int frame = 0; frame < 3; ++frame) {
        renderer_->Render();
        EXPECT_EQ(renderer_->LastStats().samples, 0) << "frame " << frame;
        EXPECT_GT(renderer_->LastStats().drawCalls, 0) << "the scene is still drawn";
    }
    int warnings = 0;
    for (const std::string& line : World().Log().Lines())
        if (line.find("multisampling") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << "logged once, not every frame";

    // A size the driver accepts gets multisampling again.
    renderer_->SetViewport(kWidth, kHeight);
    Render();
    EXPECT_GE(renderer_->LastStats().samples, 2);
    EXPECT_GT(At(W() / 2, H() / 2).r, 250);
}

}  // namespace
