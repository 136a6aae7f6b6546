#pragma once
// Passes the remote game-speed factor to the animator's "GameSpeed" parameter, at the start
// and after every remote configuration fetch.
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class AnimationController;
}

namespace game {

class AnimatorSpeedSetter : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::AnimationController> animator;  // its own when not set

    // Bus handler for ConfigFetched; the argument is not used.
    void SetAnimatorSpeed(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
};

}  // namespace game
