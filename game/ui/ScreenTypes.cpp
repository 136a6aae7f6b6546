#include "engine/core/Reflection.h"
#include "game/AreaTypes.h"

namespace game {

void RegisterScreenTypes() {}

}  // namespace game
