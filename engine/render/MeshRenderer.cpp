#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void MeshRenderer::OnCreate() { Resolve(); }

void MeshRenderer::Resolve() {
    if (!mesh_) {
        PrimitiveType type = PrimitiveType::Box;
        if (!Mesh::ParsePrimitive(mesh, type)) {
            Log::Error("MeshRenderer on '" + (Owner() ? Owner()->Name() : std::string("?")) +
                       "': unknown mesh '" + mesh + "', drawing a box");
        }
        mesh_ = Mesh::Primitive(type);
    }
    if (!material_) {
        if (material.empty()) {
            material_ = std::make_shared<Material>();
            material_->baseColor = color;
        } else {
            material_ = Material::Shared(material);
        }
    }
}

std::shared_ptr<const Mesh> MeshRenderer::GetMesh() {
    Resolve();
    return mesh_;
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> m) { mesh_ = std::move(m); }

std::shared_ptr<Material> MeshRenderer::SharedMaterial() {
    Resolve();
    return material_;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

}  // namespace engine
