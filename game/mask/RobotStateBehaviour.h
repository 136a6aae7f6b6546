#pragma once
// Sits on the robot arm's hand-over animation state and tells the arms while it plays, so they
// follow the mask that takes the piece only then.
#include "framework/StateBase.h"

namespace game {

class RobotStateBehaviour : public OrvGameBase::StateBase {
public:
    static bool IsPlaying;

    void OnStateEntered() override;
    void OnStateLeft() override;
};

}  // namespace game
