#pragma once
// Points the virtual camera on the same object at the object tagged `targetTag` when the level
// starts, and lets go of it when the level fails (the camera stops where it is while the runner
// falls).
#include <string>

#include "engine/core/Arg.h"
#include "framework/ScriptBase.h"

namespace game {

class VirtualCameraTargetSetter : public OrvGameBase::ScriptBase {
public:
    std::string targetTag;

    void UnsetTarget(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
};

}  // namespace game
