#pragma once
// Attached to a mask's animation states: while one plays no mask may start swaying, and when it
// ends the mask that played it (named through TriggerAutoIndex) is asked to resume swaying,
// unless a stop request came in meanwhile.
#include "engine/core/Arg.h"
#include "framework/StateBase.h"

namespace game {

class MaskStateBehaviour : public OrvGameBase::StateBase {
public:
    // True while any mask's animation state is active, shared by every mask.
    static bool IsPlaying;
    // The carrier whose animation state was left last; the level's game loop resets it to 0.
    static int TriggerAutoIndex;

    bool autoStartJiggle = false;

    void OnStateEntered() override;
    void OnStateLeft() override;

    // Bus form: a stop request during the animation keeps it from restarting the sway.
    void CancelJiggleStart(const engine::Arg& ignored);
};

}  // namespace game
