/*
 * Enters the program's types in the one registry that engine::TypeRegistry::Get() returns, giving
 * each a string name and, where it has them, its fields, methods and base. RegisterGameTypes is
 * the single entry point: it runs the engine's and the framework's registrations first, describes
 * four classes itself, then hands over to one function per area. A static flag lets only the first
 * call in a process do this work.
 */
#include "game/GameTypes.h"

#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "framework/FrameworkTypes.h"
#include "game/art/ArtTypes.h"
#include "game/course/CourseAreaTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/GameLoop.h"
#include "game/flow/LevelEndTimer.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/MaskStateBehaviour.h"
#include "game/mask/MaskTypes.h"
#include "game/motion/MotionAreaTypes.h"
#include "game/shop/ShopTypes.h"
#include "game/ui/UiAreaTypes.h"

namespace game {

namespace {
// The scene's game loop is created before every other object of its scene, so that numbering
// restarts before anything is numbered.
constexpr int kGameLoopPriority = 1000;
}  // namespace

// The flag is set before the registrations run, so a call made from inside one of them returns at
// once instead of starting over.
void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterEngineTypes();
    OrvGameBase::RegisterFrameworkTypes();

    auto& r = engine::TypeRegistry::Get();
    // Each string is written out apart from the member pointer beside it, so renaming a C++ member
    // leaves its registered name as it was.
    r.Register<GameLoop>("GameLoop")
        .Priority(kGameLoopPriority)
        .Field("excludeLevels", &GameLoop::excludeLevels)
        .Field("attributionObject", &GameLoop::attributionObject)
        .Field("gameAnalyticsObject", &GameLoop::gameAnalyticsObject)
        .Field("marketingObject", &GameLoop::marketingObject)
        .Field("eventSystem", &GameLoop::eventSystem)
        .Field("useStages", &GameLoop::useStages)
        .Field("dontLoadAutoLevel", &GameLoop::dontLoadAutoLevel)
        .Method("CheckEventSystem", &GameLoop::CheckEventSystem)
        .Method("LocalGameEnd", &GameLoop::LocalGameEnd)
        .Method("ResetStatics", &GameLoop::ResetStatics)
        .StaticMethod("LoadLevel", &GameLoop::LoadLevel)
        .StaticMethod("NextLevel", &GameLoop::NextLevel)
        .StaticMethod("LevelBegin", &GameLoop::LevelBegin)
        .StaticMethod("StageBegin", &GameLoop::StageBegin)
        .StaticMethod("LevelEnd", &GameLoop::LevelEnd)
        .StaticMethod("StageEnd", &GameLoop::StageEnd)
        .StaticMethod("LevelFail", &GameLoop::LevelFail)
        .StaticMethod("StageFail", &GameLoop::StageFail)
        .StaticMethod("LevelRestart", &GameLoop::LevelRestart)
        .StaticMethod("CollectCoin", &GameLoop::CollectCoin)
        .StaticMethod("CollectOtherCurrency", &GameLoop::CollectOtherCurrency);
    // AtLeast(0) follows the field it limits: seconds has a lower bound of zero, while fail has
    // none.
    r.Register<LevelEndTimer>("LevelEndTimer")
        .Field("seconds", &LevelEndTimer::seconds)
        .AtLeast(0)
        .Field("fail", &LevelEndTimer::fail)
        .Method("EndLevel", &LevelEndTimer::EndLevel);
    r.Register<OrvRemoteConfig>("OrvRemoteConfig")
        .Base<OrvGameBase::ScriptBase>()
        .Method("ApplyPelkoConfig", &OrvRemoteConfig::ApplyPelkoConfig)
        .StaticMethod("LoadConfig", &OrvRemoteConfig::LoadConfig)
        .StaticMethod("SaveConfig", &OrvRemoteConfig::SaveConfig);
    // Registered by name alone, with no fields or methods exposed.
    r.Register<AutoIndex>("AutoIndex");
    // From here each area describes its own classes. A new area needs its call added to this list,
    // or its types stay out of the registry.
    RegisterRunnerTypes();
    RegisterPieceTypes();
    RegisterMaskDisplayTypes();
    RegisterMaskLookTypes();
    RegisterArtTypes();
    RegisterFlowTypes();
    RegisterCourseTypes();
    RegisterFinishTypes();
    RegisterPopUpTypes();
    RegisterUiTypes();
    RegisterScreenTypes();
    RegisterLevelEndTypes();
    RegisterBarTypes();
    RegisterMotionTypesA();
    RegisterMotionTypesB();
    RegisterFeedbackTypes();
    RegisterShopTypes();
}

}  // namespace game
