#pragma once
// The view volume of a camera as six planes taken from its view-projection matrix, so the
// renderer can skip objects that cannot reach the screen before handing them to GL.
#include "engine/core/Math.h"

namespace engine {

class ViewFrustum {
public:
    // `viewProj` maps world points to GL clip space (-w..w on every axis).
    explicit ViewFrustum(const Mat4& viewProj);
    // False only when the sphere lies wholly outside one of the planes. A sphere near an edge
    // or corner of the volume may be kept although it misses it: that costs a draw, never a
    // missing object.
    bool Intersects(const Vec3& centre, float radius) const;

    // Largest factor by which `model` stretches any direction (bounded above, exact when its
    // axes are perpendicular): a sphere of radius r maps into one of radius r times this.
    static float MaxStretch(const Mat4& model);

private:
    Vec4 planes_[6];  // xyz: unit normal pointing inwards, w: offset
};

}  // namespace engine
