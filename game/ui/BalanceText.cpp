/*
 * Keeps a label in step with a balance by reading the balance again through balance_ whenever it
 * starts or an event arrives; the event's argument is not used.
 */
#include "game/ui/BalanceText.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/TextLabel.h"

namespace game {

namespace {
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.15f;
}  // namespace

void BalanceText::OnEnabled() {
    AddEvent(earned_, ORV_LISTENER(&BalanceText::UpdateUI));
    AddEvent(spent_, ORV_LISTENER(&BalanceText::UpdateUI));
}

void BalanceText::OnStart() {
    moneyText = engine::Ref<engine::TextLabel>(GetComponent<engine::TextLabel>());
    UpdateUI(engine::Arg());
}

void BalanceText::UpdateUI(const engine::Arg&) {
    // An event before the first start finds the label itself.
    if (!moneyText) moneyText = engine::Ref<engine::TextLabel>(GetComponent<engine::TextLabel>());
    if (tweener.IsActive()) tweener.Kill();
    if (engine::TextLabel* label = moneyText.Alive()) label->SetText(std::to_string(balance_()));
    engine::SceneObject* o = Owner();
    // A pulse killed halfway leaves its scale behind, say 1.05, and the next one would swing back
    // to that instead of 1.
    o->SetLocalScale(engine::Vec3(1.0f));
    // Two Yoyo loops go up to 1.1 and back to 1, 0.15 seconds each way.
    tweener = GetRuntime()
                  .Tweens()
                  .ScaleUniform(o, kPulseScale, kPulseSeconds)
                  .SetLoops(2, engine::LoopType::Yoyo);
}

}  // namespace game
