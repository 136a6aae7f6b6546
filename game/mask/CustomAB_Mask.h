#pragma once
// Configuration-experiment hook for the mask variant; it has no effect in this build.
#include "engine/core/Arg.h"
#include "framework/ScriptBase.h"

namespace game {

class CustomAB_Mask : public OrvGameBase::ScriptBase {
public:
    void OnEnabled() override;

    // Called when the remote configuration arrives; this variant changes nothing yet.
    void Set(const engine::Arg& ignored);
};

}  // namespace game
