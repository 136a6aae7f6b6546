#pragma once
// One point of a waypoint route. When a follower passes it, it raises its bus event, runs its
// scene action and, when asked to, tells the timing bar to end at its next zero value.
#include "framework/EventName.h"
#include "framework/ScriptBase.h"
#include "game/motion/SceneAction.h"

namespace game {

class Waypoint : public OrvGameBase::ScriptBase {
public:
    OrvGameBase::EventName callEvent = OrvGameBase::EventName::Undefined;
    int eventParam = 0;
    bool stopCustomBar = false;
    SceneAction sceneEvent;

    // The waypoint's actions, in order: the bus event (also when Undefined), the scene
    // action, the bar stop.
    void CallEvent();
    void StopCustomBar();
};

}  // namespace game
