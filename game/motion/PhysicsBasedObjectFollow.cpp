#include "game/motion/PhysicsBasedObjectFollow.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Runtime.h"

namespace game {

namespace {
engine::Vec3 GravityOf(engine::Runtime& rt) {
    if (auto* world = rt.FindService<engine::PhysicsWorld>()) return world->Gravity();
    return rt.Service<engine::PhysicsWorld>().Gravity();
}
}  // namespace

// Starts at once only when no event is named; otherwise OnEnabled waits for initOn, so the two
// never both begin a flight.
void PhysicsBasedObjectFollow::OnStart() {
    if (autoInit && initOn == OrvGameBase::EventName::Undefined) AutoInit(engine::Arg());
}

void PhysicsBasedObjectFollow::OnEnabled() {
    if (autoInit && initOn != OrvGameBase::EventName::Undefined)
        AddEvent(initOn, ORV_LISTENER(&PhysicsBasedObjectFollow::AutoInit));
}

void PhysicsBasedObjectFollow::AutoInit(const engine::Arg&) {
    SetTargetAndBegin({target}, timeRemaining, maxDistance, fixedTimeRemaining,
                      containerBody.Alive());
}

void PhysicsBasedObjectFollow::SetTargetAndBegin(
    std::vector<engine::Ref<engine::SceneObject>> stack, float time, float maxDist, bool fixedTime,
    engine::RigidBody* container) {
    targetStack = std::move(stack);
    maxDistance = maxDist;
    fixedTimeRemaining = fixedTime;
    timeRemaining = time;
    defaultTimeRemaining = time;
    // An empty list leaves no target: the physics step then does nothing, but the life timer still
    // runs.
    target = targetStack.empty() ? engine::Ref<engine::SceneObject>() : targetStack.front();
    containerBody = engine::Ref<engine::RigidBody>(container);
    // With lifeTime 5, a flight of 1 s lives 5 s and one of 8 s lives 8 s, so the object is not
    // removed in mid-flight. autoLifeTime uses the flight time alone.
    const float life = autoLifeTime ? time : std::max(lifeTime, time);
    if (auto* body = GetComponent<engine::RigidBody>()) {
        rb = engine::Ref<engine::RigidBody>(body);
        // A kinematic body does not respond to velocity changes, so the steering needs this off.
        body->SetKinematic(false);
    } else {
        rb.Reset();
    }
    Owner()->SetActive(true);
    if (onSet.IsSet()) onSet.Invoke(Owner()->Name());
    isSimulated = true;
    StartTask(LiveFor(life));
}

engine::TimedTask PhysicsBasedObjectFollow::LiveFor(float seconds) {
    co_await engine::WaitSeconds(seconds);
    Die();
}

void PhysicsBasedObjectFollow::TemporaryAddTimeRemaining(float add) {
    timeRemaining += add;
}

// Sets both values, so the easing starts over from a full fraction; TemporaryAddTimeRemaining
// leaves the default alone and its surplus counts as extra time.
void PhysicsBasedObjectFollow::SetTimeRemaining(float time) {
    timeRemaining = time;
    defaultTimeRemaining = time;
}

void PhysicsBasedObjectFollow::Complete() {
    if (isCompleted) return;
    // Set before the call, so an onComplete action that leads back here does not fire it again.
    isCompleted = true;
    if (onComplete.IsSet()) onComplete.Invoke(Owner()->Name());
}

void PhysicsBasedObjectFollow::Die() {
    Complete();
    GetRuntime().Destroy(Owner());
}

// Solves each axis for time t, with only the vertical one allowing for gravity. With gravity -10,
// t = 1 and a target 4 across and 1 up, the result is 4 across and (1 + 5) / 1 = 6 up; after a
// second the body has risen 6 - 5 = 1. A heightModifier other than 1 changes the gravity share and
// so the arc.
engine::Vec3 PhysicsBasedObjectFollow::CalculateTrajectoryVelocity(const engine::Vec3& origin,
                                                                   const engine::Vec3& to,
                                                                   float t) const {
    // A flight shorter than one step cannot be flown; it would also divide by zero.
    t = std::max(t, GetTime().physicsStep > 0.0f ? GetTime().physicsStep : 0.02f);
    const engine::Vec3 g = GravityOf(GetRuntime());
    return engine::Vec3((to.x - origin.x) / t,
                        (to.y - origin.y + heightModifier * (-0.5f * g.y) * t * t) / t,
                        (to.z - origin.z) / t);
}

// With 2 s given and 2.5 s left, the fraction is held at 1 and the extra 0.5 s is added after
// easing. A given time of zero or less skips the curve, which would divide by it.
float PhysicsBasedObjectFollow::EasedFlightTime() const {
    if (defaultTimeRemaining <= 0.0f) return timeRemaining;
    // Time added on top of the given flight time runs down plainly; the curve only shapes
    // the given part, on the 0..1 range it is defined for.
    const float fraction = std::clamp(timeRemaining / defaultTimeRemaining, 0.0f, 1.0f);
    const float extra = std::max(timeRemaining - defaultTimeRemaining, 0.0f);
    return OrvGameBase::Easings::Ease(fraction, easing) * defaultTimeRemaining + extra;
}

void PhysicsBasedObjectFollow::OnPhysicsStep() {
    engine::SceneObject* to = target.Alive();
    engine::RigidBody* body = rb.Alive();
    if (!isSimulated || !to || !body) return;
    // Inside the dead zone steering ends and the body coasts on until the life timer removes it.
    // Later steps come here too, but Complete acts only once.
    if (timeRemaining <= deadZone) {
        Complete();
        return;
    }
    const engine::Vec3 position = body->Position();
    const engine::Vec3 goal = to->Position();
    // Out of range the step ends before the countdown, so flight time is kept until the target is
    // near enough.
    if (glm::length(goal - position) > maxDistance) return;
    const engine::Vec3 v = CalculateTrajectoryVelocity(position, goal, EasedFlightTime());
    engine::Vec3 dv = v - body->Velocity();
    // The arc is worked out as if the container stood still; adding its velocity makes the body
    // travel along with it.
    if (engine::RigidBody* container = containerBody.Alive()) dv += container->Velocity();
    // At 1 the body takes the wanted velocity in full; at 0.5 it closes half the gap per step.
    body->ApplyVelocityChange(dv * forceModifier);
    // Time added on top runs down first, then the value is pinned at the default, so the body
    // keeps aiming the same time ahead.
    if (fixedTimeRemaining && timeRemaining <= defaultTimeRemaining) {
        timeRemaining = defaultTimeRemaining;
    } else {
        timeRemaining -= GetTime().physicsStep;
    }
    if (lookAtTarget) {
        const engine::Vec3 velocity = body->Velocity();
        if (glm::dot(velocity, velocity) >= kMinTurnSpeedSquared &&
            glm::length(goal - position) > 0.0f) {
            Owner()->LookAt(goal);
            // Passes the turn made by LookAt on to the body, so that object and body agree.
            body->MoveKinematicRotation(Owner()->Rotation());
        }
    }
    if (onFixedUpdate.IsSet()) onFixedUpdate.Invoke(Owner()->Name());
}

void PhysicsBasedObjectFollow::OnCollisionStarted(const engine::Collision&) {
    if (!stopOnCollision) return;
    isSimulated = false;
    // With a pause of zero or less, steering stays off until SetTargetAndBegin is called again.
    // The countdown stands still meanwhile, as the physics step returns early.
    if (stopOnCollisionForATime > 0.0f) StartTask(PauseSteering(stopOnCollisionForATime));
}

engine::TimedTask PhysicsBasedObjectFollow::PauseSteering(float seconds) {
    co_await engine::WaitSeconds(seconds);
    isSimulated = true;
}

}  // namespace game
