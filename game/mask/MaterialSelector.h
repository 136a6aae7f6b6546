#pragma once
// Gives a mask one of several colour materials: at start, when a recolour trigger names its
// carrier, or when the recolour gate calls SetMaskColor directly.
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "framework/ScriptBase.h"

namespace game {

class MaterialSelector : public OrvGameBase::ScriptBase {
public:
    std::vector<engine::Ref<engine::MeshRenderer>> meshRendererList;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinnedMeshRendererList;
    std::vector<std::string> mat;  // shared material names, the colour choices by index
    int autoIndex = -1;            // carrier number, from the AutoIndex on the object
    int beginWith = -1;            // colour applied at start (-1: keep the scene's)
    bool maskColorSet = false;     // true once a valid colour has been applied
    bool randomBegin = false;      // draw the start colour at random

    void OnEnabled() override;
    void OnStart() override;

    // Applies colour `index` to every listed renderer; out-of-range indexes are ignored.
    void SetMaskColor(int index);
    // Bus form: an integer colour for the carrier the event trigger names.
    void ChangeMaskColor(const engine::Arg& o);
};

}  // namespace game
