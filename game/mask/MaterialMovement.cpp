/*
 * Adds direction times frame time to a shared material's texture offset each frame; a missing name
 * is logged once per component.
 */
#include "game/mask/MaterialMovement.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace game {

void MaterialMovement::OnFrame() {
    if (material.empty() || propName.empty()) {
        if (!reported_) {
            reported_ = true;
            engine::Log::Error("MaterialMovement on '" + Owner()->Name() + "': " +
                               (material.empty() ? "material" : "propName") + " is not set");
        }
        return;
    }
    // Looks the material up only at first use or after the name has changed.
    if (!resolved_ || resolvedName_ != material) {
        resolved_ = engine::Material::Shared(material);
        resolvedName_ = material;
    }
    const engine::Vec2 offset = resolved_->GetTextureOffset(propName);
    // With direction (0.5, 0) and a 0.02 s frame, the offset grows by (0.01, 0).
    resolved_->SetTextureOffset(propName, offset + direction * GetTime().frameTime);
}

}  // namespace game
