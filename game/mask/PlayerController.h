#pragma once
// PlayerController: the runner. Runs forward on its own from the first touch, turns the
// finger's sideways drag into a smoothed sideways movement, keeps the runner inside its lane and
// publishes where it moved it every physics step. A drag of d world units moves the runner
// d × steeringSpeed × the physics step in all (blended over the following steps), at any
// frame rate.
#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenService.h"
#include "framework/ScriptBase.h"

namespace engine {
class Camera;
class RigidBody;
}  // namespace engine

namespace game {

class PlayerController : public OrvGameBase::ScriptBase {
public:
    // Shared by all runners; 0 holds the runner back while steering still works.
    static float ExtraForwardMultiplier;
    // Where the runner was moved to in the latest physics step.
    static engine::Vec3 CurrentPosition;

    engine::Ref<engine::RigidBody> rb;
    float moveSpeed = 0.0f;      // world units per second
    float steeringSpeed = 0.0f;  // gain from the drag to the sideways movement
    bool autoForwardRun = false;
    bool inputForwardRun = false;
    // The finger's sideways drag in world units since the latest physics step, which the next
    // step spends.
    float steering = 0.0f;
    engine::Vec3 steeringVector{0.0f};
    engine::Vec3 moveVector{0.0f};
    float steeringLerpFactorMultiplier = 2.0f;
    float movingLerpFactorMultiplier = 2.0f;
    float steeringPositionLimit = 2.0f;  // half-width of the lane
    bool locked = false;                 // a side push is in progress
    engine::Ref<engine::Camera> mainCam;
    float previousWorldPosX = 0.0f;
    bool forceToCenter = false;

    void InitialRun(const engine::Arg& o);
    void TouchBegin(const engine::Arg& o);
    void TouchHold(const engine::Arg& o);
    void TouchEnd(const engine::Arg& o);
    void Stop(const engine::Arg& o);
    engine::Vec3 GetCurrentWorldPosition() const;
    // Side push along the x of a Vec3 argument; anything else (or x = 0) is ignored.
    void LockForAWhile(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnDestroyed() override;

private:
    engine::TweenHandle pushTween_;
};

}  // namespace game
