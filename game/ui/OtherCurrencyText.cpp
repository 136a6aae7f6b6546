/*
 * Binds the shared balance label to the second currency's events and to GameLoop::OtherCurrency.
 */
#include "game/ui/OtherCurrencyText.h"

#include "game/flow/GameLoop.h"

namespace game {

OtherCurrencyText::OtherCurrencyText()
    : BalanceText(OrvGameBase::EventName::OtherCurrencyEarned,
                  OrvGameBase::EventName::OtherCurrencySpent, &GameLoop::OtherCurrency) {}

}  // namespace game
