#include "game/course/VirtualCameraTargetSetter.h"

#include "engine/core/SceneObject.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"

namespace game {

using OrvGameBase::EventName;

void VirtualCameraTargetSetter::OnEnabled() {
    AddEvent(EventName::LevelFail, ORV_LISTENER(&VirtualCameraTargetSetter::UnsetTarget));
}

void VirtualCameraTargetSetter::OnStart() {
    // A tag no object has leaves the target set in the scene.
    engine::SceneObject* target = targetTag.empty() ? nullptr : GetRuntime().FindWithTag(targetTag);
    // An empty targetTag skips the search and ends here too.
    if (!target) return;
    if (auto* cam = GetComponent<engine::VirtualCamera>()) cam->SetFollow(target);
}

void VirtualCameraTargetSetter::UnsetTarget(const engine::Arg&) {
    auto* cam = GetComponent<engine::VirtualCamera>();
    if (!cam) return;
    // A camera without a target stands where its own object is: put the object where the
    // camera frames the target now, so the view holds on the crash instead of flying back to
    // wherever the rig was placed.
    if (!cam->GetFollow()) return;
    const engine::Vec3 framing = cam->DesiredPosition();
    engine::Vec3 held = framing;
    if (holdScreenY >= 0.0f && holdScreenY <= 1.0f) {
        cam->screenY = holdScreenY;
        held = cam->DesiredPosition();
    }
    cam->ClearFollow();
    Owner()->SetPosition(framing);
    if (held != framing) {
        GetRuntime().Tweens().Move(Owner(), held, holdSeconds).SetEase(engine::Ease::OutSine);
    }
}

}  // namespace game
