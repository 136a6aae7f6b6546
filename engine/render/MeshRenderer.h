#pragma once
// Draws a mesh with a material at its object's pose. The mesh is a primitive named in the
// scene ("box", "sphere", ...) or one set from data; the material is a shared one by name, or
// the renderer's own coloured material when no name is given. Disabling hides it.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    std::string material;  // shared material name; empty: an own material of `color`
    Rgba color{};

    void OnCreate() override;

    std::shared_ptr<const Mesh> GetMesh();
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    std::shared_ptr<Material> SharedMaterial();
    // Swaps the material; a shared one is shared with every other user.
    void SetSharedMaterial(std::shared_ptr<Material> material);

protected:
    void Resolve();
    std::shared_ptr<const Mesh> mesh_;
    std::shared_ptr<Material> material_;
    // What the fields said when they were last resolved: a later write to `mesh`, `material`
    // or `color` takes effect on the next draw, a SetMesh/SetSharedMaterial stays until then.
    std::string resolvedMesh_;
    std::string resolvedMaterial_;
    Rgba resolvedColor_{};
    bool ownMaterial_ = false;
};

}  // namespace engine
