#include "game/course/MaskLevelMoney.h"

namespace game {

int MaskLevelMoney::CurrentMoney = 0;

}  // namespace game
