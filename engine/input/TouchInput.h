#pragma once
// The touches of the current frame, as a phone reports them: finger id, phase, and pixel
// position with the origin at the bottom left of the screen.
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
    // Where pointer 0 is (or was last), like a mouse position.
    Vec2 PrimaryPosition() const { return primaryPosition_; }
    bool AnyDown() const;

    void SetScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    // Used by input sources once per frame.
    void BeginFrame() { touches_.clear(); }
    void Add(const Touch& touch);

private:
    std::vector<Touch> touches_;
    Vec2 primaryPosition_{0.0f};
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
