#pragma once
// Steers its object through the waypoints of every object tagged "WaypointParent" (joined by
// ascending priority): turns it toward each waypoint, optionally slides it sideways toward
// the waypoint while it approaches, and when the object crosses the plane through the
// waypoint that faces along the waypoint's forward axis, fires that waypoint's actions, hides
// its children and moves on. Forward motion is left to whatever else moves the object.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class SceneObject;
}

namespace game {

class Waypoint;

class WaypointFollower : public engine::Component {
public:
    static constexpr float kTurnSeconds = 0.35f;
    static constexpr float kReachedDistance = 0.00001f;

    // Index of the current waypoint, shared by every follower and kept across scene loads, so
    // a follower in a later scene continues the route.
    static int PointIndex;

    engine::Ref<engine::SceneObject> self;
    engine::Ref<engine::SceneObject> wayPointsParent;
    std::vector<engine::Ref<engine::SceneObject>> wayPoints;
    int overridePointIndex = -1;  // above 0: the route starts at this index
    float distance = 0.0f;        // to the current waypoint when it became current
    float position_x = 0.0f;      // the object's world x then
    bool moveByScript = false;
    engine::Ref<Waypoint> waitingWaypoint;
    engine::TweenHandle tweener;
    bool isLookAtEnabled = true;

    void SetNewWayPoint();
    engine::SceneObject* GetWayPoint() const;
    // Null when the current waypoint is the last.
    engine::SceneObject* GetNextWayPoint() const;
    bool Finished() const;

    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
