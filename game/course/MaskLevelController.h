#pragma once
// The level of one mask: a whole number that grows with every face piece it receives and is
// shown on the mask's badge. The runner's level is the tower finish's score.
#include "framework/ScriptBase.h"

namespace game {

class MaskLevelController : public OrvGameBase::ScriptBase {
public:
    // Own index of the controller whose level changed last; badges compare it with theirs.
    static int AutoIndex;
    // Current level of the runner's mask.
    static int PlayerLevel;
};

}  // namespace game
