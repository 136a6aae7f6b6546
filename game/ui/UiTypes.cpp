#include "engine/core/Reflection.h"
#include "game/AreaTypes.h"

namespace game {

void RegisterUiTypes() {}

}  // namespace game
