#pragma once
// The touches of the current frame, as a phone reports them: finger id, phase, and pixel
// position with the origin at the bottom left of the screen.
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
};

class TouchInput {
public:
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& Touches() const { return touches_; }
    // This frame's touch of that finger, or null; constant time however many fingers are down.
    const Touch* Find(int fingerId) const;
    // Where the primary pointer is (or was last), like a mouse position. The primary pointer
    // is the finger that is down, whatever its id (the mouse is finger 0, a touch screen's
    // fingers count from 1): the first to go down while no other was, kept until it lifts;
    // then the first finger of a later frame that is still down takes over.
    Vec2 PrimaryPosition() const { return primaryPosition_; }
    bool AnyDown() const;

    void SetScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    // Used by input sources once per frame.
    void BeginFrame();
    // One report per finger a frame: a second report of the same finger replaces the first.
    void Add(const Touch& touch);

private:
    std::vector<Touch> touches_;
    std::unordered_map<int, size_t> indexOfFinger_;  // this frame's touches by finger id
    Vec2 primaryPosition_{0.0f};
    int primaryFinger_ = 0;
    bool primaryDown_ = false;
    int screenWidth_ = 540;
    int screenHeight_ = 960;
};

// Where the touches of a frame come from: the window, a script, the autoplay bot.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills `out` (already cleared) with the touches of frame `frame` at unscaled time `time`.
    virtual void Poll(long frame, double time, TouchInput& out) = 0;
};

}  // namespace engine
