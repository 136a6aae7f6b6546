#include "game/course/VirtualCameraTargetSetter.h"

#include "engine/core/SceneObject.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Runtime.h"

namespace game {

using OrvGameBase::EventName;

void VirtualCameraTargetSetter::OnEnabled() {
    AddEvent(EventName::LevelFail, ORV_LISTENER(&VirtualCameraTargetSetter::UnsetTarget));
}

void VirtualCameraTargetSetter::OnStart() {
    // A tag no object has leaves the target set in the scene.
    engine::SceneObject* target = targetTag.empty() ? nullptr : GetRuntime().FindWithTag(targetTag);
    if (!target) return;
    if (auto* cam = GetComponent<engine::VirtualCamera>()) cam->SetFollow(target);
}

void VirtualCameraTargetSetter::UnsetTarget(const engine::Arg&) {
    if (auto* cam = GetComponent<engine::VirtualCamera>()) cam->ClearFollow();
}

}  // namespace game
