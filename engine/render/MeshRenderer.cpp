/*
 * Turns mesh and material names into shared objects, lazily: the getters call Resolve, which
 * compares the public fields with the values last resolved and reloads only what changed. The
 * setters put an object in directly and mark the current name as resolved, so it stays until that
 * name changes.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ProceduralAssets.h"

namespace engine {

void MeshRenderer::OnCreate() {
    Resolve();
}

void MeshRenderer::Resolve() {
    if (!mesh_ || mesh != resolvedMesh_) {
        PrimitiveType type = PrimitiveType::Box;
        // Built-in names are tried first, so a generated mesh of the same name is not reached.
        if (Mesh::ParsePrimitive(mesh, type)) {
            mesh_ = Mesh::Primitive(type);
        } else if (auto made = ProceduralAssets::FindMesh(mesh)) {
            mesh_ = std::move(made);
        } else {
            Log::Error("MeshRenderer on '" + (Owner() ? Owner()->Name() : std::string("?")) +
                       "': unknown mesh '" + mesh + "', drawing a box");
            mesh_ = Mesh::Primitive(PrimitiveType::Box);
        }
        // Recorded for an unknown name as well, so the error is logged once and not on each call.
        resolvedMesh_ = mesh;
    }
    if (!material_ || material != resolvedMaterial_) {
        ownMaterial_ = material.empty();
        material_ = ownMaterial_ ? std::make_shared<Material>() : Material::Shared(material);
        // The colour is written only to an unnamed material of this renderer's own; a shared one
        // would change for its other users.
        if (ownMaterial_) material_->baseColor = color;
        resolvedMaterial_ = material;
        resolvedColor_ = color;
    }
    if (ownMaterial_ && !(color == resolvedColor_)) {
        material_->baseColor = color;
        resolvedColor_ = color;
    }
}

std::shared_ptr<const Mesh> MeshRenderer::GetMesh() {
    Resolve();
    return mesh_;
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> m) {
    // Passing null clears the mesh, and the next Resolve loads it by name again.
    mesh_ = std::move(m);
    resolvedMesh_ = mesh;
}

std::shared_ptr<Material> MeshRenderer::SharedMaterial() {
    Resolve();
    return material_;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    resolvedMaterial_ = material;
    // Stops Resolve from writing this renderer's colour into a material it was handed.
    ownMaterial_ = false;
}

}  // namespace engine
