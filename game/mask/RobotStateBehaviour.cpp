/*
 * Raises one static flag on entering the state and lowers it on leaving, shared by all arms.
 */
#include "game/mask/RobotStateBehaviour.h"

namespace game {

bool RobotStateBehaviour::IsPlaying = false;

void RobotStateBehaviour::OnStateEntered() {
    StateBase::OnStateEntered();
    IsPlaying = true;
}

void RobotStateBehaviour::OnStateLeft() {
    StateBase::OnStateLeft();
    IsPlaying = false;
}

}  // namespace game
