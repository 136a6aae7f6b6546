#pragma once
// The money label of the head-up display: the value of the carried masks as "$" and the
// number, with a short pulse whenever it changes.
#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "framework/ScriptBase.h"

namespace engine {
class TextLabel;
}

namespace game {

class TempMoneyText : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::TextLabel> moneyText;  // own label, looked up when first started
    engine::TweenHandle tweener;               // the running pulse

    // Bus handler of TempMoneyChanged; the argument is ignored, the total is re-read.
    void UpdateUI(const engine::Arg& ignored);

    void OnEnabled() override;
    void OnStart() override;
};

}  // namespace game
