#pragma once
// Flies a rigid body to a target along a ballistic arc by correcting its velocity at every
// physics step, so that it arrives when its remaining flight time runs out, while it still
// collides and bounces. The remaining time shrinks through an easing curve; a moving
// container's velocity can be carried along; a collision pauses the steering for a while; the
// object destroys itself after its lifetime.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/Easings.h"
#include "framework/EventName.h"
#include "framework/ScriptBase.h"
#include "game/motion/SceneAction.h"

namespace engine {
class RigidBody;
class SceneObject;
}  // namespace engine

namespace game {

class PhysicsBasedObjectFollow : public OrvGameBase::ScriptBase {
public:
    // Below this squared speed the body is taken as still and is not turned.
    static constexpr float kMinTurnSpeedSquared = 9.9999994e-11f;

    SceneAction onSet;
    SceneAction onFixedUpdate;
    SceneAction onComplete;
    bool autoInit = false;
    OrvGameBase::EventName initOn = OrvGameBase::EventName::Undefined;
    engine::Ref<engine::SceneObject> target;
    std::vector<engine::Ref<engine::SceneObject>> targetStack;  // a queue; its head is `target`
    engine::Ref<engine::RigidBody> rb;
    float timeRemaining = 1.0f;
    float defaultTimeRemaining = 1.0f;
    bool autoLifeTime = false;
    float lifeTime = 5.0f;
    float deadZone = 0.1f;
    float maxDistance = 3.4028235e38f;
    bool fixedTimeRemaining = false;
    float heightModifier = 1.0f;
    engine::Ref<engine::RigidBody> containerBody;
    OrvGameBase::Easing easing = OrvGameBase::Easing::Linear;
    bool lookAtTarget = false;
    bool isSimulated = false;
    bool stopOnCollision = true;
    float stopOnCollisionForATime = 1.0f;
    bool isCompleted = false;
    float forceModifier = 1.0f;

    // Bus handler too; the argument is not used.
    void AutoInit(const engine::Arg& o);
    void SetTargetAndBegin(std::vector<engine::Ref<engine::SceneObject>> targetStack,
                           float timeRemaining, float maxDistance, bool fixedTimeRemaining,
                           engine::RigidBody* containerBody);
    void TemporaryAddTimeRemaining(float add);
    void SetTimeRemaining(float time);
    void Complete();
    void Die();
    // The launch velocity that reaches `target` from `origin` in `t` seconds under gravity;
    // `t` is held at one physics step or more, since no flight can be shorter.
    engine::Vec3 CalculateTrajectoryVelocity(const engine::Vec3& origin, const engine::Vec3& target,
                                             float t) const;
    // The eased flight time aimed at this step.
    float EasedFlightTime() const;

    void OnStart() override;
    void OnEnabled() override;
    void OnPhysicsStep() override;
    void OnCollisionStarted(const engine::Collision& collision) override;

private:
    engine::TimedTask LiveFor(float seconds);
    engine::TimedTask PauseSteering(float seconds);
};

}  // namespace game
