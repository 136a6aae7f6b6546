#pragma once
// The shared part of the head look-at components: in the animator's inverse-kinematics pass the
// look weight fades in toward maxWeight while a live target is set and out when none is, and a
// change of target glides the look point from the old target to the new one over
// lookAtTargetChangeDuration. `Target` is what is looked at (a humanoid's animator, an object).
#include <algorithm>

#include "engine/anim/AnimationController.h"
#include "engine/anim/IKPassListener.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "framework/ScriptBase.h"
#include "game/motion/FadeStep.h"

namespace game {

template <class Target>
class HeadLookBase : public OrvGameBase::ScriptBase, public engine::IKPassListener {
public:
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<Target> lookAtTarget;
    bool isActive = false;
    engine::Ref<Target> lookAt;  // the first target, set in the scene
    float lookAtTargetChangeDuration = 1.0f;
    float lookAtWeight = 0.0f;
    engine::Vec3 lastLookAtTargetPos{0.0f};
    float lerp = 0.0f;
    float maxWeight = 1.0f;

    void SetMaxWeight(float weight) { maxWeight = weight; }
    void SetActive(bool active) { isActive = active; }

    void OnStart() override {
        if (lookAt.Alive()) {
            lookAtTarget = lookAt;
            lerp = 1.0f;
            isActive = true;
        }
    }

protected:
    void FindAnimator() {
        animator =
            engine::Ref<engine::AnimationController>(GetComponent<engine::AnimationController>());
    }
    // The share of a fade that this frame covers.
    float Step() const { return FadeStep(GetTime().frameTime, lookAtTargetChangeDuration); }
    // The look weight one step (`step`) toward maxWeight or toward 0, set on the animator.
    void FadeLookIn(engine::AnimationController& own, float step) {
        lookAtWeight = std::min(lookAtWeight + step, maxWeight);
        own.SetLookAtWeight(lookAtWeight);
    }
    void FadeLookOut(engine::AnimationController& own, float step) {
        lookAtWeight = std::max(lookAtWeight - step, 0.0f);
        own.SetLookAtWeight(lookAtWeight);
    }
    // The look point one frame further along its glide from the old target to `newTarget`.
    engine::Vec3 Glide(const engine::Vec3& newTarget) {
        lerp = std::min(lerp + Step(), 1.0f);
        return lastLookAtTargetPos + (newTarget - lastLookAtTargetPos) * std::max(lerp, 0.0f);
    }
};

}  // namespace game
