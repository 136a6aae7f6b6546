#pragma once
// Makes an interface icon fly from a point of the game world to an element of the interface
// whenever one of the `playOn` events is raised (a pick-up flying into its counter). Each event
// starts its own flight with its own copy of `source`.
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/EventName.h"
#include "framework/ScriptBase.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace game {

class CollectableUIAnim : public OrvGameBase::ScriptBase {
public:
    // The icon template, kept inactive; copies are activated when their flight starts.
    engine::Ref<engine::SceneObject> source;
    // The element flown to: its place and local scale are where and how the flight ends.
    engine::Ref<engine::SceneObject> target;
    float beginScale = 1.0f;
    engine::Ref<engine::Camera> mainCamera;
    // The world point the next flight starts from; set by whoever raises a play event.
    static engine::Vec3 Position;
    std::vector<OrvGameBase::EventName> playOn;
    float delay = 0.2f;
    float duration = 0.5f;

    void PlayAnim(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
};

}  // namespace game
