#include "engine/core/Reflection.h"
#include "framework/ScriptBase.h"
#include "game/AreaTypes.h"
#include "game/course/Cutter.h"
#include "game/course/MaskLevelMoney.h"

namespace game {

void RegisterCourseTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<MaskLevelMoney>("MaskLevelMoney");
    r.Register<Cutter>("Cutter").Base<OrvGameBase::ScriptBase>().Field("drop", &Cutter::drop);
}

}  // namespace game
