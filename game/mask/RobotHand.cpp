/*
 * Moves a child object sideways after whichever mask took this object's piece. The pick-up event
 * stores the mask and fires the animation trigger; OnFrame then eases the arm towards the mask
 * while the shared RobotStateBehaviour flag is up, and back to its starting position otherwise.
 */
#include "game/mask/RobotHand.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/EventName.h"
#include "game/mask/Collectable.h"
#include "game/mask/RobotStateBehaviour.h"

namespace game {

using OrvGameBase::EventName;

void RobotHand::OnEnabled() {
    AddEvent(EventName::AddCollactableToStack, ORV_LISTENER(&RobotHand::AddCollectable));
}

void RobotHand::OnStart() {
    engine::SceneObject* arm = Owner()->FirstChild();
    if (!arm) {
        engine::Log::Error("RobotHand on '" + Owner()->Name() +
                           "': the object has no child to move (robotTransform)");
    } else {
        robotTransform = arm;
        defaultPosition = arm->Position();
        defaultOffset = arm->LocalPosition();
    }
    // A negative x scale marks a mirrored arm; zero counts as unmirrored.
    sign = Owner()->LocalScale().x >= 0.0f ? 1 : -1;
    if (auto* a = animator.Alive()) a->SetInteger("Type", static_cast<int>(type));
}

void RobotHand::AddCollectable(const engine::Arg& o) {
    if (GetTime().SinceSceneLoad() < kIgnoreAfterLoadSeconds) return;
    Collectable* c = o.AsComponent<Collectable>().Get();
    // The event is a broadcast, so every arm hears every pick-up and must drop those that are not
    // its own piece.
    if (!c || c != GetComponent<Collectable>()) return;
    if (c->collectableType != type || c->index == -1) return;
    if (auto* a = animator.Alive()) a->SetTrigger("Go");
    targetTransform = c->collidedWith;
}

void RobotHand::OnFrame() {
    engine::SceneObject* arm = robotTransform.Alive();
    if (!arm) return;
    engine::Vec3 target = defaultPosition;
    if (const auto* mask = targetTransform.Alive(); mask && RobotStateBehaviour::IsPlaying) {
        // Only x follows the mask. With the mask at x = 1 and an offset of 0.5, the goal is 1.5,
        // or 0.5 when mirrored.
        target.x = mask->Position().x + defaultOffset.x * static_cast<float>(sign);
    }
    // At 60 frames per second this closes a third of the gap per frame; the clamp stops overshoot
    // on frames longer than 0.05 s.
    const float t = std::clamp(20.0f * GetTime().frameTime, 0.0f, 1.0f);
    arm->SetPosition(arm->Position() + (target - arm->Position()) * t);
}

}  // namespace game
