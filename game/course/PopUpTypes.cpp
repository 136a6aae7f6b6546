#include "engine/core/Reflection.h"
#include "game/AreaTypes.h"
#include "game/course/DiamondUIAnim.h"
#include "game/course/NewItemTextController.h"

namespace game {

void RegisterPopUpTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<NewItemTextController>("NewItemTextController");
    r.Register<DiamondUIAnim>("DiamondUIAnim");
}

}  // namespace game
