#include "engine/input/TouchInput.h"

namespace engine {

namespace {
bool IsUp(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}
}  // namespace

bool TouchInput::AnyDown() const {
    for (const auto& t : touches_) {
        if (!IsUp(t.phase)) return true;
    }
    return false;
}

const Touch* TouchInput::Find(int fingerId) const {
    const auto it = indexOfFinger_.find(fingerId);
    return it == indexOfFinger_.end() ? nullptr : &touches_[it->second];
}

void TouchInput::BeginFrame() {
    touches_.clear();
    indexOfFinger_.clear();
}

void TouchInput::Add(const Touch& touch) {
    const auto [it, fresh] = indexOfFinger_.try_emplace(touch.fingerId, touches_.size());
    if (fresh)
        touches_.push_back(touch);
    else
        touches_[it->second] = touch;
    if (!primaryDown_ || touch.fingerId == primaryFinger_) {
        // No pointer was down (or this is it): this finger is the pointer now, and stays so
        // until it lifts.
        primaryFinger_ = touch.fingerId;
        primaryPosition_ = touch.position;
        primaryDown_ = !IsUp(touch.phase);
    }
}

}  // namespace engine
