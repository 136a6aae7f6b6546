#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quat QuatIdentity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

Quat QuatFromEuler(const Vec3& e) {
    const Vec3 r = glm::radians(e);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

float NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

// Decomposes R = Ry(y) * Rx(x) * Rz(z). With m the rotation matrix (column vectors):
// m[2][1] (row 1, col 2) = -sin(x); the other terms give y and z. Near the poles (x = ±90)
// z is folded into y, which keeps the round trip exact up to that ambiguity.
Vec3 EulerFromQuat(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    const float r12 = m[2][1];
    const float sx = glm::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vec3(NormalizeAngle(glm::degrees(x)), NormalizeAngle(glm::degrees(y)),
                NormalizeAngle(glm::degrees(z)));
}

}  // namespace engine
