/*
 * Registers MannequinLevelEnd with its `delay`, which has zero as lower limit, and its NoteFail
 * method; the flags `reached` and `failed` are left out.
 */
#include "engine/core/Reflection.h"
#include "framework/ScriptBase.h"
#include "game/course/CourseAreaTypes.h"
#include "game/course/MannequinLevelEnd.h"

namespace game {

void RegisterLevelEndTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<MannequinLevelEnd>("MannequinLevelEnd")
        .Base<OrvGameBase::ScriptBase>()
        .Field("delay", &MannequinLevelEnd::delay)
        .AtLeast(0)
        .Method("NoteFail", &MannequinLevelEnd::NoteFail);
}

}  // namespace game
