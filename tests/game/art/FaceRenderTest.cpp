// The face meshes drawn by the renderer: every blend shape changes the picture, the outline
// shapes change the silhouette, and the lipstick offsets recolour only the lips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/art/FaceAtlas.h"
#include "game/art/FaceMeshBuilder.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;
using game::FaceAtlas;
using game::FaceMeshBuilder;

namespace {

class FaceRender : public testsupport::OffscreenFixture {
protected:
    void SetUp() override {
        OffscreenFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // here before anything is built on the fixture.
        if (IsSkipped()) return;
        camera_ = MakeCamera({0, 0, -2.6f});
        auto material = Material::Shared("FaceRenderTest.face");
        material->texture = FaceAtlas::kTextureName;
        material->SetTextureScale("_BaseMap", FaceAtlas::TextureScale());
        // The material is looked up by a shared name and the lipstick test changes its offset, so
        // each test sets the starting row explicitly.
        material->SetTextureOffset("_BaseMap", {0, 0});
        material->unlit = true;  // the atlas colours as they are, on a black background
        face_ = World().Create("face")->AddComponent<SkinnedMeshRenderer>();
        face_->mesh = FaceMeshBuilder::MeshName(FaceMeshBuilder::Stage::Nose);
        face_->material = "FaceRenderTest.face";
        // A fatal failure here keeps the test body from running, so the shape loop never uses
        // indices the mesh doesn't have.
        ASSERT_EQ(face_->BlendShapeCount(), FaceMeshBuilder::kShapeCount);
    }

    // Renders a new frame and copies it row by row, so pixel (x, y) is at y * W() + x. Two
    // pictures can therefore be compared index by index.
    std::vector<Pixel> Picture() {
        Render();
        std::vector<Pixel> p;
        for (int y = 0; y < H(); ++y)
            for (int x = 0; x < W(); ++x)
                p.push_back(At(x, y));
        return p;
    }
    // The background is black, so a pixel counts as face once its channels add up to more than 60:
    // (20, 20, 20) does not count, (21, 20, 20) does.
    static bool Covered(const Pixel& p) { return p.r + p.g + p.b > 60; }
    static bool Differ(const Pixel& a, const Pixel& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
    }

    Camera* camera_ = nullptr;
    SkinnedMeshRenderer* face_ = nullptr;
};

TEST_F(FaceRender, EveryShapeChangesThePictureAndOutlineShapesTheSilhouette) {
    const std::vector<Pixel> rest = Picture();
    int covered = 0;
    for (const Pixel& p : rest)
        covered += Covered(p);
    ASSERT_GT(covered, W() * H() / 20) << "the face is not in view";

    // Shapes whose change shows in the outline of the face: the open mouth drops the jaw, the
    // winces squeeze a side, the melt sags the chin.
    const std::vector<int> outline = {4, 10, 11, 21};
    for (int shape = 0; shape < FaceMeshBuilder::kShapeCount; ++shape) {
        SCOPED_TRACE("shape " + std::to_string(shape) + " " + FaceMeshBuilder::ShapeName(shape));
        face_->SetBlendShapeWeight(shape, 100);
        const std::vector<Pixel> shaped = Picture();
        // Back to zero before the next shape; otherwise the weights would pile up and a shape
        // without effect would pass on the changes left by earlier ones.
        face_->SetBlendShapeWeight(shape, 0);
        int changed = 0, silhouette = 0;
        for (size_t i = 0; i < rest.size(); ++i) {
            changed += Differ(rest[i], shaped[i]);
            // Counts pixels that enter or leave the face, so a shape that shrinks the outline
            // scores just like one that extends it.
            silhouette += Covered(rest[i]) != Covered(shaped[i]);
        }
        EXPECT_GT(changed, 25);
        if (std::find(outline.begin(), outline.end(), shape) != outline.end()) {
            EXPECT_GT(silhouette, 60);
        }
    }
}

TEST_F(FaceRender, LipstickOffsetRecoloursTheLipsAndNothingElse) {
    // The middle of the lower lip and a cheek, in pixels from the top left.
    auto pixelOf = [&](Vec3 world) {
        // The projected y is flipped because At counts rows from the top: with a height of 100, a
        // screen y of 30 becomes row 69.
        const Vec3 s = camera_->WorldToScreenPoint(world);
        return std::pair<int, int>(static_cast<int>(s.x), H() - 1 - static_cast<int>(s.y));
    };
    const auto lip = pixelOf({0, -0.335f, -0.25f});
    const auto cheek = pixelOf({0.3f, -0.1f, -0.2f});
    auto material = Material::Shared("FaceRenderTest.face");
    struct Case {
        const char* name;
        Vec2 offset;
        bool (*looks)(Pixel);
    };
    const Case cases[] = {
        {"red", {0, 0}, [](Pixel c) { return c.r > 170 && c.g < 70 && c.b < 70; }},
        {"blue", {0, -0.25f}, [](Pixel c) { return c.b > 170 && c.r < 90; }},
        {"pink", {0, -0.5f}, [](Pixel c) { return c.r > 200 && c.b > 130 && c.g < 170; }},
        {"brown", {0, -0.75f}, [](Pixel c) { return c.r > 60 && c.r < 150 && c.b < c.g; }},
    };
    Render();
    // Reference cheek colour, taken at the zero offset from SetUp before the loop changes it.
    const Pixel skin = At(cheek.first, cheek.second);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        material->SetTextureOffset("_BaseMap", c.offset);
        Render();
        const Pixel p = At(lip.first, lip.second);
        EXPECT_TRUE(c.looks(p)) << p.r << " " << p.g << " " << p.b;
        // Differ tolerates a summed channel difference of up to 60, so this catches a change of
        // atlas colour but not slight shading noise.
        EXPECT_FALSE(Differ(At(cheek.first, cheek.second), skin));
    }
}

}  // namespace
