#pragma once
// Second configuration-experiment hook that would hide an object; it has no effect in this build.
#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "framework/ScriptBase.h"

namespace game {

class CustomAB2_DeactivateObject : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> obj;
    void OnEnabled() override;

    // Called when the remote configuration arrives; this variant changes nothing yet.
    void Set(const engine::Arg& ignored);
};

}  // namespace game
