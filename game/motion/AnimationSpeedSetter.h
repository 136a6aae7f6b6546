#pragma once
// Keeps a clip player's speed at its base speed times the remote game-speed factor, at the
// start and after every remote configuration fetch.
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class ClipPlayer;
}

namespace game {

class AnimationSpeedSetter : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::ClipPlayer> anim;  // its own when not set
    float defaultSpeed = 1.0f;             // normalised speed when created

    // Bus handler for ConfigFetched; the argument is not used.
    void SetAnimatorSpeed(const engine::Arg& o);

    void OnCreate() override;
    void OnEnabled() override;
    void OnStart() override;
};

}  // namespace game
