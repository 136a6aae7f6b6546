#pragma once
// A stall on the course that buys masks: a mask of the column that runs into it leaves the
// column, pays its value in coins and is carried along the stall's path to its display spot.
#include <vector>

#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class MaskSeller : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> beginPos;   // first point of the sold mask's path
    engine::Ref<engine::SceneObject> targetPos;  // where the sold mask ends up
    float moveDuration = 1.0f;                   // seconds of the second leg

    void OnTriggerEntered(engine::Collider& other) override;

private:
    // The collectable is removed only at the end of the frame; a second contact of the same
    // mask before that must not pay again.
    std::vector<engine::Ref<engine::Component>> sold_;
};

}  // namespace game
