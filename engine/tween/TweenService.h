#pragma once
// The tween service: moves, turns, scales, fades and path-follows targets over time with an
// ease, a delay, loops and callbacks. Frame tweens advance after the timed tasks on scaled
// time, physics-step tweens inside every fixed step, unscaled tweens on real time (so they run
// at time scale 0). A tween holds a reference to its target: when the target is destroyed the
// tween is dropped silently; an inactive target keeps being tweened.
//
// Every operation returns a handle for the fluent set-up:
//   tweens.ScaleUniform(obj, 1.2f, 0.1f).SetEase(Ease::InSine).SetLoops(2, LoopType::Yoyo);
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class AlphaTarget;
class AnchoredPositionTarget;
class Object;
class RigidBody;
class SceneObject;
class Tween;

class TweenService : public RuntimeService {
public:
    explicit TweenService(Runtime& runtime);
    ~TweenService() override;

    // ---- position ----
    TweenHandle Move(SceneObject* target, const Vec3& to, float duration);
    TweenHandle MoveX(SceneObject* target, float to, float duration);
    TweenHandle MoveY(SceneObject* target, float to, float duration);
    TweenHandle MoveZ(SceneObject* target, float to, float duration);
    TweenHandle LocalMove(SceneObject* target, const Vec3& to, float duration);
    TweenHandle LocalMoveX(SceneObject* target, float to, float duration);
    // Through the body's kinematic moves (best updated in the physics step).
    TweenHandle BodyMove(RigidBody* target, const Vec3& to, float duration);

    // ---- rotation (Euler degrees) ----
    TweenHandle Rotate(SceneObject* target, const Vec3& toEuler, float duration,
                       RotateMode mode = RotateMode::Shortest);
    TweenHandle LocalRotate(SceneObject* target, const Vec3& toEuler, float duration,
                            RotateMode mode = RotateMode::Shortest);
    // Adds `byEuler` to the local Euler angles over the tween.
    TweenHandle RotateBy(SceneObject* target, const Vec3& byEuler, float duration);
    TweenHandle RotateToQuat(SceneObject* target, const Quat& to, float duration);
    TweenHandle BodyRotate(RigidBody* target, const Vec3& toEuler, float duration,
                           RotateMode mode = RotateMode::Shortest);
    // Turns the forward axis toward a world point.
    TweenHandle LookAt(SceneObject* target, const Vec3& point, float duration,
                       const Vec3& up = Vec3(0, 1, 0));

    // ---- scale ----
    TweenHandle Scale(SceneObject* target, const Vec3& to, float duration);
    TweenHandle ScaleUniform(SceneObject* target, float to, float duration);
    TweenHandle ScaleX(SceneObject* target, float to, float duration);

    // ---- canvas ----
    TweenHandle Fade(AlphaTarget* target, float to, float duration);
    TweenHandle AnchorPos(AnchoredPositionTarget* target, const Vec2& to, float duration);
    TweenHandle AnchorPosX(AnchoredPositionTarget* target, float to, float duration);

    // ---- paths ----
    // Through world `points`, starting from where the object is when the tween starts.
    TweenHandle Path(SceneObject* target, std::vector<Vec3> points, float duration,
                     PathType type = PathType::Straight, PathMode mode = PathMode::Full3D,
                     int resolution = 10);

    // ---- anything ----
    // A float read and written through functions; `owner` (may be null) ties its life to an
    // object and is the key for Kill(owner).
    TweenHandle Float(const Object* owner, std::function<float()> get,
                      std::function<void(float)> set, float to, float duration);

    // ---- stopping (never completes) ----
    // Kills every tween of a target; returns how many.
    int Kill(const Object* target);
    // Canvas targets that are not objects themselves are matched by their own address.
    int KillAlpha(const AlphaTarget* target);
    int KillAnchor(const AnchoredPositionTarget* target);
    // Stops every running tween without completing it; returns how many were stopped.
    int KillAll();
    // Tweens waiting or running.
    size_t ActiveCount() const;

    // Used by TweenHandle::SetUpdate.
    void MoveToUpdate(Tween* tween, TweenUpdate update);

private:
    using List = std::vector<std::shared_ptr<Tween>>;
    TweenHandle Add(std::shared_ptr<Tween> tween, const Object* life, const void* key,
                    float duration);
    void Run(List& list, float dt);
    List& ListFor(TweenUpdate update);
    int KillKey(const void* key);
    // Drops finished tweens now unless a pass is walking the lists (it drops them itself).
    void Compact();

    Runtime& runtime_;
    List frame_;
    List physics_;
    List unscaled_;
    int running_ = 0;
};

}  // namespace engine
