/*
 * Works in two stages: the first TouchHold event swaps its own listener for one on
 * ItemCollectText, so gains before it are dropped. After that, Show answers each positive value by
 * choosing a pool entry, clearing the tweens left on it, and starting a fade, a growth and a rise
 * side by side. The observer is called last, when the text is already placed.
 */
#include "game/course/NewItemTextController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/RunState.h"

namespace game {

using OrvGameBase::EventName;

engine::Vec3 NewItemTextController::Position = engine::Vec3(0.0f);

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("NewItemTextController::Position", NewItemTextController::Position,
                   engine::Vec3(0.0f)),
};
}  // namespace
NewItemTextController::ShownObserver NewItemTextController::shownObserver_;

namespace {
constexpr float kFadeSeconds = 0.15f;
constexpr float kStartScale = 0.001f;
constexpr float kEndScale = 0.002f;
constexpr float kGrowSeconds = 0.3f;
constexpr float kRiseDelay = 0.15f;
constexpr float kRiseSeconds = 0.15f;
constexpr float kRise = 0.2f;
constexpr float kGiveWaySeconds = 0.06f;
}  // namespace

void NewItemTextController::SetShownObserver(ShownObserver observer) {
    shownObserver_ = std::move(observer);
}

void NewItemTextController::OnEnabled() {
    AddEvent(EventName::TouchHold, ORV_LISTENER(&NewItemTextController::AddFirstEvent));
}

void NewItemTextController::OnStart() {
    // A pool without texts cannot show anything; say so once instead of failing at every gain.
    if (texts.empty()) {
        engine::Log::Error("NewItemTextController on '" + Owner()->Name() +
                           "': field texts: the pool is empty; no pop-up will show");
    }
}

void NewItemTextController::AddFirstEvent(const engine::Arg&) {
    // Left registered, this handler would add Show again at every later hold.
    RemoveEvent(EventName::TouchHold, ORV_LISTENER(&NewItemTextController::AddFirstEvent));
    AddEvent(EventName::ItemCollectText, ORV_LISTENER(&NewItemTextController::Show));
}

void NewItemTextController::Show(const engine::Arg& o) {
    const std::optional<int> value = o.As<int>();
    if (!value || *value <= 0) return;
    if (texts.empty()) return;
    // The index and the pool are both public and can be changed apart from each other, so a value
    // out of range goes back to 0 before it is used.
    if (index < 0 || index >= static_cast<int>(texts.size())) index = 0;
    engine::SceneObject* t = texts[static_cast<size_t>(index)].Get();
    // Moved on before the entry is checked, so a dead entry cannot block the pool. With three
    // texts the turns go 0, 1, 2, 0.
    index = (index + 1) % static_cast<int>(texts.size());
    // A pool entry whose object is gone is skipped (its turn passes).
    if (!t || t->IsDestroyed()) return;

    engine::TweenService& tweens = GetRuntime().Tweens();
    auto* group = t->GetComponent<engine::CanvasGroup>();
    tweens.Kill(t);
    // The fade runs on the canvas group and not on the object, so it needs a kill of its own; an
    // old fade would otherwise work against the new one.
    if (group) tweens.KillAlpha(group);

    // One word at a time: a pop-up still showing gives way to the new one at once, so two
    // words never overlap over the column.
    for (const engine::Ref<engine::SceneObject>& other : texts) {
        engine::SceneObject* o = other.Get();
        if (!o || o == t || o->IsDestroyed()) continue;
        auto* g = o->GetComponent<engine::CanvasGroup>();
        if (!g || g->alpha <= 0.0f) continue;
        tweens.Kill(o);
        tweens.KillAlpha(g);
        tweens.Fade(g, 0.0f, kGiveWaySeconds);
    }

    const engine::Vec3 at = Position + offset;
    t->SetPosition(at);
    if (group) {
        // Two yoyo loops of 0.15 s fade the text in and out again within 0.3 s. The growth lasts
        // just as long, and the rise, delayed by 0.15 s, fills the fading half.
        tweens.Fade(group, 1.0f, kFadeSeconds)
            .SetLoops(2, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::OutCirc);
    }
    t->SetLocalScale(engine::Vec3(kStartScale));
    tweens.ScaleUniform(t, kEndScale, kGrowSeconds).SetEase(engine::Ease::OutBack);
    // The target is an absolute height: with Position.y at 1 and offset.y at 0.5, the text rises
    // from 1.5 to 1.7.
    tweens.MoveY(t, Position.y + offset.y + kRise, kRiseSeconds)
        .SetDelay(kRiseDelay)
        .SetEase(engine::Ease::InSine);
    if (shownObserver_) shownObserver_(*t, *value);
}

}  // namespace game
