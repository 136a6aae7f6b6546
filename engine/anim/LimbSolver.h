#pragma once
// A two-bone limb solver (upper arm, lower arm, hand): bends the chain in its current plane so
// that the end reaches toward a goal, by `weight` of the way. Out-of-reach goals stretch the
// limb straight toward them; bone lengths never change.
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

class LimbSolver {
public:
    static void Solve(SceneObject& upper, SceneObject& lower, SceneObject& end, const Vec3& goal,
                      float weight);
};

}  // namespace engine
