#include "engine/core/Reflection.h"
#include "game/AreaTypes.h"
#include "game/course/MaskLevelMoney.h"

namespace game {

void RegisterFinishTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<MaskLevelMoney>("MaskLevelMoney");
}

}  // namespace game
