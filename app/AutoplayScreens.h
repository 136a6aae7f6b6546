#pragma once
// AutoplayScreens: the bot's hand on the screens that end a level. It wraps the bot's steering
// input and, while a screen with a button to go on ("NEXT" after a win, "RETRY" after a fail)
// is on top of the interface, lifts the steering finger, waits as a player would for the screen
// to be fully shown, and taps the button's rectangle as the interface lays it out. The tap goes
// through the same touches as any other, so the interface's own input presses the button; while
// no such screen shows, the steering input plays. With it the bot plays level after level.
//
// It reads only what is on screen: the live overlay canvases, their buttons' labels, their
// opacity and which element is on top at the tap's point.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/TouchInput.h"

namespace engine {
class Runtime;
class Button;
}  // namespace engine

namespace app {

class AutoplayScreens final : public engine::InputSource {
public:
    AutoplayScreens(engine::Runtime& rt, std::unique_ptr<engine::InputSource> steering);

    void Poll(long frame, double time, engine::TouchInput& out) override;

    // Where a button that goes on is on screen, in pixels from the bottom left.
    struct Target {
        engine::Button* button = nullptr;
        engine::Vec2 centre{0.0f};
        bool ready = false;  // fully shown, interactable and on top at its centre
    };
    // The button of a shown screen whose label reads one of `labels`, if any.
    static Target FindButton(engine::Runtime& rt, const std::vector<std::string>& labels);

    // Labels of the buttons the bot taps to go on.
    static const std::vector<std::string>& GoOnLabels();
    // Frames between the screen being fully shown and the tap, and a tap's length.
    static constexpr long kReactionFrames = 30;
    static constexpr long kTapFrames = 3;

    engine::InputSource& Steering() { return *steering_; }

private:
    engine::Runtime& rt_;
    std::unique_ptr<engine::InputSource> steering_;
    bool fingerDown_ = false;  // the steering finger, as last reported
    engine::Vec2 fingerAt_{0.0f};
    long readySince_ = -1;  // frame the button was first seen ready, -1: not ready
    long tapBegan_ = -1;    // frame of the tap's touch down, -1: none
    engine::Vec2 tapAt_{0.0f};
};

}  // namespace app
