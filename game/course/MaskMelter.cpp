#include "game/course/MaskMelter.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/mask/Collectable.h"
#include "game/mask/MaskAnimator.h"

namespace game {

void MaskMelter::OnTriggerStaying(engine::Collider& other) {
    engine::SceneObject* object = other.Owner();
    if (!object) return;
    const float dt = GetTime().frameTime;
    const auto* collectable = object->GetComponent<Collectable>();
    if (collectable && collectable->collectableType == CollectableType::Mask) {
        // A mask on the course or in the column melts at its own pace, whatever the game speed,
        // and also while its display is switched off.
        for (MaskAnimator* display : object->GetComponents<MaskAnimator>()) {
            display->Melt(dt * kMeltPerSecond, kHoldSteps);
        }
    } else if (object->CompareTag("Player")) {
        for (MaskAnimator* display : object->GetComponents<MaskAnimator>()) {
            if (display->Enabled()) {
                display->Melt(dt * OrvRemoteConfig::GlobalGameSpeed * kMeltPerSecond, kHoldSteps);
            }
        }
    }
}

}  // namespace game
