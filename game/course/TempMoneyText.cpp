/*
 * Keeps a label equal to MaskLevelMoney::CurrentMoney by reading it at start and on each
 * TempMoneyChanged event; only the event also pulses the object's scale.
 */
#include "game/course/TempMoneyText.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "game/course/MaskLevelMoney.h"

namespace game {

namespace {
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.15f;
}  // namespace

void TempMoneyText::OnEnabled() {
    AddEvent(OrvGameBase::EventName::TempMoneyChanged, ORV_LISTENER(&TempMoneyText::UpdateUI));
}

void TempMoneyText::OnStart() {
    // In dollars from the first frame, as after every change: a bare "0" at a level's start
    // would read as another counter.
    moneyText = engine::Ref<engine::TextLabel>(GetComponent<engine::TextLabel>());
    if (engine::TextLabel* label = moneyText.Alive())
        label->SetText("$" + std::to_string(MaskLevelMoney::CurrentMoney));
}

void TempMoneyText::UpdateUI(const engine::Arg&) {
    // A pulse cut off at scale 1.05 would make the next one return to 1.05; killing it and
    // resetting the scale to 1 keeps quick changes from adding up.
    tweener.Kill();
    // The handler is attached in OnEnabled, so an event can come before OnStart has looked the
    // label up.
    if (!moneyText) moneyText = engine::Ref<engine::TextLabel>(GetComponent<engine::TextLabel>());
    if (engine::TextLabel* label = moneyText.Alive())
        label->SetText("$" + std::to_string(MaskLevelMoney::CurrentMoney));
    Owner()->SetLocalScale(engine::Vec3(1.0f));
    tweener = GetRuntime()
                  .Tweens()
                  .ScaleUniform(Owner(), kPulseScale, kPulseSeconds)
                  .SetLoops(2, engine::LoopType::Yoyo);
}

}  // namespace game
