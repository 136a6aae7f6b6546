#pragma once
// The label of the second currency: like the coin counter, on its own earned and spent events.
#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "framework/ScriptBase.h"

namespace engine {
class TextLabel;
}

namespace game {

class OtherCurrencyText : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::TextLabel> moneyText;
    engine::TweenHandle tweener;

    void UpdateUI(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
};

}  // namespace game
