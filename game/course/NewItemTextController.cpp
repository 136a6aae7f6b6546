#include "game/course/NewItemTextController.h"

namespace game {

engine::Vec3 NewItemTextController::Position = engine::Vec3(0.0f);

}  // namespace game
