#pragma once
// MultiTouchHandler: classifies the touch of one finger as a tap, a tap-and-hold or a swipe in
// one of four directions, while the finger is down (PlayerInputActive, every held frame) and
// when it lifts (PlayerInputDecided), each raised with a TouchType. It follows the finger that
// began last; input is switched off at a level end and back on 0.1 s after a level begins.
//
// The reference point of a long drag trails the finger: once about 0.85 s of positions are
// queued and the oldest lies more than 5% of the screen width from the reference point, that
// position becomes the reference, so the swipe direction follows the recent movement.
#include <deque>
#include <optional>

#include "engine/core/Math.h"
#include "engine/input/TouchInput.h"
#include "framework/ScriptBase.h"
#include "framework/TouchType.h"

namespace OrvGameBase {

class MultiTouchHandler : public ScriptBase {
public:
    int activeFinger = 0;
    float minSwipeMagnitude = 0.04f;  // fraction of the screen width
    float beginTime = 0.0f;           // unscaled seconds
    bool inputActive = true;
    std::deque<engine::Vec2> beginPositionQueue;

    // Screen pixels from the bottom left.
    static engine::Vec2 beginPosition;
    static engine::Vec2 currentPosition;
    static engine::Vec2 previousPosition;
    static float touchEndSpeed;
    static float screenSpaceRatio;

    static engine::Vec2 BeginPosition() { return beginPosition; }
    static engine::Vec2 CurrentPosition() { return currentPosition; }
    static engine::Vec2 PreviousPosition() { return previousPosition; }
    static engine::Vec2 TouchDelta() { return currentPosition - previousPosition; }
    // Speed of the last few held frames at the end of a touch; 0 for a touch that had none.
    static float TouchEndSpeed() { return touchEndSpeed; }
    static float ScreenSpaceRatio() { return screenSpaceRatio; }

    void OnEnabled() override;

    void TouchBegin(const engine::Arg& arg);
    void TouchHold(const engine::Arg& arg);
    void TouchEnd(const engine::Arg& arg);
    void ActivateInput(const engine::Arg& arg);
    void ActivateInvoke();
    void DeactivateInput(const engine::Arg& arg);

    // The current touch of that finger; the first current touch when none has that id; none
    // when no finger is down.
    std::optional<engine::Touch> GetTouchByFinger(int fingerId) const;
    TouchType CalculateTouch(int intFinger);

private:
    engine::Vec2 PositionOf(int fingerId) const;
    float ScreenWidth() const;
    float EndSpeed();
};

}  // namespace OrvGameBase
