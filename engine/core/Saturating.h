#pragma once
// Integer arithmetic on data and progress that cannot overflow: results beyond the int range
// stop at its ends, and a float turns into an int only through a range check (a plain
// conversion of a value outside the range is undefined).
#include <cmath>
#include <limits>

namespace engine {

// The int nearest to `value` rounded toward zero; NaN gives 0.
constexpr int SaturatedInt(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

constexpr int SaturatedAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace engine
