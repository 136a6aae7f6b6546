/*
 * Looks up the shared material named by mat and passes it, with both renderer lists, to
 * ApplySharedMaterial; OnStart and the ConfigFetched event both go through Set.
 */
#include "game/mask/CustomAB_MaterialChange.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "framework/EventName.h"
#include "game/mask/MaterialSwap.h"

namespace game {

void CustomAB_MaterialChange::OnEnabled() {
    AddEvent(OrvGameBase::EventName::ConfigFetched, ORV_LISTENER(&CustomAB_MaterialChange::Set));
}

void CustomAB_MaterialChange::OnStart() {
    Set(engine::Arg());
}

void CustomAB_MaterialChange::Set(const engine::Arg&) {
    const std::string who = "CustomAB_MaterialChange on '" + Owner()->Name() + "': ";
    // Without a name nothing is applied, and the renderers keep the material they have.
    if (mat.empty()) {
        engine::Log::Error(who + "mat is not set");
        return;
    }
    const auto material = engine::Material::Shared(mat);
    ApplySharedMaterial(who, skinnedMeshRendererList, meshRendererList, material);
}

}  // namespace game
