#pragma once
// The one place the motion components reach the timing bar: a waypoint that stops the bar
// goes through here, so the waypoint does not depend on how the bar is built.
namespace game {

// Tells the scene's timing bar to end at its next zero value; nothing when there is none.
void StopTimingBarAtZero();

}  // namespace game
