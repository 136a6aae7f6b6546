#pragma once
// A robot arm along the course that hands its piece to the passing mask: once the piece is
// taken it plays its "Go" animation and, while that plays, reaches sideways after the mask.
#include "engine/anim/AnimationController.h"
#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"
#include "game/mask/CollectableType.h"

namespace engine {
class SceneObject;
}

namespace game {

class RobotHand : public OrvGameBase::ScriptBase {
public:
    CollectableType type = CollectableType::Undefined;
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<engine::SceneObject> robotTransform;   // the arm: first child of this object
    engine::Vec3 defaultPosition{0.0f};                // the arm's world position at start
    engine::Ref<engine::SceneObject> targetTransform;  // the mask that took the piece
    engine::Vec3 defaultOffset{0.0f};                  // the arm's local position at start
    int sign = 1;                                      // -1 for a mirrored arm

    // Pick-ups in the first moments of a level are the course settling, not a hand-over.
    static constexpr double kIgnoreAfterLoadSeconds = 0.2;

    void AddCollectable(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
