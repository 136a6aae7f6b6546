#pragma once
// The tween service's easing curves, selected by name in scene data. The numbers are stored in
// scenes and match the framework's Easing selector where both have a curve.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : int {
    Unset = 0,  // the service's default, OutQuad
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
};

class EaseCurves {
public:
    EaseCurves() = delete;

    static constexpr Ease kDefault = Ease::OutQuad;
    static constexpr float kDefaultOvershoot = 1.70158f;

    // The eased value of progress t; exactly 0 at t <= 0 and exactly 1 at t >= 1. `overshoot`
    // shapes the Back curves only.
    static float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);
    static std::optional<Ease> FromName(std::string_view name);
    static const char* Name(Ease ease);
};

}  // namespace engine
