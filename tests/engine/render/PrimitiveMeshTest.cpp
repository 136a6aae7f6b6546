#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// Every triangle of a culled primitive must turn its front to the side its normals face, the
// way the box's front face (-z) does; a triangle wound the other way is culled from outside and
// shows its inside through the gap, as dark slivers along the solid's edges.
TEST(PrimitiveMesh, EveryTriangleFacesTheWayOfItsNormals) {
    const struct {
        const char* name;
        PrimitiveType type;
    } cases[] = {{"box", PrimitiveType::Box},           {"sphere", PrimitiveType::Sphere},
                 {"cylinder", PrimitiveType::Cylinder}, {"capsule", PrimitiveType::Capsule},
                 {"plane", PrimitiveType::Plane},       {"torus", PrimitiveType::Torus},
                 {"cone", PrimitiveType::Cone}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = Mesh::Build(c.type, 16);
        ASSERT_GT(mesh->TriangleCount(), 0u);
        int wrong = 0;
        for (size_t t = 0; t < mesh->TriangleCount(); ++t) {
            const uint32_t i0 = mesh->indices[t * 3], i1 = mesh->indices[t * 3 + 1],
                           i2 = mesh->indices[t * 3 + 2];
            const Vec3 face = glm::cross(mesh->positions[i1] - mesh->positions[i0],
                                         mesh->positions[i2] - mesh->positions[i0]);
            if (glm::length(face) < 1e-7f) continue;  // a pole's collapsed triangle
            const Vec3 normal = mesh->normals[i0] + mesh->normals[i1] + mesh->normals[i2];
            if (glm::dot(face, normal) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "of " << mesh->TriangleCount() << " triangles";
    }
}

}  // namespace
