#include "engine/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include "engine/render/DebugLines.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;

namespace {

class SceneRendererTest : public testsupport::OffscreenFixture {
protected:
    MeshRenderer* Box(Vec3 position, Vec3 scale, std::shared_ptr<Material> material) {
        SceneObject* o = World().Create("Box");
        o->SetPosition(position);
        o->SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }
    static std::shared_ptr<Material> Unlit(Rgba color) {
        auto m = std::make_shared<Material>();
        m->baseColor = color;
        m->unlit = true;
        return m;
    }
    // Pixel (from the top left) where a world point lands.
    Pixel AtWorld(Camera& cam, Vec3 world) {
        const Vec3 s = cam.WorldToScreenPoint(world);
        return At(static_cast<int>(s.x), H() - 1 - static_cast<int>(s.y));
    }
};

TEST_F(SceneRendererTest, TrackIsDrawnWhereTheTrackIsAndSkyAboveIt) {
    MakeCamera({0, 3, -5}, 20.0f);
    auto track = std::make_shared<Material>();
    track->baseColor = Rgba{0.2f, 0.3f, 0.9f, 1};
    SceneObject* light = World().Create("Sun");
    light->SetEuler({60, 0, 0});
    light->AddComponent<DirectionalLight>();
    Box({0, -0.1f, 40}, {4, 0.2f, 100}, track);
    World().Step();
    Render();
    for (int x : {2, W() / 2, W() - 3}) {
        const Pixel p = At(x, H() - 3);
        EXPECT_GT(p.b, p.r + 60) << "track at bottom x=" << x;
    }
    const Pixel sky = At(2, 2);
    EXPECT_LT(sky.r + sky.g + sky.b, 10);
    EXPECT_GT(renderer_->LastStats().drawCalls, 0);
    EXPECT_EQ(renderer_->LastStats().triangles, 12);
}

TEST_F(SceneRendererTest, SharedMaterialChangesShowOnEveryUserAndSwapsRecolourOne) {
    Camera* cam = MakeCamera();
    auto shared = Unlit(Rgba{1, 0, 0, 1});
    MeshRenderer* left = Box({-1, 0, 0}, Vec3(1), shared);
    MeshRenderer* right = Box({1, 0, 0}, Vec3(1), shared);
    World().Step();
    Render();
    EXPECT_GT(AtWorld(*cam, {-1, 0, 0}).r, 200);
    EXPECT_GT(AtWorld(*cam, {1, 0, 0}).r, 200);

    shared->baseColor = Rgba{0, 0, 1, 1};
    Render();
    EXPECT_GT(AtWorld(*cam, {-1, 0, 0}).b, 200);
    EXPECT_GT(AtWorld(*cam, {1, 0, 0}).b, 200);

    right->SetSharedMaterial(Unlit(Rgba{0, 1, 0, 1}));
    Render();
    EXPECT_GT(AtWorld(*cam, {-1, 0, 0}).b, 200);
    const Pixel p = AtWorld(*cam, {1, 0, 0});
    EXPECT_GT(p.g, 200);
    EXPECT_LT(p.b, 30);

    left->SetEnabled(false);
    Render();
    const Pixel hidden = AtWorld(*cam, {-1, 0, 0});
    EXPECT_LT(hidden.r + hidden.g + hidden.b, 10);
}

TEST_F(SceneRendererTest, BaseMapOffsetMovesTheTexture) {
    Camera* cam = MakeCamera({0, 0, -2});
    auto m = Unlit(Rgba{1, 1, 1, 1});
    m->texture = "checker";  // 2 x 2 cells
    SceneObject* o = World().Create("Quad");
    o->SetEuler({-90, 0, 0});  // the plane faces the camera
    o->SetLocalScale(Vec3(2));
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = "plane";
    r->SetSharedMaterial(m);
    World().Step();
    Render();
    const int before = AtWorld(*cam, {0.25f, 0.25f, 0}).r;
    m->SetTextureOffset("_BaseMap", Vec2(0.5f, 0));  // half a period: every cell flips
    Render();
    const int after = AtWorld(*cam, {0.25f, 0.25f, 0}).r;
    m->SetTextureOffset("_Other", Vec2(0.5f, 0));  // other properties leave the picture alone
    Render();
    EXPECT_EQ(AtWorld(*cam, {0.25f, 0.25f, 0}).r, after);
    EXPECT_GT(std::abs(before - after), 30) << before << " vs " << after;
}

TEST_F(SceneRendererTest, BlendShapeChangesTheSilhouette) {
    Camera* cam = MakeCamera({0, 0, -6});
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->normals.assign(4, Vec3(0, 0, -1));
    mesh->uvs.assign(4, Vec2(0));
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->AddBlendShape({"stretch", {{0, 0, 0}, {1.0f, 0, 0}, {1.0f, 0, 0}, {0, 0, 0}}, {}});
    SceneObject* o = World().Create("Face");
    auto* r = o->AddComponent<SkinnedMeshRenderer>();
    r->SetSharedMesh(mesh);
    r->SetSharedMaterial(Unlit(Rgba{1, 1, 0, 1}));
    World().Step();
    Render();
    EXPECT_GT(AtWorld(*cam, {0, 0, 0}).r, 200);
    EXPECT_LT(AtWorld(*cam, {1.2f, 0, 0}).r, 10);

    r->SetBlendShapeWeight(0, 100);
    Render();
    EXPECT_GT(AtWorld(*cam, {1.2f, 0, 0}).r, 200);
    r->SetBlendShapeWeight(0, 40);  // the edge now at x = 0.9
    Render();
    EXPECT_LT(AtWorld(*cam, {1.2f, 0, 0}).r, 10);
    EXPECT_GT(AtWorld(*cam, {0.8f, 0, 0}).r, 200);
}

class CanvasRenderTest : public testsupport::OffscreenFixture {
protected:
    SceneObject* Overlay() {
        SceneObject* c = World().Create("Canvas");
        c->AddComponent<Canvas>();
        return c;
    }
    SceneObject* Element(SceneObject* parent, Vec2 size, Vec2 position = Vec2(0)) {
        SceneObject* o = World().Create("Element", parent);
        auto* r = o->AddComponent<AnchoredRect>();
        r->size = size;
        r->anchoredPosition = position;
        return o;
    }
    // Screen box (top-left pixels) of an element's canvas rectangle.
    void Box(SceneObject* o, int& x0, int& y0, int& x1, int& y1) {
        const UiRect r = o->GetComponent<AnchoredRect>()->CanvasRect();
        const float s = o->Root()->GetComponent<Canvas>()->ScaleFactor();
        x0 = static_cast<int>(r.min.x * s);
        x1 = static_cast<int>(r.max.x * s);
        y0 = H() - static_cast<int>(r.max.y * s);
        y1 = H() - static_cast<int>(r.min.y * s);
    }
};

TEST_F(CanvasRenderTest, TextIsDrawnInsideItsRectangle) {
    MakeCamera();
    SceneObject* label = Element(Overlay(), {600, 200}, {0, 300});
    auto* t = label->AddComponent<TextLabel>();
    t->text = "HELLO";
    t->fontSize = 120;
    t->color = Rgba{1, 1, 1, 1};
    World().Step();
    Render();
    int x0, y0, x1, y1;
    Box(label, x0, y0, x1, y1);
    int inside = 0, outside = 0;
    for (int y = 0; y < H(); ++y) {
        for (int x = 0; x < W(); ++x) {
            const bool lit = At(x, y).r > 128;
            const bool in = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
            (in ? inside : outside) += lit ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 60);
    EXPECT_EQ(outside, 0);

    t->SetText("");
    Render();
    EXPECT_EQ(At((x0 + x1) / 2, (y0 + y1) / 2).r, 0);
}

TEST_F(CanvasRenderTest, FillAmountCutsTheImageAndGroupsMultiplyAlpha) {
    MakeCamera();
    SceneObject* canvas = Overlay();
    SceneObject* outer = Element(canvas, {0, 0});
    auto* outerRect = outer->GetComponent<AnchoredRect>();
    outerRect->anchorMin = Vec2(0);
    outerRect->anchorMax = Vec2(1);
    SceneObject* bar = Element(outer, {0, 0});
    auto* barRect = bar->GetComponent<AnchoredRect>();
    barRect->anchorMin = Vec2(0);
    barRect->anchorMax = Vec2(1);
    auto* img = bar->AddComponent<Image>();
    img->color = Rgba{1, 0, 0, 1};
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0.25f;
    World().Step();
    Render();
    EXPECT_GT(At(W() / 10, H() / 2).r, 200);
    EXPECT_EQ(At(W() / 2, H() / 2).r, 0);
    img->fillAmount = 0.75f;
    Render();
    EXPECT_GT(At(W() / 2, H() / 2).r, 200);
    EXPECT_EQ(At(W() * 9 / 10, H() / 2).r, 0);

    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    bar->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Render();
    EXPECT_NEAR(At(W() / 10, H() / 2).r, 64, 6);
}

}  // namespace

namespace {

TEST_F(SceneRendererTest, DebugLinesAreDrawnForTheirFrameOnly) {
    MakeCamera();
    auto& lines = World().Rt().Service<DebugLines>();
    lines.enabled = true;
    lines.Add({-3, 0, 0}, {3, 0, 0}, Rgba{0, 1, 0, 1});
    // A one-pixel line may land on either row next to the centre.
    auto greenNearCentre = [&] {
        int g = 0;
        for (int y = H() / 2 - 2; y <= H() / 2 + 2; ++y)
            g = std::max(g, At(W() / 2, y).g);
        return g;
    };
    Render();
    EXPECT_GT(greenNearCentre(), 200);
    Render();
    EXPECT_EQ(greenNearCentre(), 0);
    EXPECT_TRUE(lines.Lines().empty());
}

}  // namespace
