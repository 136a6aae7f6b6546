/*
 * Turns a colour index into a shared material and puts it on the listed renderers. The start
 * colour and ChangeMaskColor events both pass through SetMaskColor, which does the range check for
 * them.
 */
#include "game/mask/MaterialSelector.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "framework/EventName.h"
#include "game/course/OrvEventTrigger.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/MaterialSwap.h"

namespace game {

using OrvGameBase::EventName;

void MaterialSelector::OnEnabled() {
    AddEvent(EventName::ChangeMaskColor, ORV_LISTENER(&MaterialSelector::ChangeMaskColor));
}

void MaterialSelector::OnStart() {
    if (const AutoIndex* index = GetComponent<AutoIndex>()) autoIndex = index->selfIndex;
    // If mat is empty, SetMaskColor rejects whatever is drawn.
    if (randomBegin) beginWith = GetRandom().Range(0, static_cast<int>(mat.size()));
    SetMaskColor(beginWith);
}

void MaterialSelector::SetMaskColor(int index) {
    if (index < 0 || index >= static_cast<int>(mat.size())) return;
    const std::string who = "MaterialSelector on '" + Owner()->Name() + "': ";
    const std::string& name = mat[static_cast<size_t>(index)];
    if (name.empty()) {
        engine::Log::Error(who + "mat[" + std::to_string(index) + "] names no material");
        return;
    }
    const auto material = engine::Material::Shared(name);
    ApplySharedMaterial(who, skinnedMeshRendererList, meshRendererList, material);
    // Reached only with a valid index and a named material, and never cleared here.
    maskColorSet = true;
}

void MaterialSelector::ChangeMaskColor(const engine::Arg& o) {
    const auto index = o.As<int>();
    // An unnumbered selector (-1) must not answer the -1 a trigger writes for an unnumbered
    // object: that raise addresses nobody.
    if (!index || autoIndex < 0 || autoIndex != OrvEventTrigger::TriggerAutoIndex) return;
    SetMaskColor(*index);
}

}  // namespace game
