#include "engine/core/Reflection.h"
#include "framework/ScriptBase.h"
#include "game/AreaTypes.h"
#include "game/course/Cutter.h"

namespace game {

void RegisterCourseTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<Cutter>("Cutter").Base<OrvGameBase::ScriptBase>().Field("drop", &Cutter::drop);
}

}  // namespace game
