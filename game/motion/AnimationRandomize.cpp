/*
 * Writes the phase before calling Play; an object without a clip player is left alone.
 */
#include "game/motion/AnimationRandomize.h"

#include "engine/anim/ClipPlayer.h"

namespace game {

void AnimationRandomize::OnStart() {
    auto* clip = GetComponent<engine::ClipPlayer>();
    if (!clip) return;
    clip->State().normalizedTime = beginTime;
    clip->Play();
}

}  // namespace game
