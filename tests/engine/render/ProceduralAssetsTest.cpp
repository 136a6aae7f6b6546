/*
 * Registers generator functions under names and checks what FindMesh, FindTexture and a
 * MeshRenderer get for those names. Registration is static and does not belong to a TestWorld, so
 * the names carry a test prefix to stay apart from others. Together the tests cover building once,
 * remembering a failure and replacing an entry.
 */
#include "engine/render/ProceduralAssets.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

TEST(ProceduralAssets, MeshIsBuiltOnceAndSharedByRenderers) {
    int builds = 0;
    ProceduralAssets::RegisterMesh("ProceduralAssetsTest.wedge", [&] {
        ++builds;
        return Mesh::Build(PrimitiveType::Cone);
    });
    testsupport::TestWorld world;
    auto* a = world.Create("a")->AddComponent<MeshRenderer>();
    auto* b = world.Create("b")->AddComponent<MeshRenderer>();
    a->mesh = b->mesh = "ProceduralAssetsTest.wedge";
    ASSERT_NE(a->GetMesh(), nullptr);
    EXPECT_EQ(a->GetMesh(), b->GetMesh());
    // The fallback box would also be equal for both renderers, so the equality above is not
    // enough.
    EXPECT_NE(a->GetMesh(), Mesh::Primitive(PrimitiveType::Box));
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(world.Log().Contains("unknown mesh"));
}

TEST(ProceduralAssets, BrokenGeneratorsAreReportedOnceAndReadAsMissing) {
    testsupport::TestWorld world;
    int calls = 0;
    ProceduralAssets::RegisterMesh("ProceduralAssetsTest.throws", [&]() -> std::shared_ptr<Mesh> {
        ++calls;
        throw std::runtime_error("out of clay");
    });
    ProceduralAssets::RegisterMesh("ProceduralAssetsTest.bad", [] {
        auto m = Mesh::Build(PrimitiveType::Plane);
        m->indices.push_back(1000);  // points past the vertices
        return m;
    });
    ProceduralAssets::RegisterTexture("ProceduralAssetsTest.short", [] {
        // A 4 x 4 image needs 4 x 4 x 4 = 64 bytes of RGBA; ten do not fill it.
        return ProceduralAssets::Image{4, 4, std::vector<unsigned char>(10)};
    });
    EXPECT_EQ(ProceduralAssets::FindMesh("ProceduralAssetsTest.throws"), nullptr);
    EXPECT_EQ(ProceduralAssets::FindMesh("ProceduralAssetsTest.throws"), nullptr);
    // The second lookup returned null without running the generator again: the failure is
    // remembered.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(world.Log().Contains("out of clay"));
    EXPECT_EQ(ProceduralAssets::FindMesh("ProceduralAssetsTest.bad"), nullptr);
    EXPECT_EQ(ProceduralAssets::FindTexture("ProceduralAssetsTest.short"), nullptr);
    EXPECT_EQ(ProceduralAssets::FindMesh("ProceduralAssetsTest.nothing"), nullptr);

    // A renderer naming a broken mesh still draws something and says why.
    auto* r = world.Create("r")->AddComponent<MeshRenderer>();
    r->mesh = "ProceduralAssetsTest.bad";
    EXPECT_EQ(r->GetMesh(), Mesh::Primitive(PrimitiveType::Box));
    EXPECT_TRUE(world.Log().Contains("unknown mesh 'ProceduralAssetsTest.bad'"));
}

TEST(ProceduralAssets, TextureRegistrationReplacesTheEarlierOne) {
    auto solid = [](unsigned char v) {
        // The inner lambda holds v by value because it runs after solid has returned.
        return [v] { return ProceduralAssets::Image{1, 1, {v, v, v, 255}}; };
    };
    ProceduralAssets::RegisterTexture("ProceduralAssetsTest.tex", solid(10));
    ASSERT_NE(ProceduralAssets::FindTexture("ProceduralAssetsTest.tex"), nullptr);
    EXPECT_EQ(ProceduralAssets::FindTexture("ProceduralAssetsTest.tex")->rgba[0], 10);
    // The first texture has already been built and read here, so registering again must also drop
    // that kept result.
    ProceduralAssets::RegisterTexture("ProceduralAssetsTest.tex", solid(20));
    EXPECT_EQ(ProceduralAssets::FindTexture("ProceduralAssetsTest.tex")->rgba[0], 20);
    EXPECT_TRUE(ProceduralAssets::HasTexture("ProceduralAssetsTest.tex"));
    // Meshes and textures are looked up separately: a texture's name is not found among the
    // meshes.
    EXPECT_FALSE(ProceduralAssets::HasMesh("ProceduralAssetsTest.tex"));
}

}  // namespace
