#pragma once
// Gives a list of skinned renderers, then a list of mesh renderers, one shared material: the
// recolouring that mask colour selectors and remote-config material swaps share. An unset
// entry is logged (naming `who` and the list and entry) and skipped.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace game {

void ApplySharedMaterial(const std::string& who,
                         const std::vector<engine::Ref<engine::SkinnedMeshRenderer>>& skinned,
                         const std::vector<engine::Ref<engine::MeshRenderer>>& meshes,
                         const std::shared_ptr<engine::Material>& material);

}  // namespace game
