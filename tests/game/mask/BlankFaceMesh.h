#pragma once
// A stand-in for the mask's stage meshes in tests: a box carrying the 22 blend shapes the mask
// display writes, none of which moves anything.
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace testsupport {

inline std::shared_ptr<engine::Mesh> BlankFaceMesh() {
    auto mesh = engine::Mesh::Build(engine::PrimitiveType::Box);
    for (int i = 0; i < 22; ++i) {
        engine::Mesh::BlendShape shape;
        shape.name = "shape" + std::to_string(i);
        shape.deltaPositions.assign(mesh->VertexCount(), engine::Vec3(0.0f));
        mesh->AddBlendShape(std::move(shape));
    }
    return mesh;
}

}  // namespace testsupport
