#pragma once
// DebugPicker: what lies under a screen point, for the debug overlay. A ray from the main
// camera through the point meets the nearest physics collider (a query of the physics
// world's broadphase, so it costs the same in a small scene as in a large one); the collider's
// object is described with its components and their fields as the reflection registry knows
// them.
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Runtime;
class SceneObject;

class DebugPicker {
public:
    struct Pick {
        SceneObject* object = nullptr;  // the collider's object; null when nothing is hit
        Vec3 point{0.0f};
        float distance = 0.0f;
    };
    // The object under `screenPixels` (origin bottom left) seen through the main camera, by
    // its physics collider.
    static Pick At(Runtime& runtime, Vec2 screenPixels);
    // The same, also against the box around each drawn mesh (the track, the scenery: objects
    // without colliders); the nearer of the two wins. This visits every mesh renderer, so it is
    // meant for when the mouse moved, not for every frame.
    static Pick AtWithBounds(Runtime& runtime, Vec2 screenPixels);

    // "Parent/Object" and, one per line, each component with its fields ("  speed = 7"),
    // at most `maxLines` lines, each cut to `maxColumns` characters.
    static std::string Describe(const SceneObject& object, size_t maxLines = 24,
                                size_t maxColumns = 60);
};

}  // namespace engine
