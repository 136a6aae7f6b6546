/*
 * Translates the level's bus events into animator parameters on the characters below the owner.
 * OnEnabled subscribes one handler per event, and each handler passes a lambda to ForShown, which
 * runs it on the child animators found at that moment, so a character switched in during the level
 * is reached by later events. The component stores no state of its own.
 */
#include "game/motion/CharacterRunAnimator.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"

namespace game {

template <class F>
void CharacterRunAnimator::ForShown(F f) {
    // Only the active characters: the others are hidden and keep their rest state.
    for (engine::AnimationController* a :
         Owner()->GetComponentsInChildren<engine::AnimationController>())
        f(*a);
}

void CharacterRunAnimator::OnEnabled() {
    AddEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&CharacterRunAnimator::RunBegin));
    AddEvent(OrvGameBase::EventName::LevelEnd, ORV_LISTENER(&CharacterRunAnimator::LevelEnded));
    AddEvent(OrvGameBase::EventName::LevelFail, ORV_LISTENER(&CharacterRunAnimator::LevelFailed));
}

// Unsubscribes itself at the end, so a second touch does nothing here until OnEnabled adds the
// listener again.
void CharacterRunAnimator::RunBegin(const engine::Arg&) {
    ForShown([](engine::AnimationController& a) { a.SetBool("Running", true); });
    // The run lasts to the level's end; later touches steer.
    RemoveEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&CharacterRunAnimator::RunBegin));
}

void CharacterRunAnimator::LevelEnded(const engine::Arg&) {
    ForShown([](engine::AnimationController& a) {
        a.SetBool("Running", false);
        a.SetTrigger("Cheer");
    });
}

void CharacterRunAnimator::LevelFailed(const engine::Arg&) {
    ForShown([](engine::AnimationController& a) { a.SetBool("Running", false); });
}

}  // namespace game
