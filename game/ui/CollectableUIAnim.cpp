/*
 * Answers an event by copying the icon template, placing the copy where the world point Position
 * appears on screen and tweening it to the target element. Position is shared by all instances and
 * read when the event arrives, so it must be set before the event is raised.
 */
#include "game/ui/CollectableUIAnim.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/AnchoredRect.h"
#include "framework/RunState.h"
#include "game/course/UiFlight.h"

namespace game {

engine::Vec3 CollectableUIAnim::Position = engine::Vec3(0.0f);

namespace {
using OrvGameBase::RunState;
// The array is there for its initialiser: building it makes the Owns call during static
// initialisation.
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("CollectableUIAnim::Position", CollectableUIAnim::Position, engine::Vec3(0.0f)),
};
}  // namespace

void CollectableUIAnim::OnEnabled() {
    for (OrvGameBase::EventName name : playOn)
        if (name != OrvGameBase::EventName::Undefined)
            AddEvent(name, ORV_LISTENER(&CollectableUIAnim::PlayAnim));
}

void CollectableUIAnim::OnStart() {
    mainCamera = engine::Ref<engine::Camera>(engine::Camera::Main(GetRuntime()));
}

void CollectableUIAnim::PlayAnim(const engine::Arg&) {
    engine::SceneObject* icon = source.Alive();
    engine::SceneObject* to = target.Alive();
    if (!icon || !to) return;
    // An event can come before OnStart, or after the camera it found is gone.
    if (!mainCamera) mainCamera = engine::Ref<engine::Camera>(engine::Camera::Main(GetRuntime()));
    engine::Vec2 v(0.5f);
    if (engine::Camera* cam = mainCamera.Alive()) {
        // A point out of view starts at the nearest edge: x = 1.3 becomes 1. Without a camera the
        // flight starts from the centre.
        const engine::Vec3 p = cam->WorldToViewportPoint(Position);
        v = engine::Vec2(std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f));
    }
    engine::Runtime& rt = GetRuntime();
    engine::SceneObject* copy = rt.Instantiate(*icon, Owner());
    auto* rect = copy->GetComponent<engine::AnchoredRect>();
    if (!rect) {
        rt.Destroy(copy);
        return;
    }
    copy->SetLocalScale(engine::Vec3(beginScale));
    rect->anchoredPosition = engine::Vec2(0.0f);
    // Equal anchors pin the copy to a single point, given as a fraction of its parent's area.
    rect->anchorMin = v;
    rect->anchorMax = v;

    engine::TweenService& tweens = rt.Tweens();
    // The callbacks run later, when the copy may already be gone, so they hold a Ref and not the
    // bare pointer.
    engine::Ref<engine::SceneObject> copyRef(copy);
    tweens.Scale(copy, to->LocalScale(), duration)
        .SetDelay(delay)
        .SetEase(engine::Ease::InCirc)
        .OnStart([copyRef] {
            if (engine::SceneObject* c = copyRef.Alive()) c->SetActive(true);
        });
    // The end offset is worked out after the anchors are set, since an anchored position counts
    // from them. With the default times the copy is destroyed after 0.2 + 0.5 seconds.
    tweens.AnchorPos(rect, AnchoredPositionOver(*copy, *to), duration)
        .SetDelay(delay)
        .OnComplete([copyRef] {
            if (engine::SceneObject* c = copyRef.Alive())
                if (engine::Runtime* r = c->GetRuntime()) r->Destroy(c);
        });
}

}  // namespace game
