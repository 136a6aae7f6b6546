#include "engine/render/ViewFrustum.h"

#include <algorithm>
#include <cmath>

namespace engine {

ViewFrustum::ViewFrustum(const Mat4& viewProj) {
    // A point is inside when -w <= x, y, z <= w in clip space; each inequality is one plane
    // w ± row_i · p >= 0 over the rows of the matrix.
    Vec4 rows[4];
    for (int i = 0; i < 4; ++i)
        rows[i] = Vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[axis * 2] = rows[3] + rows[axis];
        planes_[axis * 2 + 1] = rows[3] - rows[axis];
    }
    for (Vec4& p : planes_) {
        const float len = glm::length(Vec3(p));
        // A degenerate plane (a broken matrix) culls nothing.
        p = len > 1e-12f ? p / len : Vec4(0, 0, 0, 1);
    }
}

bool ViewFrustum::Intersects(const Vec3& centre, float radius) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

float ViewFrustum::MaxStretch(const Mat4& model) {
    // The largest stretch is the square root of the largest eigenvalue of MᵀM; a row sum of
    // its absolute entries bounds that eigenvalue (Gershgorin) and equals it when the columns
    // are perpendicular, as they are for any rotation and scale without shear.
    const glm::mat3 m(model);
    const glm::mat3 g = glm::transpose(m) * m;
    float largest = 0.0f;
    for (int r = 0; r < 3; ++r)
        largest = std::max(largest, std::abs(g[0][r]) + std::abs(g[1][r]) + std::abs(g[2][r]));
    return std::sqrt(largest);
}

}  // namespace engine
