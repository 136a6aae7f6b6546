/*
 * Copies the factor into an animator parameter, leaving its use to the animation graph.
 */
#include "game/motion/AnimatorSpeedSetter.h"

#include "engine/anim/AnimationController.h"
#include "game/flow/OrvRemoteConfig.h"

namespace game {

void AnimatorSpeedSetter::OnEnabled() {
    AddEvent(OrvGameBase::EventName::ConfigFetched,
             ORV_LISTENER(&AnimatorSpeedSetter::SetAnimatorSpeed));
}

void AnimatorSpeedSetter::OnStart() {
    if (!animator.Alive())
        animator =
            engine::Ref<engine::AnimationController>(GetComponent<engine::AnimationController>());
    // The direct call applies the current factor without waiting for a fetch, and must follow the
    // lookup above, or an unset animator would be skipped.
    SetAnimatorSpeed(engine::Arg());
}

void AnimatorSpeedSetter::SetAnimatorSpeed(const engine::Arg&) {
    if (engine::AnimationController* a = animator.Alive())
        a->SetFloat("GameSpeed", OrvRemoteConfig::GlobalGameSpeed);
}

}  // namespace game
