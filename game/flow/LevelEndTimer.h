#pragma once
// A scene-bound control that ends the level a set number of seconds of play after it starts,
// through the game loop's LocalGameEnd. The placeholder levels use it so the level cycle runs
// without a course.
#include "framework/ScriptBase.h"

namespace game {

class LevelEndTimer : public OrvGameBase::ScriptBase {
public:
    float seconds = 3.0f;
    // When set, the level fails instead of ending.
    bool fail = false;

    void OnStart() override;
    void EndLevel();
};

}  // namespace game
