#pragma once
// Easings: easing curves mapping a progress t (normally in [0, 1]) to an eased value, for
// components that animate by hand rather than through the tween service. Single precision;
// callers rely on the exact end values (0 at t = 0, 1 at t = 1).
namespace OrvGameBase {

// Selects a curve in scene data; the numbers are stored in scenes, hence the gaps.
enum class Easing : int {
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InExpo = 17,
    OutExpo = 18,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    OutBack = 27,
};

class Easings {
public:
    Easings() = delete;

    static constexpr float kPi = 3.1415927f;

    static float Linear(float t);
    static float EaseInSine(float t);
    static float EaseOutSine(float t);
    static float EaseInOutSine(float t);
    static float EaseInExpo(float t);
    static float EaseOutExpo(float t);
    // The circular curves are defined on [0, 1] only; outside it they return NaN.
    static float EaseInCirc(float t);
    static float EaseOutCirc(float t);
    static float EaseInOutCirc(float t);
    // Overshoots to about 1.10 near t = 0.58 before settling at 1.
    static float EaseOutBack(float t);

    // The curve selected by `ease`; Linear and numbers outside the enumeration return t.
    static float Ease(float t, Easing ease);
    // A triangle wave 0 -> 1 -> 0 of period 2 over a steadily growing x.
    static float Pong01(float x);
};

}  // namespace OrvGameBase
