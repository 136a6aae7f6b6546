/*
 * Raises one static flag while the animation state it sits on is playing; all instances share the
 * flag, so the latest enter or leave decides its value.
 */
#include "game/mask/RobotStateBehaviour.h"
#include "framework/RunState.h"

namespace game {

bool RobotStateBehaviour::IsPlaying = false;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("RobotStateBehaviour::IsPlaying", RobotStateBehaviour::IsPlaying, false),
};
}  // namespace

void RobotStateBehaviour::OnStateEntered() {
    StateBase::OnStateEntered();
    IsPlaying = true;
}

void RobotStateBehaviour::OnStateLeft() {
    StateBase::OnStateLeft();
    IsPlaying = false;
}

}  // namespace game
