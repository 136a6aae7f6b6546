#pragma once
// Gives its object a number unique within the level, so that one mask or piece can be addressed
// through the process-wide bus (raisers write the number into a side channel, listeners compare).
#include "engine/core/Component.h"

namespace game {

class AutoIndex : public engine::Component {
public:
    // The next number to hand out; the level's game loop sets it back to 0.
    static int Count;
    int selfIndex = 0;

    void OnCreate() override;
};

}  // namespace game
