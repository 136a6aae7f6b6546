/*
 * Handles a mask running into the blade, in one of two ways. An object with a Collectable is
 * marked and reported on the event bus for removal from the stack; one without is turned into a
 * falling body here, if `drop` is set. Both ways then meet in the same haptic pulse and level
 * loss.
 */
#include "game/course/Cutter.h"

#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Haptics.h"
#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "game/course/MaskLevelController.h"
#include "game/mask/Collectable.h"

namespace game {

void Cutter::OnTriggerEntered(engine::Collider& other) {
    engine::SceneObject* obj = other.Owner();
    if (!obj || !(obj->CompareTag("Collectable") || obj->CompareTag("Player"))) return;
    if (auto* c = obj->GetComponent<Collectable>()) {
        // Both flags are set before the event goes out, because listeners read them:
        // EventFeedback::FellAway picks its effect by `dropSet`.
        c->isCollected = false;
        c->dropSet = drop;
        OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::RemoveCollectableFromStack,
                                         engine::Arg(static_cast<engine::Component*>(c)));
    } else if (drop) {
        if (auto* rb = obj->GetComponent<engine::RigidBody>()) {
            // A kinematic or constrained body would not fall, so both holds are released along
            // with turning gravity on.
            rb->SetKinematic(false);
            rb->ClearConstraints();
            rb->SetUseGravity(true);
        }
        if (auto* col = obj->GetComponent<engine::Collider>()) col->SetEnabled(false);
        if (auto* level = obj->GetComponent<MaskLevelController>())
            level->LevelDown(std::numeric_limits<int>::max(), FailCause::Fall);
    }
    engine::Runtime& rt = engine::Runtime::Active();
    engine::Haptics::Play(rt.GetPlatform(), engine::HapticPattern::MediumImpact,
                          rt.GetTime().unscaledTime);
    // Every hit mask loses a level; a carrier thrown down above signals its fail once more.
    if (auto* level = obj->GetComponent<MaskLevelController>())
        level->LevelDown(1, FailCause::Blade);
}

}  // namespace game
