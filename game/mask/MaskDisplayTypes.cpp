#include "engine/core/Reflection.h"
#include "game/mask/MaskTypes.h"

namespace game {

void RegisterMaskDisplayTypes() {}

}  // namespace game
