#pragma once
// The value of the masks carried in this level. For now it holds the level's money, which the
// game loop clears when a level scene starts.
#include "framework/ScriptBase.h"

namespace game {

class MaskLevelMoney : public OrvGameBase::ScriptBase {
public:
    static int CurrentMoney;
};

}  // namespace game
