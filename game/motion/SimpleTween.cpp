/*
 * Each enabling snaps the object to its start pose, then launches separate tweens for position,
 * rotation and scale, as the track flags ask. OnEnabled does the setup: with a rigid body,
 * position and turn are tweened through the body on the physics step, otherwise on the object
 * itself, with the turn begun by a timed task. Only the position tween is kept, and its updates
 * drive CheckEvents. The holder for the markers is static, so instances share it.
 */
#include "game/motion/SimpleTween.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "framework/RunState.h"

namespace game {

engine::Ref<engine::SceneObject> SimpleTween::parentTransform;

namespace {
using OrvGameBase::RunState;
// Exists for the call made during static initialisation; parentTransform is defined above it so
// that it is constructed first.
[[maybe_unused]] const bool kRunState[] = {
    RunState::OwnsEmpty("SimpleTween::parentTransform", SimpleTween::parentTransform),
};
}  // namespace

engine::SceneObject* SimpleTween::Holder() {
    // The holder of an earlier scene is gone with it: make a new one.
    if (engine::SceneObject* holder = parentTransform.Alive()) return holder;
    engine::SceneObject* holder = GetRuntime().CreateObject(kHolderName);
    parentTransform = engine::Ref<engine::SceneObject>(holder);
    return holder;
}

// Delay is left to the callers, because RotateAfterDelay has already waited it out before its
// tween exists.
void SimpleTween::Shape(engine::TweenHandle& handle) const {
    handle.SetEase(ease).SetLoops(loopCount, loopType);
}

void SimpleTween::OnEnabled() {
    engine::SceneObject* self = Owner();
    engine::SceneObject* to = end.Alive();
    if (!to) return;
    engine::SceneObject* holder = Holder();
    engine::SceneObject* from = begin.Alive();
    if (!from) {
        // Without a begin marker the object starts where it is, and it must not be deactivated
        // like a marker.
        from = self;
    } else if (from != self) {
        from->SetActive(false);
        if (!disableUnparenting) from->SetParent(holder, true);
    }
    to->SetActive(false);
    if (!disableUnparenting) to->SetParent(holder, true);

    if (trackPosition) self->SetPosition(from->Position());
    if (trackRotation) self->SetRotation(from->Rotation());
    if (trackScale) self->SetLocalScale(from->LocalScale());

    engine::TweenService& tweens = GetRuntime().Tweens();
    // Start offset in seconds: duration 2 and startFrom 0.25 give 0.5.
    const float jump = duration * startFrom;
    const engine::Vec3 target = to->Position();
    // Drops the handle of an earlier enabling, so that with trackPosition off the events below are
    // not hooked to an old tween.
    positionTween_ = engine::TweenHandle();
    auto* body = useRigidBody ? GetComponent<engine::RigidBody>() : nullptr;
    if (body) {
        // A kinematic body ignores forces, which would otherwise pull against the tween.
        body->SetKinematic(true);
        if (trackPosition) {
            const engine::Vec3 p = body->Position();
            positionTween_ = tweens.BodyMove(
                body, moveYOnly ? engine::Vec3(p.x, target.y, p.z) : target, duration);
            positionTween_.SetDelay(delay).SetUpdate(engine::TweenUpdate::PhysicsStep);
            Shape(positionTween_);
        }
        if (trackRotation) {
            engine::TweenHandle turn =
                tweens.BodyRotate(body, to->Euler(), duration, engine::RotateMode::Shortest);
            turn.SetDelay(delay).SetUpdate(engine::TweenUpdate::PhysicsStep);
            Shape(turn);
            turn.Goto(jump);
        }
    } else {
        if (trackPosition) {
            positionTween_ = moveYOnly ? tweens.MoveY(self, target.y, duration)
                                       : tweens.Move(self, target, duration);
            positionTween_.SetDelay(delay);
            Shape(positionTween_);
            // The callback holds its own handle copy, since a later enabling replaces
            // positionTween_.
            engine::TweenHandle h = positionTween_;
            positionTween_.OnStart([h, jump]() mutable { h.Goto(jump); });
        }
        if (trackRotation) StartTask(RotateAfterDelay());
    }
    if (trackScale) {
        engine::TweenHandle grow = tweens.Scale(self, to->LocalScale(), duration);
        grow.SetDelay(delay);
        Shape(grow);
        grow.Goto(jump);
    }
    if (!tweenEvents.empty() && positionTween_.IsActive()) {
        // A weak reference, as the tween can outlive this component.
        engine::Ref<SimpleTween> me(this);
        positionTween_.OnUpdate([me] {
            if (SimpleTween* t = me.Alive()) t->CheckEvents();
        });
    }
    if (destroyAfterRun) GetRuntime().Destroy(this);
}

engine::TimedTask SimpleTween::RotateAfterDelay() {
    co_await engine::WaitSeconds(delay);
    // Looked up again because the marker may have been destroyed during the wait.
    engine::SceneObject* to = end.Alive();
    if (!to || !Owner()->ActiveInScene()) co_return;
    engine::TweenHandle turn =
        GetRuntime().Tweens().RotateToQuat(Owner(), to->Rotation(), duration);
    Shape(turn);
    turn.Goto(duration * startFrom);
}

void SimpleTween::CheckEvents() {
    const int loops = positionTween_.CompletedLoops();
    const bool odd = loops % 2 != 0;
    const float loopTime = positionTween_.LoopTime();
    for (TweenEvent& e : tweenEvents) {
        // The sign lets one test, q > p, serve both directions. With tweenPosition 0.3 and
        // fireIfBigger, an even loop fires at loopTime > 0.3; an odd loop mirrors the point and
        // flips the sign, so -loopTime > -0.7 means loopTime < 0.7.
        float s = e.fireIfBigger ? 1.0f : -1.0f;
        if (odd) s = -s;
        const float p = (odd ? 1.0f - e.tweenPosition : e.tweenPosition) * s;
        const float q = s * loopTime;
        if (e.singleFire) {
            if (e.isFired) {
                if (q < p) e.isFired = false;
            } else if (q > p) {
                e.isFired = true;
                e.tweenEvent.Invoke(*this);
            }
        } else if (q > p) {
            // Without singleFire the event repeats at every update while the time is past the
            // point.
            e.tweenEvent.Invoke(*this);
        }
    }
}

void SimpleTween::OnCollisionStarted(const engine::Collision& collision) {
    if (collisionEvents.empty()) return;
    const engine::SceneObject* other = collision.otherObject.Alive();
    if (!other || !(other->CompareTag("Player") || other->CompareTag("Opponent"))) return;
    for (const TweenObjectEvent& e : collisionEvents) {
        if (!e.IsEmpty()) e.Invoke(*this);
    }
}

}  // namespace game
