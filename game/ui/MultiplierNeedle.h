#pragma once
// MultiplierNeedle: swings the needle of the success screen's multiplier bar. It turns its own
// object about Z back and forth between -maxAngle and +maxAngle at a steady speed (the success
// screen reads that angle), and slides `marker` along the bar to where a needle of length
// `radius` turned by that angle points, because interface rectangles are drawn upright. It
// holds still while `group` (the get-more button's group) is not interactable, so the choice
// the player took stays on screen. Runs on scaled time: an ad that stops the game stops it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AnchoredRect;
class CanvasGroup;
}  // namespace engine

namespace game {

class MultiplierNeedle : public engine::Component {
public:
    float maxAngle = 30.0f;          // degrees either side of upright
    float degreesPerSecond = 60.0f;  // swing speed
    float radius = 600.0f;           // canvas units from the pivot to the bar
    engine::Ref<engine::AnchoredRect> marker;
    engine::Ref<engine::CanvasGroup> group;

    // The angle after `seconds` of swinging from upright towards +maxAngle (a triangle wave).
    float AngleAt(double seconds) const;
    // Where the marker sits on the bar for `angleDegrees`.
    float MarkerX(float angleDegrees) const;

    void OnFrame() override;

private:
    double swingTime_ = 0.0;
};

}  // namespace game
