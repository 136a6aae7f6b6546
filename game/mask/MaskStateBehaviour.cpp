#include "game/mask/MaskStateBehaviour.h"

namespace game {

int MaskStateBehaviour::TriggerAutoIndex = 0;

}  // namespace game
