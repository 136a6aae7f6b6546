#pragma once
// The line across the track where a mannequin finish begins: the first thing to cross it
// switches to the finish camera and steers the runner to the middle of the track.
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class MannequinList;

class FinishLine : public OrvGameBase::ScriptBase {
public:
    engine::Ref<MannequinList> mannequinList;  // the avenue behind the line (for the scene)
    engine::Ref<engine::SceneObject> finishCam;
    bool stackEnabled = false;  // scene flag, read by nothing

    void OnTriggerEntered(engine::Collider& other) override;
};

}  // namespace game
