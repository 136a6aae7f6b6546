/*
 * Runs both renderer lists through one template, skinned first. All renderers receive the same
 * material object, so a later change to it shows on each of them.
 */
#include "game/mask/MaterialSwap.h"

#include "engine/core/Log.h"

namespace game {
namespace {

template <class R>
void Apply(const std::string& who, const char* list, const std::vector<engine::Ref<R>>& renderers,
           const std::shared_ptr<engine::Material>& material) {
    for (size_t i = 0; i < renderers.size(); ++i) {
        if (auto* r = renderers[i].Alive()) {
            r->SetSharedMaterial(material);
        } else {
            // Logs the entry's position and carries on, so one gap does not keep the remaining
            // renderers from being recoloured.
            engine::Log::Error(who + list + "[" + std::to_string(i) + "] is not set");
        }
    }
}

}  // namespace

void ApplySharedMaterial(const std::string& who,
                         const std::vector<engine::Ref<engine::SkinnedMeshRenderer>>& skinned,
                         const std::vector<engine::Ref<engine::MeshRenderer>>& meshes,
                         const std::shared_ptr<engine::Material>& material) {
    Apply(who, "skinnedMeshRendererList", skinned, material);
    Apply(who, "meshRendererList", meshes, material);
}

}  // namespace game
