/*
 * Checks how MeshRenderer turns its name and colour fields into meshes and materials, and how Mesh
 * guards its blend shapes and indices. Fields are written after the component exists and read back
 * through the getters, so the getters have to notice the change.
 */
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

TEST(MeshRenderer, FieldsWrittenAfterCreationTakeEffect) {
    testsupport::TestWorld world;
    auto* r = world.Create("o")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->GetMesh(), Mesh::Primitive(PrimitiveType::Box));
    r->mesh = "sphere";
    EXPECT_EQ(r->GetMesh(), Mesh::Primitive(PrimitiveType::Sphere));
    r->color = Rgba{0, 1, 0, 1};
    EXPECT_EQ(r->SharedMaterial()->baseColor, (Rgba{0, 1, 0, 1}));
    r->material = "MeshRendererTest.Shared";
    EXPECT_EQ(r->SharedMaterial(), Material::Shared("MeshRendererTest.Shared"));
    r->mesh = "teapot";
    EXPECT_EQ(r->GetMesh(), Mesh::Primitive(PrimitiveType::Box));
    EXPECT_TRUE(world.Log().Contains("unknown mesh 'teapot'"));
}

TEST(Mesh, BlendShapesMustMatchTheVerticesAndWeightsAreClamped) {
    auto mesh = Mesh::Build(PrimitiveType::Plane);
    EXPECT_NO_THROW(mesh->Validate());
    // One offset for a plane with more vertices is refused; the empty third list is accepted, as
    // the next shape shows.
    EXPECT_THROW(mesh->AddBlendShape({"short", {Vec3(0)}, {}}), std::invalid_argument);
    std::vector<Vec3> up(mesh->VertexCount(), Vec3(0, 1, 0));
    EXPECT_EQ(mesh->AddBlendShape({"up", up, {}}), 0);
    mesh->indices.push_back(99);
    EXPECT_THROW(mesh->Validate(), std::invalid_argument);
    // Drops the bad index again, because the renderer below uses this same mesh.
    mesh->indices.resize(mesh->indices.size() - 1);

    testsupport::TestWorld world;
    auto* r = world.Create("face")->AddComponent<SkinnedMeshRenderer>();
    r->SetSharedMesh(mesh);
    r->SetBlendShapeWeight(0, 150);
    EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), 100.0f);
    r->SetBlendShapeWeight(5, 50);  // no such shape: logged, nothing written
    EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(5), 0.0f);
    std::vector<Vec3> p, n;
    // Weights are percentages: 50 adds half of the (0, 1, 0) offset.
    mesh->Blend({50}, p, n);
    EXPECT_FLOAT_EQ(p[0].y, mesh->positions[0].y + 0.5f);
}

}  // namespace
