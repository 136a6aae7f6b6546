/*
 * Passing a waypoint runs its actions in a fixed order, and handlers of the bus event run before
 * the scene action.
 */
#include "game/motion/Waypoint.h"

#include "engine/core/SceneObject.h"
#include "game/motion/BarStop.h"

namespace game {

void Waypoint::CallEvent() {
    InvokeEvent(callEvent, engine::Arg(eventParam));
    if (sceneEvent.IsSet()) sceneEvent.Invoke(Owner()->Name());
    if (stopCustomBar) StopCustomBar();
}

void Waypoint::StopCustomBar() {
    StopTimingBarAtZero();
}

}  // namespace game
