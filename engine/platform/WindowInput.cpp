/*
 * Keeps one record per finger that pointer events update as they arrive, and turns those records
 * into touches when Poll runs. Events between two polls merge, so only the latest position is
 * reported. Touch-screen ids are mapped to small reusable ones separately from the finger records.
 */
#include "engine/platform/WindowInput.h"

#include <iterator>

namespace engine {

void WindowInput::PointerDown(int fingerId, Vec2 p) {
    Finger& f = fingers_[fingerId];
    f = Finger{};
    f.position = f.reported = Flip(p);
    f.began = true;
}

void WindowInput::PointerMove(int fingerId, Vec2 p) {
    auto it = fingers_.find(fingerId);
    // Moves of an unpressed or released finger are dropped, so a hovering mouse makes no touch.
    if (it != fingers_.end() && !it->second.up) it->second.position = Flip(p);
}

void WindowInput::PointerUp(int fingerId, Vec2 p) {
    auto it = fingers_.find(fingerId);
    if (it == fingers_.end()) return;
    it->second.position = Flip(p);
    it->second.up = true;
}

// Stored positions count from the bottom left, so scaling alone suffices: y 480 of 960 becomes 240
// of 480.
void WindowInput::Rescale(float sx, float sy, int height) {
    const Vec2 scale(sx, sy);
    for (auto& [id, f] : fingers_) {
        f.position *= scale;
        f.reported *= scale;
    }
    height_ = height;
}

int WindowInput::FingerOfTouch(long long touchId) {
    const auto it = touchFingers_.find(touchId);
    if (it != touchFingers_.end()) return it->second;
    int finger = nextFinger_;
    if (!freeFingers_.empty()) {
        finger = *freeFingers_.begin();
        freeFingers_.erase(freeFingers_.begin());
    } else {
        ++nextFinger_;
    }
    touchFingers_.emplace(touchId, finger);
    return finger;
}

// With 1, 2 and 3 held, forgetting 2 leaves it as a gap; forgetting 3 then removes both from the
// set and nextFinger_ drops from 4 to 2.
void WindowInput::ForgetTouch(long long touchId) {
    const auto it = touchFingers_.find(touchId);
    if (it == touchFingers_.end()) return;
    freeFingers_.insert(it->second);
    touchFingers_.erase(it);
    // Free ids at the top of the range go back to it, so the set holds only the gaps.
    while (!freeFingers_.empty() && *freeFingers_.rbegin() == nextFinger_ - 1) {
        freeFingers_.erase(std::prev(freeFingers_.end()));
        --nextFinger_;
    }
}

void WindowInput::Poll(TouchInput& out) {
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        Touch t;
        t.fingerId = it->first;
        t.position = f.position;
        t.deltaPosition = f.position - f.reported;
        // Tested before up: a finger already released reports Began at its release position, and
        // up stays set for the next poll to report Ended.
        if (f.began) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = Vec2(0.0f);
            f.began = false;
        } else if (f.up) {
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = t.deltaPosition == Vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        // The next delta starts from here.
        f.reported = f.position;
        out.Add(t);
        if (t.phase == TouchPhase::Ended)
            it = fingers_.erase(it);
        else
            ++it;
    }
}

namespace {
class WindowInputSource final : public InputSource {
public:
    explicit WindowInputSource(std::shared_ptr<WindowInput> input) : input_(std::move(input)) {}
    void Poll(long, double, TouchInput& out) override { input_->Poll(out); }

private:
    std::shared_ptr<WindowInput> input_;
};
}  // namespace

std::unique_ptr<InputSource> WindowInput::Source(std::shared_ptr<WindowInput> input) {
    return std::make_unique<WindowInputSource>(std::move(input));
}

}  // namespace engine
