#pragma once
// Moves its object once along a path through the children of `waypointParent` (in child
// order), with the tween service's path tween, oriented along the path.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTypes.h"

namespace game {

class TweenWaypoint : public engine::Component {
public:
    static constexpr int kResolution = 10;
    static constexpr float kLookAhead = 0.01f;

    engine::Ref<engine::SceneObject> waypointParent;
    float duration = 1.0f;
    engine::PathType pathType = engine::PathType::CatmullRom;
    engine::PathMode pathMode = engine::PathMode::Full3D;
    engine::Ease ease = engine::Ease::Linear;
    float delay = 0.0f;
    engine::TweenHandle tween;

    void OnStart() override;
};

}  // namespace game
