#pragma once
// The coin counter of the head-up display: the stored coin balance, on the coin earned and
// spent events.
#include "game/ui/BalanceText.h"

namespace game {

class MoneyText : public BalanceText {
public:
    MoneyText();
};

}  // namespace game
