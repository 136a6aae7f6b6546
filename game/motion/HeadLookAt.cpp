/*
 * Steers a character's gaze toward another character's head. LookAt checks the argument, LookAtTo
 * records the point the gaze leaves from, and each inverse-kinematics pass then fades the look in
 * while the target is live, or out otherwise.
 */
#include "game/motion/HeadLookAt.h"

#include <algorithm>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/motion/FadeStep.h"

namespace game {

void HeadLookAt::OnEnabled() {
    FindAnimator();
}

// A target whose object is inactive in the scene counts as gone, so the look fades out.
bool HeadLookAt::TargetLive() const {
    engine::AnimationController* t = lookAtTarget.Alive();
    return t && t->Owner()->ActiveInScene();
}

engine::SceneObject* HeadLookAt::TargetHead() const {
    return TargetLive() ? lookAtTarget.Alive()->HeadBone() : nullptr;
}

void HeadLookAt::LookAt(const engine::Arg& arg) {
    engine::AnimationController* target = arg.AsComponent<engine::AnimationController>().Alive();
    // Null is a valid argument: it clears the target and so ends the look, while a wrong kind
    // leaves everything unchanged.
    if (arg.GetKind() != engine::Arg::Kind::Null && !target) {
        engine::Log::Error("HeadLookAt '" + Owner()->Name() +
                           "': LookAt takes an AnimationController");
        return;
    }
    LookAtTo(target);
}

void HeadLookAt::LookAtTo(engine::AnimationController* target) {
    SetEnabled(true);
    // lookAtTarget still names the old target here, so this must run before it is replaced below.
    // The glide starts at the old head, or at the object's position when there is no head bone.
    if (engine::SceneObject* head = TargetHead()) {
        lerp = 0.0f;
        lastLookAtTargetPos = head->Position();
    } else if (TargetLive()) {
        lerp = 0.0f;
        lastLookAtTargetPos = lookAtTarget.Alive()->Owner()->Position();
    } else {
        lerp = 1.0f;
    }
    lastSmoothLookTarget = lastLookAtTargetPos;
    lookAtTarget = engine::Ref<engine::AnimationController>(target);
    isActive = true;
}

engine::Vec3 HeadLookAt::GetSmoothLookAtTarget(const engine::Vec3& newTarget) {
    const engine::Vec3 result = Glide(newTarget);
    lastSmoothLookTarget = result;
    return result;
}

void HeadLookAt::OnIKPass(int) {
    engine::AnimationController* own = animator.Alive();
    if (!own) return;
    const float step = Step();
    if (isActive && TargetLive()) {
        FadeLookIn(*own, step);
        if (engine::SceneObject* head = TargetHead())
            own->SetLookAtPosition(GetSmoothLookAtTarget(head->Position()));
        return;
    }
    FadeLookOut(*own, step);
    if (TargetHead()) own->SetLookAtPosition(lastSmoothLookTarget);
}

}  // namespace game
