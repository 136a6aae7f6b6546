#pragma once
// MaskMovement: moves its object straight forward at constant speed from the first touch, for
// things that travel with the run without physics or steering.
#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class SceneObject;
}

namespace game {

class MaskMovement : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> self;
    float speed = 0.0f;  // world units per second
    bool active = false;

    void Begin(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
