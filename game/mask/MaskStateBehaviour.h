#pragma once
// The mask's animation-state behaviour. For now it holds the side channel through which a mask
// leaving its animation state names itself to the jiggle controllers and the slow-motion latch.
#include "framework/StateBase.h"

namespace game {

class MaskStateBehaviour : public OrvGameBase::StateBase {
public:
    static int TriggerAutoIndex;
};

}  // namespace game
