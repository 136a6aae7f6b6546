#pragma once
// The geometry of a path tween: straight segments, a Catmull-Rom spline or cubic Bezier
// segments through world points, sampled `resolution` times per segment so that the object
// moves along it at an even speed.
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class TweenPath {
public:
    // `points` starts with the start position. A Bezier path whose points after the start do
    // not come in threes finishes with straight segments.
    void Build(std::vector<Vec3> points, PathType type, int resolution);
    // The point at `fraction` of the path's length (clamped to [0, 1]).
    Vec3 PointAt(float fraction) const;
    float Length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    Vec3 End() const { return points_.empty() ? Vec3(0.0f) : points_.back(); }
    Vec3 Start() const { return points_.empty() ? Vec3(0.0f) : points_.front(); }

private:
    std::vector<Vec3> points_;
    std::vector<Vec3> samples_;
    std::vector<float> cumulative_;
};

}  // namespace engine
