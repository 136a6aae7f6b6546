#pragma once
// Puts one material on a set of renderers at start and again whenever the remote
// configuration arrives (the material variant of a configuration experiment).
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "framework/ScriptBase.h"

namespace game {

class CustomAB_MaterialChange : public OrvGameBase::ScriptBase {
public:
    std::vector<engine::Ref<engine::MeshRenderer>> meshRendererList;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinnedMeshRendererList;
    std::string mat;  // shared material name

    void OnEnabled() override;
    void OnStart() override;

    void Set(const engine::Arg& ignored);
};

}  // namespace game
