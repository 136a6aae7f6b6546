#include "game/mask/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "framework/RunState.h"
#include "framework/TimeControl.h"
#include "game/flow/OrvRemoteConfig.h"

namespace game {

float PlayerController::ExtraForwardMultiplier = 1.0f;
engine::Vec3 PlayerController::CurrentPosition{0.0f};

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("PlayerController::ExtraForwardMultiplier",
                   PlayerController::ExtraForwardMultiplier, 1.0f, RunState::Lifetime::Scene),
    RunState::Owns("PlayerController::CurrentPosition", PlayerController::CurrentPosition,
                   engine::Vec3(0.0f)),
};
}  // namespace

namespace {

constexpr engine::Vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr engine::Vec3 kRight{1.0f, 0.0f, 0.0f};
// Farthest a side push moves the runner, and the push's duration at unit strength.
constexpr float kMaxPush = 0.75f;
constexpr float kPushSecondsPerUnit = 0.075f;
constexpr float kCenteringRate = 12.0f;

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

engine::Vec3 Lerp(const engine::Vec3& a, const engine::Vec3& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void PlayerController::OnEnabled() {
    // The first-run handlers come first, so the very first touch starts the run before the
    // steering handlers see it.
    AddEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&PlayerController::InitialRun));
    AddEvent(OrvGameBase::EventName::TouchHold, ORV_LISTENER(&PlayerController::InitialRun));
    AddEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&PlayerController::TouchBegin));
    AddEvent(OrvGameBase::EventName::TouchHold, ORV_LISTENER(&PlayerController::TouchHold));
    AddEvent(OrvGameBase::EventName::TouchEnd, ORV_LISTENER(&PlayerController::TouchEnd));
    AddEvent(OrvGameBase::EventName::PlayerWin, ORV_LISTENER(&PlayerController::Stop));
    AddEvent(OrvGameBase::EventName::LevelFail, ORV_LISTENER(&PlayerController::Stop));
}

void PlayerController::OnStart() {
    rb = GetComponent<engine::RigidBody>();
    mainCam = engine::Camera::Main(GetRuntime());
    if (!rb) {
        engine::Log::Error("PlayerController on '" + Owner()->Name() +
                           "': field rb: no RigidBody on the object; the runner will not move");
    }
    if (!mainCam) {
        engine::Log::Error("PlayerController on '" + Owner()->Name() +
                           "': field mainCam: the scene has no main camera; steering is off");
    }
}

void PlayerController::InitialRun(const engine::Arg&) {
    RemoveEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&PlayerController::InitialRun));
    RemoveEvent(OrvGameBase::EventName::TouchHold, ORV_LISTENER(&PlayerController::InitialRun));
    autoForwardRun = true;
}

void PlayerController::TouchBegin(const engine::Arg&) {
    previousWorldPosX = GetCurrentWorldPosition().x;
}

void PlayerController::TouchHold(const engine::Arg&) {
    // Frames and physics steps do not come in step: a frame may have no step (60 frames a
    // second over 50 steps) or two (30 frames). The drag adds up until a step spends it, so
    // every bit of finger movement steers once, whatever the display's rate.
    const float x = GetCurrentWorldPosition().x;
    steering += x - previousWorldPosX;
    previousWorldPosX = x;
    inputForwardRun = true;
}

void PlayerController::TouchEnd(const engine::Arg&) {
    // Drag not yet spent by a step is kept: the next step still applies it.
    inputForwardRun = false;
}

void PlayerController::Stop(const engine::Arg&) {
    RemoveAllEvents();
    SetEnabled(false);
}

engine::Vec3 PlayerController::GetCurrentWorldPosition() const {
    // Without a camera the finger maps to a fixed point, which reads as no drag at all.
    if (!mainCam) return engine::Vec3(0.0f);
    const engine::Vec2 screen = GetRuntime().Input().PrimaryPosition();
    return mainCam->ScreenToWorldPoint(engine::Vec3(screen.x, screen.y, 100.0f));
}

void PlayerController::LockForAWhile(const engine::Arg& o) {
    if (locked) return;
    // The push's strength sets its duration (0.075 / |x|): without a usable strength the tween
    // would never end and the runner would stay locked for good, so such a call pushes nothing.
    const std::optional<engine::Vec3> direction = o.As<engine::Vec3>();
    if (!direction || direction->x == 0.0f || !std::isfinite(direction->x)) return;
    if (!rb) return;
    locked = true;
    const float a = direction->x;
    if (!OrvGameBase::TimeControl::IsWorking()) {
        OrvGameBase::TimeControl::SmoothChangeThenNormalize(
            0.5f, 1.0f, OrvGameBase::TimeControl::ControlType::Immediate, true);
    }
    const float s = a > 0.0f ? 1.0f : -1.0f;
    const float x = rb->Position().x;
    const float to = x + s * std::min(std::fabs(s * steeringPositionLimit - x), kMaxPush);
    // The tween moves the node in the frame update; the next runner step starts from the
    // node's pose (RigidBody::Position reads it when no kinematic target is pending), so the
    // body follows the tween exactly and ends where it ends. (A physics-step tween would write
    // the node after this step's kinematic target was set, and the target would win.)
    engine::Ref<PlayerController> self(this);
    pushTween_ = GetRuntime()
                     .Tweens()
                     .MoveX(Owner(), to, kPushSecondsPerUnit / std::fabs(a))
                     .SetEase(engine::Ease::OutSine)
                     .OnComplete([self] {
                         if (PlayerController* p = self.Get()) p->locked = false;
                     });
}

void PlayerController::OnPhysicsStep() {
    if (!rb) return;
    const float dt = GetTime().physicsStep;
    const engine::Vec3 p = rb->Position();

    engine::Vec3 target(0.0f);
    if (autoForwardRun || inputForwardRun) {
        target =
            kForward * moveSpeed * dt * OrvRemoteConfig::GlobalGameSpeed * ExtraForwardMultiplier;
    }
    moveVector = Lerp(moveVector, target, Clamp01(dt * movingLerpFactorMultiplier));
    steeringVector = Lerp(steeringVector, kRight * steering * steeringSpeed * dt,
                          Clamp01(dt * steeringLerpFactorMultiplier));
    steering = 0.0f;  // spent: the next step steers with the drag that comes after this one
    if (locked) steeringVector = engine::Vec3(0.0f);

    float x;
    if (forceToCenter) {
        x = p.x + (0.0f - p.x) * Clamp01(kCenteringRate * dt);
    } else {
        x = std::clamp(p.x + moveVector.x + steeringVector.x, -steeringPositionLimit,
                       steeringPositionLimit);
    }
    const engine::Vec3 next(x, p.y + moveVector.y + steeringVector.y,
                            p.z + moveVector.z + steeringVector.z);
    rb->MoveKinematicPosition(next);
    CurrentPosition = next;
}

void PlayerController::OnDestroyed() {
    pushTween_.Kill();
    ScriptBase::OnDestroyed();
}

}  // namespace game
