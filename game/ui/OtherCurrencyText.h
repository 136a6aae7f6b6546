#pragma once
// The label of the second currency: like the coin counter, on its own earned and spent events.
#include "game/ui/BalanceText.h"

namespace game {

class OtherCurrencyText : public BalanceText {
public:
    OtherCurrencyText();
};

}  // namespace game
