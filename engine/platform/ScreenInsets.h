#pragma once
// How far in from each edge of the screen, in screen pixels, the part lies that the player
// can fully see and touch: a phone's notch or camera cut-out, rounded corners and home bar
// take the rest. All zero on a plain window.
namespace engine {

struct ScreenInsets {
    float top = 0.0f, right = 0.0f, bottom = 0.0f, left = 0.0f;
    bool operator==(const ScreenInsets&) const = default;
};

}  // namespace engine
