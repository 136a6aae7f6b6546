#pragma once
// The level's start camera: the level opens on `beginCam`; the first touch switches it off for
// good, so the virtual-camera system goes over to the next live camera (the follow camera).
#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class SceneObject;
}

namespace game {

class VirtualCameraController : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> beginCam;

    void DisableBeginCam(const engine::Arg& o);

    void OnEnabled() override;
};

}  // namespace game
