/*
 * Collects a frame's touches; AnyDown ignores lifted fingers still listed, and finger 0's last
 * position outlives the clearing of the list.
 */
#include "engine/input/TouchInput.h"

namespace engine {

bool TouchInput::AnyDown() const {
    for (const auto& t : touches_) {
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled) return true;
    }
    return false;
}

void TouchInput::Add(const Touch& touch) {
    touches_.push_back(touch);
    if (touch.fingerId == 0) primaryPosition_ = touch.position;
}

}  // namespace engine
