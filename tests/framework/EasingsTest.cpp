/*
 * Checks the easing curves as plain functions from t to a value, and the selector that picks one
 * of them by number. A shared table pairs each tested enumerator with its function, so the end
 * points and the selector are checked over the same set of curves. Further tests fix sample
 * values, the overshoot of the back curve, the results outside 0 to 1, and the triangle wave.
 */
#include "framework/Easings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using OrvGameBase::Easing;
using OrvGameBase::Easings;

namespace {

struct Curve {
    const char* name;
    Easing ease;
    float (*fn)(float);
};

// The order matters: the selector test matches this table with its own list of numbers by index,
// so a new curve has to go at the same position in both.
const std::vector<Curve> kCurves = {
    {"Linear", Easing::Linear, &Easings::Linear},
    {"InSine", Easing::InSine, &Easings::EaseInSine},
    {"OutSine", Easing::OutSine, &Easings::EaseOutSine},
    {"InOutSine", Easing::InOutSine, &Easings::EaseInOutSine},
    {"InExpo", Easing::InExpo, &Easings::EaseInExpo},
    {"OutExpo", Easing::OutExpo, &Easings::EaseOutExpo},
    {"InCirc", Easing::InCirc, &Easings::EaseInCirc},
    {"OutCirc", Easing::OutCirc, &Easings::EaseOutCirc},
    {"InOutCirc", Easing::InOutCirc, &Easings::EaseInOutCirc},
    {"OutBack", Easing::OutBack, &Easings::EaseOutBack},
};

TEST(EasingsTest, EveryCurveRunsFromZeroToOne) {
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.fn(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(c.fn(1.0f), 1.0f, 1e-6f);
    }
    // The exponential curves reach their ends exactly, not as 2^-10 or 1 - 2^-10.
    EXPECT_EQ(Easings::EaseInExpo(0.0f), 0.0f);
    EXPECT_EQ(Easings::EaseOutExpo(1.0f), 1.0f);
}

TEST(EasingsTest, EaseSelectsTheCurveByItsStoredNumber) {
    const std::vector<std::pair<int, Easing>> numbers = {
        {1, Easing::Linear},    {2, Easing::InSine},   {3, Easing::OutSine},
        {4, Easing::InOutSine}, {17, Easing::InExpo},  {18, Easing::OutExpo},
        {20, Easing::InCirc},   {21, Easing::OutCirc}, {22, Easing::InOutCirc},
        {27, Easing::OutBack},
    };
    // Stops the test when the two tables differ in length, which also keeps kCurves[i] in range in
    // the loop below.
    ASSERT_EQ(numbers.size(), kCurves.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(kCurves[i].name);
        EXPECT_EQ(static_cast<int>(numbers[i].second), numbers[i].first);
        for (float t : {0.1f, 0.3f, 0.5f, 0.8f}) {
            // Exact equality is wanted here, not nearness: selecting by number must give the same
            // result as calling the curve directly with the same t.
            EXPECT_EQ(Easings::Ease(t, static_cast<Easing>(numbers[i].first)), kCurves[i].fn(t));
        }
    }
    // A number without a curve gives t back unchanged, as the linear curve would. The samples lie
    // below the listed numbers (-1, 0), between them (5, 19) and just past the last (28).
    for (int unknown : {0, 5, 19, 28, -1}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(Easings::Ease(0.3f, static_cast<Easing>(unknown)), 0.3f);
    }
}

TEST(EasingsTest, CurvesHaveTheirShapes) {
    struct Point {
        const char* name;
        float value;
        float expected;
    };
    // The expected values follow from the curve formulas. InExpo(0.5) is 2^(10 * 0.5 - 10) = 2^-5
    // = 1/32; InCirc(0.6) is 1 - sqrt(1 - 0.36) = 0.2; OutCirc(0.4) is sqrt(1 - 0.6^2) = 0.8.
    // OutBack(0.8) is already above 1, because that curve overshoots before it settles.
    const std::vector<Point> points = {
        {"InSine(0.5)", Easings::EaseInSine(0.5f), 1.0f - std::cos(0.25f * 3.1415927f)},
        {"OutSine(0.5)", Easings::EaseOutSine(0.5f), std::sin(0.25f * 3.1415927f)},
        {"InOutSine(0.5)", Easings::EaseInOutSine(0.5f), 0.5f},
        {"InExpo(0.5)", Easings::EaseInExpo(0.5f), 1.0f / 32.0f},
        {"OutExpo(0.5)", Easings::EaseOutExpo(0.5f), 1.0f - 1.0f / 32.0f},
        {"InCirc(0.6)", Easings::EaseInCirc(0.6f), 0.2f},
        {"OutCirc(0.4)", Easings::EaseOutCirc(0.4f), 0.8f},
        {"InOutCirc(0.25)", Easings::EaseInOutCirc(0.25f), (1.0f - std::sqrt(0.75f)) / 2.0f},
        {"InOutCirc(0.5)", Easings::EaseInOutCirc(0.5f), 0.5f},
        {"InOutCirc(0.75)", Easings::EaseInOutCirc(0.75f), (std::sqrt(0.75f) + 1.0f) / 2.0f},
        {"OutBack(0.8)", Easings::EaseOutBack(0.8f), 1.0464506f},
    };
    for (const Point& p : points)
        EXPECT_NEAR(p.value, p.expected, 1e-5f) << p.name;
}

TEST(EasingsTest, OutBackOvershootsToAboutOnePointOneNearFiftyEightPercent) {
    float peak = 0.0f, peakT = 0.0f;
    // Samples t in steps of 0.001, ten times finer than the 0.01 tolerance on the peak's position.
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        const float v = Easings::EaseOutBack(t);
        if (v > peak) {
            peak = v;
            peakT = t;
        }
    }
    EXPECT_NEAR(peak, 1.10f, 0.005f);
    EXPECT_NEAR(peakT, 0.58f, 0.01f);
}

TEST(EasingsTest, CircularCurvesAreNotANumberOutsideTheUnitRange) {
    // The circular formulas take the square root of 1 minus a square. For t = 1.5 that is 1 - 2.25
    // = -1.25, hence not a number. The curves do not clamp, so a caller that can leave 0 to 1 must
    // clamp t itself.
    EXPECT_TRUE(std::isnan(Easings::EaseInCirc(1.5f)));
    EXPECT_TRUE(std::isnan(Easings::EaseOutCirc(-0.5f)));
    EXPECT_TRUE(std::isnan(Easings::EaseInOutCirc(-1.0f)));
    EXPECT_TRUE(std::isnan(Easings::EaseInOutCirc(2.0f)));
}

TEST(EasingsTest, Pong01IsATriangleWave) {
    const std::vector<std::pair<float, float>> cases = {
        {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f},   {1.25f, 0.75f},
        {2.0f, 0.0f}, {2.5f, 0.5f},   {3.75f, 0.25f}, {-0.5f, -0.5f},  // keeps the sign of x
    };
    // The wave repeats with period 2 and falls in its second half: 3.75 leaves 1.75 after one
    // period, and 2 - 1.75 = 0.25.
    for (const auto& [x, expected] : cases) {
        EXPECT_NEAR(Easings::Pong01(x), expected, 1e-6f) << "x = " << x;
    }
}

}  // namespace
