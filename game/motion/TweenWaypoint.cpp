/*
 * Reads the children's positions once at start and hands them to a single path tween, so moving a
 * child later does not change the path.
 */
#include "game/motion/TweenWaypoint.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"

namespace game {

void TweenWaypoint::OnStart() {
    engine::SceneObject* parent = waypointParent.Alive();
    // A parent without children is treated like a missing one: no tween is created.
    if (!parent || parent->ChildCount() == 0) {
        engine::Log::Error("TweenWaypoint '" + Owner()->Name() + "': no path points");
        return;
    }
    std::vector<engine::Vec3> points;
    for (engine::SceneObject* child : parent->Children())
        points.push_back(child->Position());
    tween = GetRuntime()
                .Tweens()
                .Path(Owner(), std::move(points), duration, pathType, pathMode, kResolution)
                .SetEase(ease)
                .SetDelay(delay)
                .SetOrientToPath(kLookAhead);
}

}  // namespace game
