/*
 * Describes the runner, its movement, the piece collector and the value counter to the engine's
 * type registry. Settings are exposed as fields, some with limits, and handlers as methods under
 * literal names. Working state is mostly left out, since the components fill it in themselves
 * while running.
 */
#include "engine/core/Reflection.h"
#include "framework/ScriptBase.h"
#include "game/mask/Collector.h"
#include "game/mask/ItemValueCounter.h"
#include "game/mask/MaskMovement.h"
#include "game/mask/MaskTypes.h"
#include "game/mask/PlayerController.h"

namespace game {

void RegisterRunnerTypes() {
    auto& r = engine::TypeRegistry::Get();
    // References, smoothed vectors and the lock are absent because OnStart, the touch handlers and
    // the physics step produce them. autoForwardRun is exposed, so a runner can be set to move
    // before the first touch: OnPhysicsStep tests the flag without asking who set it.
    r.Register<PlayerController>("PlayerController")
        .Base<OrvGameBase::ScriptBase>()
        .Field("moveSpeed", &PlayerController::moveSpeed)
        .Range(0, 50)
        .Field("steeringSpeed", &PlayerController::steeringSpeed)
        .Range(0, 100)
        .Field("autoForwardRun", &PlayerController::autoForwardRun)
        .Field("steeringLerpFactorMultiplier", &PlayerController::steeringLerpFactorMultiplier)
        .Field("movingLerpFactorMultiplier", &PlayerController::movingLerpFactorMultiplier)
        .Field("steeringPositionLimit", &PlayerController::steeringPositionLimit)
        .Field("forceToCenter", &PlayerController::forceToCenter)
        .Method("InitialRun", &PlayerController::InitialRun)
        .Method("TouchBegin", &PlayerController::TouchBegin)
        .Method("TouchHold", &PlayerController::TouchHold)
        .Method("TouchEnd", &PlayerController::TouchEnd)
        .Method("Stop", &PlayerController::Stop)
        .Method("LockForAWhile", &PlayerController::LockForAWhile);
    // The speed limit of 0 to 50 matches the runner's moveSpeed range, so keep the two in step if
    // either changes.
    r.Register<MaskMovement>("MaskMovement")
        .Base<OrvGameBase::ScriptBase>()
        .Field("speed", &MaskMovement::speed)
        .Range(0, 50)
        .Method("Begin", &MaskMovement::Begin);
    // None of these numbers has a Range, unlike the speeds above, so the registry entry sets no
    // limits on them.
    r.Register<Collector>("Collector")
        .Base<OrvGameBase::ScriptBase>()
        .Field("collectableOffset", &Collector::collectableOffset)
        .Field("lerpFactorMultiplier", &Collector::lerpFactorMultiplier)
        .Field("lerpMinimum", &Collector::lerpMinimum)
        .Field("lerpFactorMultiplierIncrease", &Collector::lerpFactorMultiplierIncrease)
        .Field("physicalLength", &Collector::physicalLength)
        .Method("AddCollectable", &Collector::AddCollectable)
        .Method("RemoveCollectable", &Collector::RemoveCollectable);
    // Adding, removing and recovering pieces are exposed as methods beside the value itself.
    r.Register<ItemValueCounter>("ItemValueCounter")
        .Base<OrvGameBase::ScriptBase>()
        .Field("value", &ItemValueCounter::value)
        .Method("AddPiece", &ItemValueCounter::AddPiece)
        .Method("RemovePiece", &ItemValueCounter::RemovePiece)
        .Method("RecoverLastItem", &ItemValueCounter::RecoverLastItem);
}

}  // namespace game
