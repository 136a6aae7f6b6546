#include "engine/core/Reflection.h"
#include "game/mask/MaskStateBehaviour.h"
#include "game/mask/MaskTypes.h"

namespace game {

void RegisterMaskLookTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<MaskStateBehaviour>("MaskStateBehaviour");
}

}  // namespace game
