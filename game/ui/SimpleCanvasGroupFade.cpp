/*
 * Turns fade requests into unscaled tweens on the object's canvas group. The one-float fades take
 * the present alpha as their start and pass it to SetFade, whose tween callbacks then set the
 * alpha, switch raycast blocking and deactivate the object.
 */
#include "game/ui/SimpleCanvasGroupFade.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

namespace {
constexpr float kFixedSeconds = 0.25f;
constexpr float kBlockAbove = 0.9f;
}  // namespace

// Gives 0 without a group; SetFade then logs the error and stops.
float SimpleCanvasGroupFade::CurrentAlpha() const {
    const auto* group = GetComponent<engine::CanvasGroup>();
    return group ? group->alpha : 0.0f;
}

void SimpleCanvasGroupFade::SetFade(float beginAlpha, float endAlpha, float duration, float delay) {
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) {
        engine::Log::Error("SimpleCanvasGroupFade on '" + Owner()->Name() +
                           "': no CanvasGroup on the object; nothing to fade");
        return;
    }
    // The tween may outlast the component or its object, so the callbacks hold references and test
    // them with Alive().
    engine::Ref<engine::CanvasGroup> g(group);
    engine::Ref<engine::SceneObject> self(Owner());
    // Settled at the request: changing the flag later does not affect this fade. The comparison is
    // exact, so a fade to 0.01 leaves the object active.
    const bool deactivate = endAlpha == 0.0f && deactivateIfAlpha0;
    // The fade reads its start value when its delay is over; it starts from `beginAlpha`.
    GetRuntime()
        .Tweens()
        .Float(
            group, [beginAlpha] { return beginAlpha; },
            [g](float a) {
                if (engine::CanvasGroup* c = g.Alive()) c->alpha = a;
            },
            endAlpha, duration)
        .SetDelay(delay)
        .SetUpdate(engine::TweenUpdate::Unscaled)
        .OnStart([g, beginAlpha, endAlpha] {
            engine::CanvasGroup* c = g.Alive();
            if (!c) return;
            c->alpha = beginAlpha;
            // A fade to 0.5, say, leaves the blocking as it was.
            if (endAlpha > kBlockAbove) c->blocksRaycasts = true;
        })
        .OnComplete([g, self, deactivate] {
            if (!deactivate) return;
            if (engine::CanvasGroup* c = g.Alive()) c->blocksRaycasts = false;
            if (engine::SceneObject* o = self.Alive()) o->SetActive(false);
        });
}

void SimpleCanvasGroupFade::SimpleFadeTo1(float duration) {
    // An earlier fade to 0 may have deactivated the object.
    Owner()->SetActive(true);
    SetFade(CurrentAlpha(), 1.0f, duration, 0.0f);
}

void SimpleCanvasGroupFade::SimpleFadeTo1Fixed(float delay) {
    Owner()->SetActive(true);
    SetFade(CurrentAlpha(), 1.0f, kFixedSeconds, delay);
}

void SimpleCanvasGroupFade::SimpleFadeTo0(float duration) {
    SetFade(CurrentAlpha(), 0.0f, duration, 0.0f);
}

void SimpleCanvasGroupFade::SimpleFadeTo0Fixed(float delay) {
    SetFade(CurrentAlpha(), 0.0f, kFixedSeconds, delay);
}

void SimpleCanvasGroupFade::SimpleFadeTo0WithClick(float duration) {
    // Clicks pass from this call on, not only from the fade's end.
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = false;
    SetFade(CurrentAlpha(), 0.0f, duration, 0.0f);
}

}  // namespace game
