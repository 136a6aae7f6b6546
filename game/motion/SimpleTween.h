#pragma once
// SimpleTween: a designer tween. Each time it is enabled it moves, turns and scales its own
// object from a `begin` marker to an `end` marker with duration, delay, ease, loops and a start
// offset (a fraction of the duration the tweens jump to when they begin), optionally through
// the object's rigid body, fires events at points of the position tween, and fires its
// collision events when an object tagged "Player" or "Opponent" hits it. The markers are
// deactivated and moved under the shared holder "SimpleTweenObjects", so they stay put while
// the object moves. Without an `end` marker it does nothing. Each enabling starts a new set of
// tweens; earlier ones are not killed.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTypes.h"
#include "framework/ScriptBase.h"
#include "game/motion/TweenEvent.h"

namespace game {

class SimpleTween : public OrvGameBase::ScriptBase {
public:
    static constexpr const char* kHolderName = "SimpleTweenObjects";

    engine::Ref<engine::SceneObject> begin;
    engine::Ref<engine::SceneObject> end;
    bool trackPosition = true;
    bool trackRotation = true;
    bool trackScale = true;
    float duration = 1.0f;
    float startFrom = 0.0f;
    float delay = 0.0f;
    engine::LoopType loopType = engine::LoopType::Restart;
    int loopCount = 1;
    engine::Ease ease = engine::Ease::Unset;
    std::vector<TweenEvent> tweenEvents;
    std::vector<TweenObjectEvent> collisionEvents;
    static engine::Ref<engine::SceneObject> parentTransform;
    bool useRigidBody = false;
    bool moveYOnly = false;
    bool destroyAfterRun = false;
    bool disableUnparenting = false;

    void OnEnabled() override;
    void OnCollisionStarted(const engine::Collision& collision) override;

    // The position tween of the last enabling (inactive when there is none).
    const engine::TweenHandle& PositionTween() const { return positionTween_; }

private:
    engine::SceneObject* Holder();
    engine::TimedTask RotateAfterDelay();
    void CheckEvents();
    void Shape(engine::TweenHandle& handle) const;

    engine::TweenHandle positionTween_;
};

}  // namespace game
