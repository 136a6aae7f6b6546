#pragma once
// TweenEvent: an event fired at a point of a SimpleTween's position tween. The point is in
// seconds of loop time (it lines up with the fraction of the way when the loop lasts 1 s).
#include "game/motion/TweenObjectEvent.h"

namespace game {

struct TweenEvent {
    TweenObjectEvent tweenEvent;
    float tweenPosition = 0.0f;
    // Fire once per crossing, re-arming once the tween time is back before the point.
    bool singleFire = true;
    // Fire when the time passes the point going forward (true) or falls below it (false).
    bool fireIfBigger = true;
    bool isFired = false;
};

}  // namespace game
