#pragma once
// BalanceText: a head-up label of one stored balance. It shows the balance when it starts and
// after every earned or spent event of that balance, with a short pulse; a burst of events
// restarts the pulse from full size instead of stacking it.
#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "framework/EventName.h"
#include "framework/ScriptBase.h"

namespace engine {
class TextLabel;
}

namespace game {

class BalanceText : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::TextLabel> moneyText;
    engine::TweenHandle tweener;

    void UpdateUI(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;

protected:
    BalanceText(OrvGameBase::EventName earned, OrvGameBase::EventName spent, int (*balance)())
        : earned_(earned), spent_(spent), balance_(balance) {}

private:
    OrvGameBase::EventName earned_;
    OrvGameBase::EventName spent_;
    int (*balance_)();
};

}  // namespace game
