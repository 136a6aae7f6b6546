/*
 * Binds the shared balance label to the coin events and to GameLoop::Coin.
 */
#include "game/ui/MoneyText.h"

#include "game/flow/GameLoop.h"

namespace game {

MoneyText::MoneyText()
    : BalanceText(OrvGameBase::EventName::CoinEarned, OrvGameBase::EventName::CoinSpent,
                  &GameLoop::Coin) {}

}  // namespace game
