#include "engine/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/debug/DebugLines.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralAssets.h"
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

// After a preload the first drawn frame builds nothing: every shader, mesh and texture of the
// scene exists already. Without one, that frame makes them, and the next makes nothing more.
TEST_F(SceneRendererTest, APreloadedSceneDrawsItsFirstFrameWithoutBuilding) {
    for (const bool preload : {true, false}) {
        MakeCamera({0, 0, -2});
        auto textured = Unlit(Rgba{1, 1, 1, 1});
        textured->texture = "stripes";
        Box({0, 0, 0}, Vec3(1), textured);
        Box({1, 0, 0}, Vec3(1), Unlit(Rgba{1, 0, 0, 1}))->mesh = "sphere";
        World().Step();
        if (preload) renderer_->Preload();
        Render();
        if (preload) {
            EXPECT_EQ(renderer_->LastStats().loads, 0);
        } else {
            EXPECT_GT(renderer_->LastStats().loads, 0);
        }
        EXPECT_GT(renderer_->LastStats().drawCalls, 0);
        Render();
        EXPECT_EQ(renderer_->LastStats().loads, 0) << "preload " << preload;
        TearDown();
        SetUp();
    }
}

// A scene of every kind of draw: lit, textured, unlit and see-through meshes, the sky, a debug
// line and interface text over it all.
class WarmUpTest : public SceneRendererTest {
protected:
    void MakeScene() {
        MakeCamera({0, 0.5f, -3}, 5.0f);
        World().Create("Sun")->AddComponent<DirectionalLight>();
        World().Create("Environment")->AddComponent<Environment>()->sky = true;
        auto lit = std::make_shared<Material>();
        lit->texture = "checker";
        Box({-0.6f, 0, 0}, Vec3(0.5f), lit);
        Box({0.6f, 0, 0}, Vec3(0.5f), Unlit(Rgba{1, 0, 0, 1}))->mesh = "sphere";
        Box({0, -0.6f, 0}, Vec3(0.4f), Unlit(Rgba{0, 0, 1, 0.5f}));
        AddLabel();
        World().Step();
        World().Rt().Service<DebugLines>().enabled = true;
        World().Rt().Service<DebugLines>().Add({-1, 1, 0}, {1, 1, 0}, Rgba{1, 1, 0, 1});
    }
};

