#pragma once
// The coin counter of the head-up display: shows the stored coin balance when it starts and
// after every coin earned or spent, with a short pulse. A burst of events restarts the pulse
// from full size instead of stacking it.
#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "framework/ScriptBase.h"

namespace engine {
class TextLabel;
}

namespace game {

class MoneyText : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::TextLabel> moneyText;
    engine::TweenHandle tweener;

    void UpdateUI(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
};

// Shared by the balance labels: sets the text and restarts the pulse of `owner`.
void ShowBalanceWithPulse(engine::Component& owner, engine::TextLabel* label,
                          engine::TweenHandle& tweener, int balance);

}  // namespace game
