/*
 * Waits for TouchBegin or TouchHold, whichever comes first, to switch the start camera off.
 */
#include "game/course/VirtualCameraController.h"

#include "engine/core/SceneObject.h"

namespace game {

using OrvGameBase::EventName;

void VirtualCameraController::OnEnabled() {
    AddEvent(EventName::TouchBegin, ORV_LISTENER(&VirtualCameraController::DisableBeginCam));
    AddEvent(EventName::TouchHold, ORV_LISTENER(&VirtualCameraController::DisableBeginCam));
}

void VirtualCameraController::DisableBeginCam(const engine::Arg&) {
    if (engine::SceneObject* cam = beginCam.Alive()) cam->SetActive(false);
    // Drops both registrations together, so a hold that follows the touch does not run this again.
    RemoveAllEvents();
}

}  // namespace game