// The preload's warm-up frame goes through every draw state the first frame shown uses, so a
// driver that generates code per state has nothing left to generate then; it leaves the
// picture as it would be without it, debug lines included.
TEST_F(WarmUpTest, ThePreloadDrawsEveryStateOfTheFirstFrameAndLeavesThePicture) {
    MakeScene();
    renderer_->RecordDrawStates(true);
    renderer_->Preload();
    const std::set<SceneRenderer::DrawKey> warmed = renderer_->DrawStates();
    renderer_->RecordDrawStates(true);
    Render();
    const std::set<SceneRenderer::DrawKey> first = renderer_->DrawStates();
    renderer_->RecordDrawStates(false);
    EXPECT_EQ(renderer_->LastStats().loads, 0);
    // The scene's states: lit textured, unlit, see-through, the sky, the line, the text.
    EXPECT_GE(first.size(), 5u);
    for (const SceneRenderer::DrawKey& k : first)
        EXPECT_TRUE(warmed.count(k))
            << "program " << k.program << " texture " << k.texture << " blend " << k.blend
            << " depth " << k.depthTest << k.depthWrite << " mode " << k.mode;
    const std::vector<uint8_t> warmedPicture = pixels_;

    TearDown();
    SceneRenderer::SetWarmUp(false);
    SetUp();
    MakeScene();
    renderer_->RecordDrawStates(true);
    renderer_->Preload();
    EXPECT_TRUE(renderer_->DrawStates().empty());
    Render();
    SceneRenderer::SetWarmUp(true);
    EXPECT_EQ(pixels_.size(), warmedPicture.size());
    EXPECT_TRUE(pixels_ == warmedPicture) << "the warm-up changed the first frame's picture";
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

TEST_F(SceneRendererTest, BlendShapeMeshesInOneFrameEachKeepTheirOwnShape) {
    Camera* cam = MakeCamera({0, 0, -12});
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->normals.assign(4, Vec3(0, 0, -1));
    mesh->uvs.assign(4, Vec2(0));
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->AddBlendShape({"stretch", {{0, 0, 0}, {1.0f, 0, 0}, {1.0f, 0, 0}, {0, 0, 0}}, {}});
    // Three faces on a row, left to right, sharing the mesh: stretched, half, not at all.
    const float weights[] = {100.0f, 50.0f, 0.0f};
    std::vector<SkinnedMeshRenderer*> faces;
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = World().Create("Face");
        o->SetPosition({-3.0f + 2.5f * static_cast<float>(i), 0, 0});
        auto* r = o->AddComponent<SkinnedMeshRenderer>();
        r->SetSharedMesh(mesh);
        r->SetSharedMaterial(Unlit(Rgba{1, 1, 0, 1}));
        r->SetBlendShapeWeight(0, weights[i]);
        faces.push_back(r);
    }
    World().Step();
    Render();
    // Unstretched they span [-3.5, -2.5], [-1, 0] and [1.5, 2.5]; the stretch moves the right
    // edge by up to one unit.
    EXPECT_GT(AtWorld(*cam, {-1.7f, 0, 0}).r, 200) << "the stretched face reaches its new edge";
    EXPECT_LT(AtWorld(*cam, {-1.3f, 0, 0}).r, 10);
    EXPECT_GT(AtWorld(*cam, {0.3f, 0, 0}).r, 200) << "the half-stretched one halfway";
    EXPECT_LT(AtWorld(*cam, {0.7f, 0, 0}).r, 10);
    EXPECT_LT(AtWorld(*cam, {2.8f, 0, 0}).r, 10) << "the plain one keeps its size";
    EXPECT_GT(AtWorld(*cam, {2.2f, 0, 0}).r, 200);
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

// Two world-space panels in line with the camera: the nearer covers the farther, whichever
// was made first, and a panel behind a mesh is hidden by it.
TEST_F(SceneRendererTest, WorldSpaceCanvasesNearerCoverFartherOnes) {
    MakeCamera({0, 0, -5});
    auto panel = [&](const char* name, float z, Rgba colour) {
        SceneObject* o = World().Create(name);
        o->SetPosition({0, 0, z});
        o->SetLocalScale(Vec3(0.01f));
        auto* canvas = o->AddComponent<Canvas>();
        canvas->renderMode = CanvasMode::WorldSpace;
        o->AddComponent<AnchoredRect>()->size = Vec2(100, 100);
        o->AddComponent<Image>()->color = colour;
        return o;
    };
    panel("near", 0.0f, Rgba{1, 0, 0, 1});
    panel("far", 2.0f, Rgba{0, 1, 0, 1});
    World().Step();
    Render();
    const Pixel centre = At(W() / 2, H() / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40);

    SceneObject* wall = World().Create("wall");
    wall->SetPosition({0, 0, -1});
    wall->SetLocalScale({0.5f, 0.5f, 0.1f});
    wall->AddComponent<MeshRenderer>()->mesh = "box";
    World().Step();
    Render();
    const Pixel covered = At(W() / 2, H() / 2);  // the wall's grey, neither panel
    EXPECT_LT(covered.r, 200);
    EXPECT_NEAR(covered.r, covered.g, 20);
}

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

namespace {

// The camera of these tests sits at (0, 0, -5) looking along +z; at depth 5 the view is 1.62
// units either side of the centre (60 degrees high, 180 x 320 pixels).

TEST_F(SceneRendererTest, ObjectsOutOfViewAreSkippedButOnesReachingIntoItAreDrawn) {
    Camera* cam = MakeCamera();
    Box({0, 0, 0}, Vec3(1), Unlit(Rgba{0, 1, 0, 1}));
    Box({0, 0, -10}, Vec3(1), Unlit(Rgba{1, 0, 0, 1}));  // behind the camera
    Box({-50, 0, 0}, Vec3(1), Unlit(Rgba{1, 0, 0, 1}));  // far to the left
    // Its origin is outside the right edge, its left side inside.
    Box({1.8f, 0, 0}, Vec3(1), Unlit(Rgba{0, 0, 1, 1}));
    // A parent's scale stretches a box whose origin is far outside back into view.
    SceneObject* wide = World().Create("Wide");
    wide->SetPosition({0, 1.2f, 0});
    wide->SetLocalScale({10, 1, 1});
    SceneObject* child = World().Create("Stretched", wide);
    child->SetLocalPosition({0.55f, 0, 0});
    auto* stretched = child->AddComponent<MeshRenderer>();
    stretched->SetSharedMaterial(Unlit(Rgba{1, 1, 0, 1}));
    World().Step();
    Render();

    EXPECT_EQ(renderer_->LastStats().culled, 2);
    EXPECT_EQ(renderer_->LastStats().triangles, 3 * 12);
    const Pixel edge = At(W() - 3, H() / 2);
    EXPECT_GT(edge.b, 200);
    EXPECT_LT(edge.r + edge.g, 30);
    const Pixel yellow = AtWorld(*cam, {1.0f, 1.2f, -0.5f});
    EXPECT_GT(yellow.r, 200);
    EXPECT_GT(yellow.g, 200);
    EXPECT_GT(AtWorld(*cam, {0, 0, -0.5f}).g, 200);
}

TEST_F(SceneRendererTest, BlendShapeThatMovesAMeshIntoViewKeepsItDrawn) {
    Camera* cam = MakeCamera({0, 0, -6});
    auto mesh = std::make_shared<Mesh>();
    // Ten units left of the view; the shape moves every vertex ten units right.
    mesh->positions = {{-10.5f, -0.5f, 0}, {-9.5f, -0.5f, 0}, {-9.5f, 0.5f, 0}, {-10.5f, 0.5f, 0}};
    mesh->normals.assign(4, Vec3(0, 0, -1));
    mesh->uvs.assign(4, Vec2(0));
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->AddBlendShape({"slide", std::vector<Vec3>(4, Vec3(10, 0, 0)), {}});
    SceneObject* o = World().Create("Face");
    auto* r = o->AddComponent<SkinnedMeshRenderer>();
    r->SetSharedMesh(mesh);
    r->SetSharedMaterial(Unlit(Rgba{1, 1, 0, 1}));
    World().Step();
    Render();
    EXPECT_EQ(renderer_->LastStats().culled, 1);

    r->SetBlendShapeWeight(0, 100);
    Render();
    EXPECT_EQ(renderer_->LastStats().culled, 0);
    EXPECT_GT(AtWorld(*cam, {0, 0, 0}).r, 200);
}

TEST_F(SceneRendererTest, DetailFollowsTheProjectedSizeOfPrimitivesOnly) {
    Camera* cam = MakeCamera();
    const long full = static_cast<long>(Mesh::Primitive(PrimitiveType::Sphere)->TriangleCount());
    SceneObject* o = World().Create("Ball");
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = "sphere";
    r->SetSharedMaterial(Unlit(Rgba{1, 1, 1, 1}));
    World().Step();
    Render();
    EXPECT_EQ(renderer_->LastStats().triangles, full) << "near: full detail";

    o->SetPosition({0, 0, 60});  // about two pixels across
    Render();
    const long far = renderer_->LastStats().triangles;
    EXPECT_GT(far, 0);
    EXPECT_LT(far * 4, full) << "far: a coarse tessellation";
    EXPECT_GT(AtWorld(*cam, {0, 0, 60}).r, 200) << "and still drawn";

    o->SetLocalScale(Vec3(40));  // as far, but large on screen
    Render();
    EXPECT_EQ(renderer_->LastStats().triangles, full);

    // A mesh from data is drawn as it is, however small.
    o->SetLocalScale(Vec3(1));
    r->SetMesh(std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Sphere)));
    Render();
    EXPECT_EQ(renderer_->LastStats().triangles, full);
}

