#pragma once
// Makes a course pick-up pulse in scale for as long as it exists. Each one starts later the
// farther it lies from the runner, so the pulses travel along the course as a wave.
#include "framework/ScriptBase.h"

namespace game {

class CoinTween : public OrvGameBase::ScriptBase {
public:
    void OnStart() override;
    void OnDestroyed() override;
};

}  // namespace game
