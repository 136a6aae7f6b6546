#include "game/ui/MoneyText.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/GameLoop.h"

namespace game {

using OrvGameBase::EventName;

namespace {
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.15f;
}  // namespace

void ShowBalanceWithPulse(engine::Component& owner, engine::TextLabel* label,
                          engine::TweenHandle& tweener, int balance) {
    if (tweener.IsActive()) tweener.Kill();
    if (label) label->SetText(std::to_string(balance));
    engine::SceneObject* o = owner.Owner();
    o->SetLocalScale(engine::Vec3(1.0f));
    tweener = owner.GetRuntime()
                  .Tweens()
                  .ScaleUniform(o, kPulseScale, kPulseSeconds)
                  .SetLoops(2, engine::LoopType::Yoyo);
}

void MoneyText::OnEnabled() {
    AddEvent(EventName::CoinEarned, ORV_LISTENER(&MoneyText::UpdateUI));
    AddEvent(EventName::CoinSpent, ORV_LISTENER(&MoneyText::UpdateUI));
}

void MoneyText::OnStart() {
    moneyText = engine::Ref<engine::TextLabel>(GetComponent<engine::TextLabel>());
    UpdateUI(engine::Arg());
}

void MoneyText::UpdateUI(const engine::Arg&) {
    // An event before the first start finds the label itself.
    if (!moneyText) moneyText = engine::Ref<engine::TextLabel>(GetComponent<engine::TextLabel>());
    ShowBalanceWithPulse(*this, moneyText.Alive(), tweener, GameLoop::Coin());
}

}  // namespace game