class LightingTest : public SceneRendererTest {
protected:
    void SetUp() override {
        SceneRendererTest::SetUp();
        if (IsSkipped()) return;
        env_ = World().Create("Environment")->AddComponent<Environment>();
        env_->ambient = Rgba{0.5f, 0.5f, 0.5f, 1};
        env_->fog = false;
    }
    Environment* env_ = nullptr;
};

TEST_F(LightingTest, HighlightsOnlyOnFacesTheLightReachesAndFollowTheViewer) {
    Camera* cam = MakeCamera();
    auto grey = std::make_shared<Material>();
    grey->baseColor = Rgba{0.8f, 0.8f, 0.8f, 1};
    // A wall seen at a grazing 20 degrees through the centre pixel, lit by a light just
    // grazing it from the far side: the half vector then nearly matches the normal.
    MeshRenderer* wall = Box({0, 0, 1}, {6, 6, 0.2f}, grey);
    wall->Owner()->SetEuler({0, 70, 0});
    const Vec3 n = wall->Owner()->Rotation() * Vec3(0, 0, -1);  // the face towards the camera
    const Vec3 v(0, 0, -1);                                     // towards the camera
    const Vec3 t = glm::normalize(glm::dot(n, v) * n - v);      // along the wall, away
    SceneObject* sun = World().Create("Sun");
    sun->AddComponent<DirectionalLight>();  // white-ish, red 1, intensity 1
    const float grazing = glm::radians(3.0f);
    auto shine = [&](float side) {
        const Vec3 toLight = std::cos(grazing) * t + side * std::sin(grazing) * n;
        sun->LookAt(sun->Position() - toLight);
        Render();
        return At(W() / 2, H() / 2).r;
    };
    World().Step();
    const int behind = shine(-1.0f);  // the light is just behind the wall's face
    const int front = shine(1.0f);
    EXPECT_NEAR(behind, 102, 4) << "ambient only: 0.8 x 0.5";
    EXPECT_GT(front, behind + 20) << "a highlight where the light reaches the face";

    // Seen straight on, the same light makes no highlight: 0.8 x (0.5 + sin 3 degrees).
    const Vec3 faceCentre = Vec3(0, 0, 1) + 0.1f * n;
    cam->Owner()->SetPosition(faceCentre + 5.0f * n);
    cam->Owner()->LookAt(faceCentre);
    Render();
    EXPECT_NEAR(At(W() / 2, H() / 2).r, 113, 4);
}

