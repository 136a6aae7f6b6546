/*
 * Gives an object a random starting point in its animation, through either a clip player or an
 * animator, and offers a delayed clap trigger.
 */
#include "game/motion/RandomAnimationStart.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Random.h"

namespace game {

void RandomAnimationStart::OnStart() {
    engine::Random& random = GetRandom();
    if (useAnimation) {
        if (auto* clip = GetComponent<engine::ClipPlayer>()) {
            clip->State().normalizedTime = random.Value();
            clip->Play();
        }
        return;
    }
    // Without a start state the bools and random floats are not applied either.
    if (beginAnims.empty()) return;
    auto* animator = GetComponent<engine::AnimationController>();
    if (!animator) return;
    // The upper bound must be excluded: with three names the pick has to be 0, 1 or 2 to index the
    // list.
    const int pick = random.Range(0, static_cast<int>(beginAnims.size()));
    animator->Play(beginAnims[pick], 0, random.Value());
    for (const std::string& name : setBools)
        animator->SetBool(name, true);
    for (const std::string& name : randomFloats)
        animator->SetFloat(name, random.Value());
}

void RandomAnimationStart::Clap() {
    StartTask(ClapLater(GetRandom().Range(0.0f, 1.0f)));
}

engine::TimedTask RandomAnimationStart::ClapLater(float seconds) {
    co_await engine::WaitSeconds(seconds);
    // Looked up after the wait, so an animator removed meanwhile is simply skipped.
    if (auto* animator = GetComponent<engine::AnimationController>()) animator->SetTrigger("Clap");
}

}  // namespace game
