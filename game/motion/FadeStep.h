#pragma once
// The share of a fade that one frame covers: dt / seconds, or the whole fade at once when
// the fade has no length (instead of dividing by zero).
#include <limits>

namespace game {

inline float FadeStep(float dt, float seconds) {
    return seconds > 0.0f ? dt / seconds : std::numeric_limits<float>::max();
}

}  // namespace game
