#include "game/motion/HeadLookAtTransform.h"

#include <algorithm>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/motion/FadeStep.h"

namespace game {

void HeadLookAtTransform::OnCreate() {
    FindAnimator();
}

bool HeadLookAtTransform::TargetLive() const {
    engine::SceneObject* t = lookAtTarget.Alive();
    return t && t->ActiveInScene();
}

void HeadLookAtTransform::LookAt(const engine::Arg& arg) {
    // A scene object travels as any component of it.
    engine::Component* c = arg.AsComponent<engine::Component>().Alive();
    // Null means clear and goes on; a non-null argument without a live component is refused and
    // the present target stays.
    if (arg.GetKind() != engine::Arg::Kind::Null && !c) {
        engine::Log::Error("HeadLookAtTransform '" + Owner()->Name() + "': LookAt takes an object");
        return;
    }
    LookAtTo(c ? c->Owner() : nullptr);
}

void HeadLookAtTransform::LookAtTo(engine::SceneObject* target) {
    // The old target's position is taken before the reference is overwritten. It starts the glide,
    // and after a clear it is also the point the fade-out in OnIKPass keeps aiming at.
    if (TargetLive()) {
        lerp = 0.0f;
        lastLookAtTargetPos = lookAtTarget.Alive()->Position();
    } else {
        lerp = 1.0f;
    }
    lookAtTarget = engine::Ref<engine::SceneObject>(target);
    isActive = true;
}

engine::Vec3 HeadLookAtTransform::GetSmoothLookAtTarget(const engine::Vec3& newTarget) {
    return Glide(newTarget);
}

void HeadLookAtTransform::OnIKPass(int) {
    engine::AnimationController* own = animator.Alive();
    if (!own) return;
    const float step = Step();
    if (isActive && TargetLive()) {
        FadeLookIn(*own, step);
        own->SetLookAtPosition(GetSmoothLookAtTarget(lookAtTarget.Alive()->Position()));
        return;
    }
    // An object target lets go twice as fast as it is taken up.
    FadeLookOut(*own, 2.0f * std::min(step, 1.0f));
    own->SetLookAtPosition(lastLookAtTargetPos);
}

}  // namespace game
