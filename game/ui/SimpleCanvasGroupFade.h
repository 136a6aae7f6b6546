#pragma once
// Fades the canvas group of its own interface object in or out on request, on real time (it
// runs while the game is paused or slowed). A fade to 1 blocks input from its start; a fade to
// exactly 0 stops blocking input and deactivates the object at its end. Fades do not cancel each
// other. The one-float operations are for interface controls and animation events.
#include "framework/ScriptBase.h"

namespace game {

class SimpleCanvasGroupFade : public OrvGameBase::ScriptBase {
public:
    bool deactivateIfAlpha0 = true;

    // Starts at `beginAlpha` once `delay` is over and reaches `endAlpha` after `duration`.
    void SetFade(float beginAlpha, float endAlpha, float duration, float delay);
    void SimpleFadeTo1(float duration);
    void SimpleFadeTo1Fixed(float delay);
    void SimpleFadeTo0(float duration);
    void SimpleFadeTo0Fixed(float delay);
    void SimpleFadeTo0WithClick(float duration);

private:
    float CurrentAlpha() const;
};

}  // namespace game
