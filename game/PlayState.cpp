/*
 * Puts the static state that runs leave behind back to its starting values, one plain assignment
 * after another. A new static that a run changes needs its own line here, or its last value
 * carries into the next run.
 */
#include "game/PlayState.h"

#include "framework/TouchController.h"
#include "game/course/DiamondUIAnim.h"
#include "game/course/MaskLevelController.h"
#include "game/flow/GameLoop.h"
#include "game/mask/Collector.h"
#include "game/mask/MaskStateBehaviour.h"
#include "game/mask/PlayerController.h"
#include "game/mask/RobotStateBehaviour.h"

namespace game {

void ResetProcessWideState() {
    GameLoop::ResetProcessState();
    PlayerController::ExtraForwardMultiplier = 1.0f;
    OrvGameBase::TouchController::IsTouchEnabled = true;
    MaskStateBehaviour::IsPlaying = false;
    RobotStateBehaviour::IsPlaying = false;
    Collector::Collectables.clear();
    MaskLevelController::AutoIndex = 0;
    MaskLevelController::PlayerLevel = 0;
    DiamondUIAnim::InstantiateCount = 0;
}

}  // namespace game
