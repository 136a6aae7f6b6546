#include "game/course/UITutorial.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/AnchoredRect.h"
#include "game/mask/PlayerController.h"

namespace game {

using OrvGameBase::EventName;

namespace {
constexpr float kSlideTo = 300.0f;
constexpr float kSlideSeconds = 1.5f;
}  // namespace

void UITutorial::OnStart() {
    engine::SceneObject* hint = Owner()->FirstChild();
    auto* rect = hint ? hint->GetComponent<engine::AnchoredRect>() : nullptr;
    if (!rect) return;
    GetRuntime()
        .Tweens()
        .AnchorPosX(rect, kSlideTo, kSlideSeconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void UITutorial::OnEnabled() {
    if (isShown) {
        Owner()->SetActive(false);
        return;
    }
    AddEvent(EventName::TouchBegin, ORV_LISTENER(&UITutorial::Hide));
    AddEvent(EventName::TouchHold, ORV_LISTENER(&UITutorial::Hide));
}

void UITutorial::Hide(const engine::Arg&) {
    RemoveEvent(EventName::TouchBegin, ORV_LISTENER(&UITutorial::Hide));
    RemoveEvent(EventName::TouchHold, ORV_LISTENER(&UITutorial::Hide));
    // The runner is the object tagged "Player" that drives a PlayerController; masks carried
    // by it share the tag, so the controller is looked for up the chain too.
    for (engine::SceneObject* o : GetRuntime().FindAllWithTag("Player")) {
        if (auto* player = o->GetComponentInParent<PlayerController>()) {
            player->SetEnabled(true);
            break;
        }
    }
    // The hint never shows again in this scene: its endless slide can stop.
    if (engine::SceneObject* hint = Owner()->FirstChild())
        if (auto* rect = hint->GetComponent<engine::AnchoredRect>())
            GetRuntime().Tweens().KillAnchor(rect);
    Owner()->SetActive(false);
    isShown = true;
}

}  // namespace game
