#pragma once
// Turns window pointer events into a phone's touches: the mouse is finger 0 (button down =
// began, drag = moved, held still = stationary, up = ended), touch-screen fingers get ids
// from 1. A press and release inside one frame still report began, then ended next frame.
#include <map>
#include <memory>
#include <set>

#include "engine/input/TouchInput.h"

namespace engine {

class WindowInput {
public:
    // Positions are window pixels from the top left, as the window system reports them.
    void PointerDown(int fingerId, Vec2 topLeftPixels);
    void PointerMove(int fingerId, Vec2 topLeftPixels);
    void PointerUp(int fingerId, Vec2 topLeftPixels);
    void SetHeight(int pixels) { height_ = pixels; }
    // The drawable now has `height` pixels on the same place of the screen, `sx` and `sy` times
    // its pixels before: fingers that are down keep their place on the screen in the new
    // pixels, so a finger held across the change neither jumps nor reads as moved.
    void Rescale(float sx, float sy, int height);

    // The game's finger id of a touch-screen touch: touch ids are large and device specific,
    // the game sees the smallest id from 1 not held by another touch, kept until ForgetTouch
    // (called when the touch ends). Both take logarithmic time in the touches down.
    int FingerOfTouch(long long touchId);
    void ForgetTouch(long long touchId);

    // Emits this frame's touches (origin bottom left) into `out`.
    void Poll(TouchInput& out);

    // An InputSource that reads this state; shares ownership so either side may go first.
    static std::unique_ptr<InputSource> Source(std::shared_ptr<WindowInput> input);

private:
    struct Finger {
        Vec2 position{0.0f};
        Vec2 reported{0.0f};
        bool began = false;  // not yet reported as began
        bool up = false;     // released; reported as ended after its began
    };
    Vec2 Flip(Vec2 p) const { return Vec2(p.x, static_cast<float>(height_) - p.y); }

    std::map<int, Finger> fingers_;
    std::map<long long, int> touchFingers_;  // touch-screen touch id -> finger id
    std::set<int> freeFingers_;              // ids below nextFinger_ that no touch holds
    int nextFinger_ = 1;                     // the lowest id no touch has had since it was free
    int height_ = 960;
};

}  // namespace engine
