/*
 * Scales a clip's speed by the remote factor, always starting from the speed captured at creation.
 */
#include "game/motion/AnimationSpeedSetter.h"

#include "engine/anim/ClipPlayer.h"
#include "game/flow/OrvRemoteConfig.h"

namespace game {

void AnimationSpeedSetter::OnCreate() {
    if (!anim.Alive()) anim = engine::Ref<engine::ClipPlayer>(GetComponent<engine::ClipPlayer>());
    // Captured once, before any scaling, so repeated fetches do not compound: a base of 0.5 with
    // factor 1.2 gives 0.6 each time, not 0.72.
    if (engine::ClipPlayer* clip = anim.Alive()) defaultSpeed = clip->State().NormalizedSpeed();
}

void AnimationSpeedSetter::OnEnabled() {
    AddEvent(OrvGameBase::EventName::ConfigFetched,
             ORV_LISTENER(&AnimationSpeedSetter::SetAnimatorSpeed));
}

void AnimationSpeedSetter::OnStart() {
    SetAnimatorSpeed(engine::Arg());
}

void AnimationSpeedSetter::SetAnimatorSpeed(const engine::Arg&) {
    if (engine::ClipPlayer* clip = anim.Alive())
        clip->State().SetNormalizedSpeed(defaultSpeed * OrvRemoteConfig::GlobalGameSpeed);
}

}  // namespace game
