#include "game/course/FinishLine.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "game/mask/PlayerController.h"

namespace game {

void FinishLine::OnTriggerEntered(engine::Collider&) {
    if (engine::SceneObject* cam = finishCam.Alive()) cam->SetActive(true);
    // The carrier tag is on the runner's mask and on course masks too; the runner is the one
    // PlayerController of the level.
    if (auto* runner = GetRuntime().FindComponent<PlayerController>()) runner->forceToCenter = true;
    // The line fires once.
    if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
}

}  // namespace game
