/*
 * Flattens the children of all tagged parents into one list and walks it by PointIndex. OnFrame
 * decides when the current point is passed or gone and raises the index; SetNewWayPoint then fires
 * the waypoint left behind and aims at the new one. The index must go up first, because
 * GetWayPoint reads it while waitingWaypoint still refers to the point just passed. PointIndex is
 * static, so followers running together advance the same route position.
 */
#include "game/motion/WaypointFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "framework/Easings.h"
#include "framework/RunState.h"
#include "game/motion/Waypoint.h"
#include "game/motion/WaypointParent.h"

namespace game {

int WaypointFollower::PointIndex = 0;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("WaypointFollower::PointIndex", WaypointFollower::PointIndex, 0),
};
}  // namespace

void WaypointFollower::OnStart() {
    self = engine::Ref<engine::SceneObject>(Owner());
    std::vector<engine::SceneObject*> parents = GetRuntime().FindAllWithTag("WaypointParent");
    if (parents.empty()) {
        engine::Log::Error("Waypoints not found!");
        SetEnabled(false);
        return;
    }
    auto priorityOf = [](engine::SceneObject* o) {
        auto* p = o->GetComponent<WaypointParent>();
        if (!p) {
            engine::Log::Error("'" + o->Name() +
                               "' is tagged WaypointParent but has no WaypointParent");
            // A parent lacking the component sorts as priority 0 and its children still join the
            // route.
            return 0;
        }
        return p->priority;
    };
    // Stable: equal priorities keep the order of the scene search.
    std::stable_sort(parents.begin(), parents.end(),
                     [&](engine::SceneObject* a, engine::SceneObject* b) {
                         return priorityOf(a) < priorityOf(b);
                     });
    wayPoints.clear();
    for (engine::SceneObject* parent : parents) {
        wayPointsParent = engine::Ref<engine::SceneObject>(parent);
        for (engine::SceneObject* child : parent->Children())
            wayPoints.emplace_back(child);
    }
    // An override of 0 has no effect; the route then continues from the index already held.
    if (overridePointIndex > 0) PointIndex = overridePointIndex;
    SetNewWayPoint();
}

// Also true for an empty list, so callers may index wayPoints once this returns false.
bool WaypointFollower::Finished() const {
    return PointIndex < 0 || PointIndex >= static_cast<int>(wayPoints.size());
}

engine::SceneObject* WaypointFollower::GetWayPoint() const {
    return Finished() ? nullptr : wayPoints[PointIndex].Alive();
}

engine::SceneObject* WaypointFollower::GetNextWayPoint() const {
    const int next = PointIndex + 1;
    if (next < 0 || next >= static_cast<int>(wayPoints.size())) return nullptr;
    return wayPoints[next].Alive();
}

void WaypointFollower::SetNewWayPoint() {
    if (Waypoint* passed = waitingWaypoint.Alive()) {
        // Cleared before the actions run, so that a nested call from one of them cannot fire this
        // waypoint twice.
        waitingWaypoint.Reset();
        engine::SceneObject* passedObject = passed->Owner();
        passed->CallEvent();
        for (engine::SceneObject* child : passedObject->Children())
            child->SetActive(false);
    }
    waitingWaypoint.Reset();
    if (Finished()) return;
    // Ends the turn toward the previous point, which would compete with the new one.
    tweener.Kill();
    engine::SceneObject* point = GetWayPoint();
    if (!point) return;  // a destroyed waypoint: passed at the next frame
    engine::SceneObject* me = Owner();
    const engine::Vec3 from = me->Position();
    const engine::Vec3 to = point->Position();
    distance = glm::length(to - from);
    position_x = from.x;
    if (isLookAtEnabled) {
        // Uses the object's own height, so it turns without tilting up or down.
        const engine::Vec3 look(to.x, from.y, to.z);
        engine::Ref<engine::SceneObject> object(me);
        tweener = GetRuntime().Tweens().LookAt(me, look, kTurnSeconds).OnComplete([object, look] {
            if (engine::SceneObject* o = object.Alive()) o->LookAt(look);
        });
    }
    // A point without a Waypoint component is still passed, but fires nothing and keeps its
    // children visible.
    if (auto* wp = point->GetComponent<Waypoint>()) waitingWaypoint = engine::Ref<Waypoint>(wp);
}

void WaypointFollower::OnFrame() {
    if (Finished()) return;
    engine::SceneObject* point = GetWayPoint();
    engine::SceneObject* me = Owner();
    if (!point) {
        ++PointIndex;
        SetNewWayPoint();
        return;
    }
    const engine::Vec3 position = me->Position();
    const engine::Vec3 target = point->Position();
    const engine::Vec3 offset = target - position;
    const float length = glm::length(offset);
    // Practically on the point, a zero direction avoids dividing by zero and makes the dot product
    // 0, which counts as passed.
    const engine::Vec3 dir = length > kReachedDistance ? offset / length : engine::Vec3(0.0f);
    // With the waypoint at z 10 facing +z, an object at z 9 gets 1 and goes on; at z 11 it gets -1
    // and has passed.
    if (glm::dot(dir, point->Forward()) <= 0.0f) {
        ++PointIndex;
        SetNewWayPoint();
        return;
    }
    if (!moveByScript) return;
    const float h = glm::length(engine::Vec3(target.x, position.y, target.z) - position);
    // A waypoint that coincided with the object when it became current is slid onto at once;
    // the fraction is clamped before easing, since the curve is only defined on 0..1.
    const float fraction =
        distance > 0.0f ? std::clamp((distance - h) / distance, 0.0f, 1.0f) : 1.0f;
    const float s = std::clamp(OrvGameBase::Easings::EaseInOutSine(fraction), 0.0f, 1.0f);
    // Only x is changed. With distance 10 and 5 left, the fraction and its eased value are 0.5, so
    // x is halfway from position_x to the target.
    me->SetPosition(engine::Vec3(position_x + (target.x - position_x) * s, position.y, position.z));
}

}  // namespace game
