#pragma once
// TouchType: what a finger did, as the gesture handler reports it. The numbers are stored in
// scene data and are not in declaration order; the diagonal swipes, Hold, TapAndHoldUpdate,
// Defence and FalseInput are offered for games but not produced by the handler.
namespace OrvGameBase {

enum class TouchType : int {
    Defence = -1,
    FalseInput = 0,
    Tap = 1,
    Hold = 12,
    TapAndHold = 2,
    TapAndHoldUpdate = 11,
    SwipeUp = 3,
    SwipeDown = 4,
    SwipeRight = 5,
    SwipeLeft = 6,
    SwipeUpRight = 7,
    SwipeUpLeft = 8,
    SwipeDownRight = 9,
    SwipeDownLeft = 10,
};

}  // namespace OrvGameBase