TEST_F(LightingTest, FogIsLinearInDistanceFromStartToEnd) {
    Camera* cam = MakeCamera();
    cam->background = Rgba{0, 0, 0, 1};
    env_->fogColor = Rgba{0, 0, 1, 1};
    env_->fogStart = 5;
    env_->fogEnd = 15;
    MeshRenderer* wall = Box({0, 0, 0}, {4, 4, 1}, Unlit(Rgba{1, 1, 1, 1}));
    struct Case {
        float distance;
        bool fog;
        int red;  // white toward blue: 255 (1 - fog factor)
    };
    const Case cases[] = {
        {4, true, 255}, {10, true, 128}, {12.5f, true, 64}, {20, true, 0}, {10, false, 255}};
    World().Step();
    for (const Case& c : cases) {
        env_->fog = c.fog;
        // The wall's near face at `distance` ahead of the camera.
        wall->Owner()->SetPosition({0, 0, -5 + c.distance + 0.5f});
        Render();
        const Pixel p = At(W() / 2, H() / 2);
        EXPECT_NEAR(p.r, c.red, 3) << "distance " << c.distance << (c.fog ? "" : " without fog");
        EXPECT_GT(p.b, 250) << "distance " << c.distance;
    }
}

}  // namespace

namespace {

// A one-texel black and white checker: far away, where many texels fall into each pixel, the
// track must read as an even grey (a mip level), not as a pattern of its own (sampling the
// full-size texture, nearest or bilinear, leaves a deviation of 40 to 128 here).
class TextureSamplingTest : public testsupport::OffscreenFixture {};

TEST_F(TextureSamplingTest, DistantFineCheckerReadsAsAnEvenGrey) {
    ProceduralAssets::RegisterTexture("TestFineChecker", [] {
        ProceduralAssets::Image img;
        img.width = img.height = 64;
        img.rgba.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                unsigned char* p = &img.rgba[static_cast<size_t>((y * 64 + x) * 4)];
                p[0] = p[1] = p[2] = ((x ^ y) & 1) ? 255 : 0;
                p[3] = 255;
            }
        return img;
    });
    MakeCamera({0, 1.5f, -2}, 8.0f);
    World().Create("Environment")->AddComponent<Environment>()->fog = false;
    SceneObject* track = World().Create("Track");
    track->SetPosition({0, 0, 100});
    track->SetLocalScale({6, 0.01f, 200});
    auto m = std::make_shared<Material>();
    m->baseColor = Rgba{1, 1, 1, 1};
    m->unlit = true;
    m->texture = "TestFineChecker";
    m->SetTextureScale("_BaseMap", {37, 3});
    track->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    World().Step();
    Render();
    // A band of rows near the horizon, where hundreds of stripes fall into each pixel.
    const Camera& cam = *World().Rt().FindComponents<Camera>().front();
    const int top = H() - 1 - static_cast<int>(cam.WorldToScreenPoint({0, 0, 120}).y);
    const int bottom = H() - 1 - static_cast<int>(cam.WorldToScreenPoint({0, 0, 15}).y);
    ASSERT_LT(top, bottom);
    const int left = static_cast<int>(cam.WorldToScreenPoint({-2.5f, 0, 120}).x) + 1;
    const int right = static_cast<int>(cam.WorldToScreenPoint({2.5f, 0, 120}).x) - 1;
    ASSERT_LT(left, right);
    double sum = 0, sumSq = 0;
    int n = 0;
    for (int y = top; y <= bottom; ++y) {
        // Columns that stay on the track up to its far end.
        for (int x = left; x <= right; ++x) {
            const double v = At(x, y).g;
            sum += v;
            sumSq += v * v;
            ++n;
        }
    }
    const double mean = sum / n;
    const double deviation = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
    EXPECT_NEAR(mean, 128, 30);
    EXPECT_LT(deviation, 12) << "rows " << top << "-" << bottom;
}

}  // namespace

