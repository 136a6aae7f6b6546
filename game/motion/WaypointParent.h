#pragma once
// Marks an object (tagged "WaypointParent") whose children are waypoints of a route; routes
// made of several parents are joined in ascending `priority`.
#include "engine/core/Component.h"

namespace game {

class WaypointParent : public engine::Component {
public:
    int priority = 0;  // lower values come first
};

}  // namespace game
