/*
 * Turns a curve and a progress into an eased value, and maps curves to their names and back.
 * Evaluate settles everything at or beyond the two ends first, so the formulas in its switch only
 * meet progress strictly between 0 and 1. The power and bounce families go through shared helpers,
 * and both name lookups scan one table from the front. Nothing here keeps state, so calls may come
 * in any order.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr float kPiF = 3.14159265f;

// Four parabolas of equal steepness, each shifted so that it meets its neighbour at 1. At t = 2 /
// 2.75 the second piece gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75 = 1, and the third
// starts there with 0.0625 + 0.9375 = 1, so the curve has no jump.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InOutPower(float t, float n) {
    return t < 0.5f ? std::pow(2.0f, n - 1.0f) * std::pow(t, n)
                    : 1.0f - std::pow(-2.0f * t + 2.0f, n) / 2.0f;
}

// A new curve needs a row here and a larger size. A size above the number of rows would leave null
// names at the end, which FromName would then compare against.
constexpr std::array<std::pair<Ease, const char*>, 32> kNames = {{
    {Ease::Unset, "Unset"},           {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},   {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},       {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},     {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},       {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"}, {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},       {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},         {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},   {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},   {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},   {Ease::InOutBounce, "InOutBounce"},
}};

}  // namespace

float EaseCurves::Evaluate(Ease ease, float t, float s) {
    if (!(t > 0.0f)) return 0.0f;  // NaN progress reads as the start
    // Some curves only come near their ends, so the ends are pinned: InExpo would otherwise begin
    // at 2^-10, about 0.00098, and OutExpo would stop at about 0.99902.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPiF / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPiF / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPiF * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return t * t;
        case Ease::Unset:
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return InOutPower(t, 2.0f);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return InOutPower(t, 3.0f);
        case Ease::InQuart:
            return std::pow(t, 4.0f);
        case Ease::OutQuart:
            return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::InOutQuart:
            return InOutPower(t, 4.0f);
        case Ease::InQuint:
            return std::pow(t, 5.0f);
        case Ease::OutQuint:
            return 1.0f - std::pow(1.0f - t, 5.0f);
        case Ease::InOutQuint:
            return InOutPower(t, 5.0f);
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::InElastic: {
            const float c4 = 2.0f * kPiF / 3.0f;
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c4);
        }
        // The swing fades as t grows but passes the target on the way: at t = 0.1 it is 0.5 *
        // sin(30 degrees) + 1 = 1.25. Whatever applies the value must cope with results outside 0
        // to 1.
        case Ease::OutElastic: {
            const float c4 = 2.0f * kPiF / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c4) + 1.0f;
        }
        case Ease::InOutElastic: {
            const float c5 = 2.0f * kPiF / 4.5f;
            const float sine = std::sin((20.0f * t - 11.125f) * c5);
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * sine) / 2.0f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) * sine) / 2.0f + 1.0f;
        }
        // Dips below 0 before it rises: with the default overshoot, t = 0.5 gives about 0.338 -
        // 0.425 = -0.088. An overshoot of 0 leaves plain t^3.
        case Ease::InBack:
            return (s + 1.0f) * t * t * t - s * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // Both halves must use the same widened overshoot. At t = 0.5 it cancels out of each,
            // (c2 + 1 - c2) / 2 = 0.5, so they join whatever s is.
            const float c2 = s * 1.525f;
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) +
                          2.0f) /
                             2.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Two half-size bounces back to back, the first one reversed: t = 0.25 gives (1 -
            // OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    return 1.0f - (1.0f - t) * (1.0f - t);  // a number outside the enumeration: the default
}

// The match is exact, case included; an empty or unknown name gives nullopt, while "Unset" is a
// name like the others.
std::optional<Ease> EaseCurves::FromName(std::string_view name) {
    for (const auto& [ease, text] : kNames) {
        if (name == text) return ease;
    }
    return std::nullopt;
}

const char* EaseCurves::Name(Ease ease) {
    for (const auto& [e, text] : kNames) {
        if (e == ease) return text;
    }
    // A number outside the enumeration reads as Unset, in line with Evaluate, which gives it the
    // default curve.
    return "Unset";
}

}  // namespace engine
