/*
 * Reshapes a progress value `t` from 0-1 along curves that start at 0 and end at 1, with Ease
 * choosing the curve by enum value. The functions hold no state and do not clamp `t`, so keeping
 * it in range is up to the caller.
 */
#include "framework/Easings.h"

#include <cmath>

namespace OrvGameBase {

float Easings::Linear(float t) {
    return t;
}

float Easings::EaseInSine(float t) {
    return 1.0f - std::cos(t * kPi / 2.0f);
}

float Easings::EaseOutSine(float t) {
    return std::sin(t * kPi / 2.0f);
}

float Easings::EaseInOutSine(float t) {
    return -(std::cos(kPi * t) - 1.0f) / 2.0f;
}

float Easings::EaseInExpo(float t) {
    // Exact at the start: 2^-10 is not 0.
    return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
}

float Easings::EaseOutExpo(float t) {
    // Exact at the end, since 1 - 2^-10 is only about 0.999.
    return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

float Easings::EaseInCirc(float t) {
    // Beyond 1 the root would be of a negative number and give NaN.
    return 1.0f - std::sqrt(1.0f - t * t);
}

float Easings::EaseOutCirc(float t) {
    const float u = t - 1.0f;
    return std::sqrt(1.0f - u * u);
}

float Easings::EaseInOutCirc(float t) {
    // Two quarter circles at half size; both formulas give 0.5 at `t` = 0.5, so the curve has no
    // jump.
    if (t < 0.5f) {
        const float d = 2.0f * t;
        return (1.0f - std::sqrt(1.0f - d * d)) / 2.0f;
    }
    const float d = 2.0f - 2.0f * t;
    return (std::sqrt(1.0f - d * d) + 1.0f) / 2.0f;
}

float Easings::EaseOutBack(float t) {
    constexpr float c1 = 1.70158f;
    constexpr float c3 = 2.70158f;  // c1 + 1
    const float u = t - 1.0f;
    // Overshoots before settling: `t` = 0.5 gives about 1.09.
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

float Easings::Ease(float t, Easing ease) {
    switch (ease) {
        case Easing::Linear:
            return Linear(t);
        case Easing::InSine:
            return EaseInSine(t);
        case Easing::OutSine:
            return EaseOutSine(t);
        case Easing::InOutSine:
            return EaseInOutSine(t);
        case Easing::InExpo:
            return EaseInExpo(t);
        case Easing::OutExpo:
            return EaseOutExpo(t);
        case Easing::InCirc:
            return EaseInCirc(t);
        case Easing::OutCirc:
            return EaseOutCirc(t);
        case Easing::InOutCirc:
            return EaseInOutCirc(t);
        case Easing::OutBack:
            return EaseOutBack(t);
    }
    // Reached only by a value outside the enum, which then acts as linear.
    return t;
}

float Easings::Pong01(float x) {
    const float r = std::fmod(x, 2.0f);  // keeps the sign of x
    // For `x` from 0 up this climbs to 1 and falls back with period 2: 3.25 leaves 1.25, which
    // gives 0.75.
    return r > 1.0f ? 2.0f - r : r;
}

}  // namespace OrvGameBase