namespace {

class RimLightTest : public testsupport::OffscreenFixture {};

TEST_F(RimLightTest, BrightensTheOutlineAndLeavesTheMiddle) {
    MakeCamera({0, 0, -4});
    SceneObject* sun = World().Create("Sun");
    sun->SetEuler({0, 0, 0});  // lights the sphere from behind the camera
    sun->AddComponent<DirectionalLight>();
    SceneObject* ball = World().Create("Ball");
    ball->SetLocalScale(Vec3(2.0f));
    auto m = std::make_shared<Material>();
    m->baseColor = Rgba{0.2f, 0.2f, 0.6f, 1};
    auto* r = ball->AddComponent<MeshRenderer>();
    r->mesh = "sphere";
    r->SetSharedMaterial(m);
    World().Step();
    const Camera& cam = *World().Rt().FindComponents<Camera>().front();
    // A point just inside the outline on the left, and the middle.
    const Vec3 e = cam.WorldToScreenPoint({-0.97f, 0, 0});
    const Vec3 c = cam.WorldToScreenPoint({0, 0, 0});
    const auto red = [&](const Vec3& s) {
        return At(static_cast<int>(s.x), H() - 1 - static_cast<int>(s.y)).r;
    };
    Render();
    const int edgeBefore = red(e), middleBefore = red(c);
    m->rim = Rgba{1.0f, 0.9f, 0.5f, 1.0f};
    Render();
    EXPECT_GT(red(e), edgeBefore + 60) << "the outline lights up";
    EXPECT_NEAR(red(c), middleBefore, 3) << "the middle faces the eye";
}

}  // namespace
