#pragma once
// The coin-icon burst. For now it holds the side channels a money pay-out writes before adding
// coins: where the burst starts and how many icons it shows. Neither is reset between levels.
#include "engine/core/Math.h"
#include "framework/ScriptBase.h"

namespace game {

class DiamondUIAnim : public OrvGameBase::ScriptBase {
public:
    static engine::Vec3 BeginWorldPosition;
    static int InstantiateCount;
};

}  // namespace game
