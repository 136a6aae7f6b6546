#include "game/course/MaskLevelController.h"

namespace game {

int MaskLevelController::AutoIndex = 0;
int MaskLevelController::PlayerLevel = 0;

}  // namespace game
