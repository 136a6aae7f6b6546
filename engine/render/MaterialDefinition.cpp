/*
 * Copies the component's settings into the shared material of its name on creation; if several
 * definitions use one name, the one created last wins.
 */
#include "engine/render/MaterialDefinition.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"

namespace engine {

void MaterialDefinition::OnCreate() {
    if (name.empty()) {
        Log::Error("MaterialDefinition on '" + Owner()->Name() + "': field 'name' is empty");
        return;
    }
    auto m = Material::Shared(name);
    m->baseColor = baseColor;
    m->emissive = emissive;
    m->rim = rim;
    m->texture = texture;
    m->unlit = unlit;
    // The key must match the one Material::BaseMap looks up.
    m->SetTextureScale("_BaseMap", textureScale);
    m->SetTextureOffset("_BaseMap", textureOffset);
}

}  // namespace engine
