#pragma once
// Vector maths: thin names over glm, plus the one Euler convention of the runtime.
// Euler angles are degrees, y up, z forward; a rotation is applied as R = Ry * Rx * Rz and each
// angle read back lies in [0, 360). Several game rules read raw Euler values, so every
// conversion goes through these two functions.
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Float RGBA colour.
struct Rgba {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

constexpr float kPi = 3.1415927f;

Quat QuatFromEuler(const Vec3& eulerDegrees);
Vec3 EulerFromQuat(const Quat& q);
// An angle in degrees folded into [0, 360).
float NormalizeAngle(float degrees);
Quat QuatIdentity();

// The bits of `from` read as a `To` of the same size (std::bit_cast, which the web build's
// library lacks).
template <class To, class From>
To BitsAs(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace engine
